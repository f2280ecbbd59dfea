#include "doslayer/shell.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(ShellNames, OnlyPortableNamesAreExported) {
  for (const char* ok : {"X", "_", "PATH", "A1_B", "_9"}) EXPECT_TRUE(shell_name_valid(ok)) << ok;
  for (const char* bad : {"", "1A", "FOO ", "A-B", "A.B", "A=B", "\xe4"}) EXPECT_FALSE(shell_name_valid(bad)) << bad;
}

TEST(ShellCode, ValuesAreQuotedForEachShell) {
  struct row {
    shell_kind kind;
    const char* value;
    const char* code;
  };
  const row rows[] = {
      {shell_kind::posix, "plain", "export X='plain'\n"},
      {shell_kind::posix, "it's", "export X='it'\\''s'\n"},
      {shell_kind::posix, "a\\", "export X='a\\'\n"},
      {shell_kind::posix, "$HOME `id` \"q\"\nline", "export X='$HOME `id` \"q\"\nline'\n"},
      {shell_kind::posix, "", "unset X\n"},
      {shell_kind::fish, "plain", "set -gx X 'plain'\n"},
      {shell_kind::fish, "it's", "set -gx X 'it\\'s'\n"},
      {shell_kind::fish, "a\\", "set -gx X 'a\\\\'\n"},  // a trailing backslash cannot escape the quote
      {shell_kind::fish, "", "set -e -g X\n"},
  };
  for (const row& r : rows) {
    bounded_text<512> out;
    EXPECT_TRUE(shell_assignment(r.kind, "X", r.value, out));
    EXPECT_EQ(out.view(), r.code) << r.value;
  }
}

}  // namespace
}  // namespace morvik
