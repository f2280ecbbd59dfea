// The assignment syntax shared by the command line and script lines.
#pragma once

#include <string_view>

#include "base/text.h"

namespace morvik {

// Splits one assignment line "NAME=expression". The line ends at NUL, LF or
// CR. Leading blanks and tabs are skipped; a ';' as the first other
// character makes a comment (both parts empty); only the first '=' separates;
// a line without '=' is an expression with no name. Nothing else is trimmed.
// Both outputs are always written; a part longer than its buffer raises its
// overflow flag.
void split_assignment(std::string_view line, text& name_out, text& expr_out);

// The same for a line given in pieces (the command line's words, joined by
// single blanks), whatever its length: begin, feed every piece, end.
struct assignment_splitter {
  text* name = nullptr;
  text* expr = nullptr;
  enum { start, in_name, in_value, done } state = start;
  bool assigned = false;  // an '=' was found: the line is NAME=expression

  void begin(text& name_out, text& expr_out);
  void feed(std::string_view piece);
  void end();
};

}  // namespace morvik
