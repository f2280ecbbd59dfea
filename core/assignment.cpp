#include "core/assignment.h"

namespace morvik {

void split_assignment(std::string_view line, text& name_out, text& expr_out) {
  enum { start, in_name, in_value } state = start;
  name_out.clear();
  expr_out.clear();
  for (char c : line) {
    if (c == '\0' || c == '\n' || c == '\r') break;
    switch (state) {
      case start:
        if (is_blank(c)) continue;
        if (c == '=') {
          state = in_value;
          continue;
        }
        if (c == ';') return;  // a comment line
        name_out.push_back(c);
        state = in_name;
        break;
      case in_name:
        if (c == '=') state = in_value;
        else name_out.push_back(c);
        break;
      case in_value:
        expr_out.push_back(c);
        break;
    }
  }
  if (state == in_name) {
    // No '=': what was read as a name is the expression.
    expr_out = name_out;
    if (name_out.overflowed()) expr_out.mark_overflow();
    name_out.clear();
  }
}

}  // namespace morvik
