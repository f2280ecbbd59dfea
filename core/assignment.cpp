/*
 * Splits a line one character at a time, with the state kept between calls, so a name or value may
 * span pieces. begin must come first, since feed and end write through the pointers it stores.
 */
#include "core/assignment.h"

namespace morvik {

void assignment_splitter::begin(text& name_out, text& expr_out) {
  name = &name_out;
  expr = &expr_out;
  state = start;
  name->clear();
  expr->clear();
}

void assignment_splitter::feed(std::string_view piece) {
  for (char c : piece) {
    if (state == done) return;
    if (c == '\0' || c == '\n' || c == '\r') {
      end();
      return;
    }
    switch (state) {
      case start:
        if (is_blank(c)) continue;
        if (c == '=') {
          state = in_value;
          continue;
        }
        if (c == ';') {  // a comment line
          state = done;
          return;
        }
        name->push_back(c);
        state = in_name;
        break;
      case in_name:
        if (c == '=') state = in_value;
        else name->push_back(c);
        break;
      case in_value: expr->push_back(c); break;
      case done: return;
    }
  }
}

// Calling this again changes nothing, which matters when feed has already met a line end and the
// caller still calls end.
void assignment_splitter::end() {
  if (state == in_name) {
    // No '=': what was read as a name is the expression.
    *expr = *name;
    // Assignment copies only the characters that fitted, so the flag is carried over before clear
    // drops it.
    if (name->overflowed()) expr->mark_overflow();
    name->clear();
  }
  state = done;
}

void split_assignment(std::string_view line, text& name_out, text& expr_out) {
  assignment_splitter s;
  s.begin(name_out, expr_out);
  s.feed(line);
  s.end();
}

}  // namespace morvik
