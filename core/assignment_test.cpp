#include "core/assignment.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(SplitAssignment, Table) {
  struct row {
    const char* line;
    const char* name;
    const char* expr;
  };
  const row rows[] = {
      {"", "", ""},
      {"   \t ", "", ""},
      {"=", "", ""},
      {"  ;X=1", "", ""},   // a comment line
      {"X;=1", "X;", "1"},  // ';' counts only first
      {"name=abc", "name", "abc"},
      {"FOO = 1", "FOO ", " 1"},
      {"A==B", "A", "=B"},
      {"echo(hi)", "", "echo(hi)"},
      {"  X=a;b", "X", "a;b"},
      {"X=ab\ncd", "X", "ab"},  // the line ends at LF
      {"X=ab\rcd", "X", "ab"},
      {"=abc", "", "abc"},
      {"X=", "X", ""},
  };
  for (const row& r : rows) {
    text name("junk"), expr("junk");
    split_assignment(r.line, name, expr);
    EXPECT_EQ(name.view(), r.name) << r.line;
    EXPECT_EQ(expr.view(), r.expr) << r.line;
    // The same line fed in two pieces (as the words of a command line come),
    // cut at every place.
    const std::string_view line = r.line;
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
      assignment_splitter s;
      s.begin(name, expr);
      s.feed(line.substr(0, cut));
      s.feed(line.substr(cut));
      s.end();
      EXPECT_EQ(name.view(), r.name) << r.line << " cut at " << cut;
      EXPECT_EQ(expr.view(), r.expr) << r.line << " cut at " << cut;
    }
  }
}

TEST(SplitAssignment, OverlongPartsAreFlagged) {
  static text name, expr;
  std::string long_name(text_max + 1, 'N');
  split_assignment(long_name + "=1", name, expr);
  EXPECT_TRUE(name.overflowed());
  // The overlong text is gathered as a name first, so its flag must reach expr when end moves it.
  split_assignment(long_name, name, expr);  // no '=': it is an expression
  EXPECT_TRUE(expr.overflowed());
  EXPECT_TRUE(name.empty());
  // Exactly text_max characters still fit, and the flag left by the call before must be gone.
  split_assignment("X=" + std::string(text_max, 'e'), name, expr);
  EXPECT_FALSE(expr.overflowed());
}

}  // namespace
}  // namespace morvik
