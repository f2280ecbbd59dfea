#include "core/assignment.h"

namespace morvik {

void assignment_splitter::begin(text& name_out, text& expr_out) {
  name = &name_out;
  expr = &expr_out;
  state = start;
  assigned = false;
  name->clear();
  expr->clear();
}

namespace {

bool ends_line(char c) { return c == '\0' || c == '\n' || c == '\r'; }

}  // namespace

// The name and the value are taken a span at a time: up to the '=' or the
// end of the line.
void assignment_splitter::feed(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size()) {
    const char c = piece[i];
    if (state == done) return;
    if (ends_line(c)) {
      end();
      return;
    }
    std::size_t j = i;
    switch (state) {
      case start:
        ++i;
        if (is_blank(c)) continue;
        if (c == '=') {
          state = in_value;
          assigned = true;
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
        while (j < piece.size() && piece[j] != '=' && !ends_line(piece[j])) ++j;
        name->append(piece.substr(i, j - i));
        i = j;
        if (i < piece.size() && piece[i] == '=') {
          state = in_value;
          assigned = true;
          ++i;
        }
        break;
      case in_value:
        while (j < piece.size() && !ends_line(piece[j])) ++j;
        expr->append(piece.substr(i, j - i));
        i = j;
        break;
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
