/*
 * Pins down the exact text that shell_assignment writes for bash, sh, zsh and fish, and which
 * names shell_name_valid lets through. The code is compared as text and no shell is started, so a
 * change to the quoting or the refusal handling in shell.cpp must be matched here.
 */
#include "doslayer/shell.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(ShellNames, OnlyPortableNamesAreExported) {
  for (const char* ok : {"X", "_", "PATH", "A1_B", "_9"}) EXPECT_TRUE(shell_name_valid(ok)) << ok;
  // A digit fails only in first place, so "1A" is refused while "A1_B" passes; the empty name is
  // refused before the loop.
  for (const char* bad : {"", "1A", "FOO ", "A-B", "A.B", "A=B", "\xe4"}) EXPECT_FALSE(shell_name_valid(bad)) << bad;
}

TEST(ShellCode, ValuesAreQuotedForEachShell) {
  struct row {
    shell_kind kind;
    const char* value;
    const char* code;
  };
  // The same value needs different escapes: it's becomes 'it'\''s' in sh but 'it\'s' in fish, and
  // a backslash stays single in zsh but is doubled in fish. An empty value gives an unset.
  const row rows[] = {
      {shell_kind::bash, "plain", "command export X='plain' 2>/dev/null || __morvik_refused X\n:\n"},
      {shell_kind::sh, "it's", "command export X='it'\\''s' 2>/dev/null || __morvik_refused X\n:\n"},
      {shell_kind::zsh, "a\\",
       "if [[ ${parameters[X]-} == *readonly* ]]; then __morvik_refused X ' (read-only)'; else export X='a\\'; fi\n:\n"},
      {shell_kind::bash, "$HOME `id` \"q\"\nline",
       "command export X='$HOME `id` \"q\"'\"$__morvik_nl\"'line' 2>/dev/null || __morvik_refused X\n:\n"},
      {shell_kind::sh, "", "command unset X 2>/dev/null || __morvik_refused X\n:\n"},
      {shell_kind::zsh, "",
       "if [[ ${parameters[X]-} == *readonly* ]]; then __morvik_refused X ' (read-only)'; else unset X; fi\n:\n"},
      {shell_kind::fish, "plain", "set -gx X 'plain' 2>/dev/null; or __morvik_refused X\n:\n"},
      {shell_kind::fish, "it's", "set -gx X 'it\\'s' 2>/dev/null; or __morvik_refused X\n:\n"},
      {shell_kind::fish, "a\\",
       "set -gx X 'a\\\\' 2>/dev/null; or __morvik_refused X\n:\n"},  // a trailing backslash cannot escape the quote
      {shell_kind::fish, "two\nlines\n", "set -gx X 'two'\\n'lines'\\n'' 2>/dev/null; or __morvik_refused X\n:\n"},
      {shell_kind::fish, "", "set -e -g X 2>/dev/null; or not set -q -g X; or __morvik_refused X\n:\n"},
  };
  for (const row& r : rows) {
    bounded_text<512> out;
    EXPECT_TRUE(shell_assignment(r.kind, "X", r.value, out));
    EXPECT_EQ(out.view(), r.code) << r.value;
  }
}

// The code's frames are its lines: whatever a value holds, the only new
// lines are the two that end the frame.
TEST(ShellCode, OnlyTheFrameEndHoldsNewLines) {
  for (shell_kind kind : {shell_kind::bash, shell_kind::zsh, shell_kind::sh, shell_kind::fish}) {
    bounded_text<512> out;
    // The value holds the frame end itself, so a new line copied raw would let a cut frame pass
    // for a whole one.
    EXPECT_TRUE(shell_assignment(kind, "X", "\n:\n'\\\n\n\"x\n", out));
    // find gives the first new line, and the frame end is three characters long, so one leaked
    // from the value would turn up before size() - 3.
    EXPECT_EQ(out.view().find('\n'), out.size() - 3) << out.view();
    EXPECT_TRUE(out.view().ends_with("\n:\n"));
  }
}

}  // namespace
}  // namespace morvik
