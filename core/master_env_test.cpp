#include "core/master_env.h"

#include <gtest/gtest.h>

#include "core/test_support.h"
#include "doslayer/console.h"

namespace morvik {
namespace {

using testing::memory_block;

// Copies the name into a text of its own, because set_master_var upper-cases it in place, and
// captures the error stream so that a test can compare the message.
status store(const char* name, const std::string& value, std::string* err = nullptr) {
  text n(name);
  ::testing::internal::CaptureStderr();
  status st = set_master_var(n, value);
  std::string e = ::testing::internal::GetCapturedStderr();
  if (err != nullptr) *err = e;
  return st;
}

TEST(SetMasterVar, RemovesEveryEntryOfTheNameAndAppends) {
  memory_block env(128, {"A=1", "PATH=x", "B=2", "PATH=y", "path=low"});
  EXPECT_EQ(store("path", "new"), 0);
  // duplicates gone, the changed variable at the end, the lower-case entry kept
  EXPECT_EQ(env.entries(), "A=1|B=2|path=low|PATH=new|");
  EXPECT_EQ(store("a", ""), 0);
  EXPECT_EQ(env.entries(), "B=2|path=low|PATH=new|");
  // Removing a name that has no entry succeeds, while an empty name fails.
  EXPECT_EQ(store("NOPE", ""), 0);
  EXPECT_EQ(store("", "x"), -1);
}

TEST(SetMasterVar, NamesAreUpperCasedValuesAreNot) {
  memory_block env(64, {});
  EXPECT_EQ(store("name", "abc"), 0);
  // The blank before the '=' belongs to the name, and the value keeps its leading blank.
  EXPECT_EQ(store("FOO ", " 1"), 0);
  EXPECT_EQ(env.entries(), "NAME=abc|FOO = 1|");
}

TEST(SetMasterVar, ExactFitIsStoredOneByteMoreLeavesTheBlockUnchanged) {
  // 32 bytes: "A=1\0" uses 4, so 28 remain; NAME=value needs name+value+3.
  memory_block env(32, {"A=1"});
  std::string before = env.bytes();
  std::string err;
  EXPECT_EQ(store("B", std::string(25, 'v'), &err), -1);  // 1 + 25 + 3 = 29 > 28
  EXPECT_EQ(err, "Not enough environment space\n");
  EXPECT_EQ(env.bytes(), before);
  EXPECT_EQ(store("B", std::string(24, 'v')), 0);  // 28: exact fit
  EXPECT_EQ(env.entries(), "A=1|B=" + std::string(24, 'v') + "|");
  // The entries take 4 + 27 = 31 bytes, so the closing NUL lands on the last byte, offset 31.
  EXPECT_EQ(env.bytes()[31], '\0');
}

TEST(SetMasterVar, AFailedChangeKeepsTheOldValue) {
  memory_block env(24, {"PATH=/bin", "X=1"});
  std::string before = env.bytes();
  // The old entry of the name counts as free room: 24 - 4 = 20 free for 4+v+3.
  EXPECT_EQ(store("PATH", std::string(14, 'p')), -1);
  EXPECT_EQ(env.bytes(), before);
  EXPECT_EQ(env.entries(), "PATH=/bin|X=1|");
  // 4 + 13 + 3 = 20 fills the room exactly, where 14 characters needed 21. The changed entry moves
  // behind X=1.
  EXPECT_EQ(store("PATH", std::string(13, 'p')), 0);
  EXPECT_EQ(env.entries(), "X=1|PATH=" + std::string(13, 'p') + "|");
}

TEST(SetMasterVar, LargeBlocksAreNotRefused) {
  // A block of 32 KiB or more has room by wide arithmetic.
  memory_block env(40000, {"A=1"});
  EXPECT_EQ(store("BIG", std::string(120, 'b')), 0);
  text args;
  fn_env(args);
  // BIG= with 120 characters and its NUL takes 125 bytes, which leaves 39870, more than a signed
  // 16-bit number holds.
  EXPECT_EQ(result_buf.view(), std::to_string(40000 - 4 - 125 - 1));
  fn_tenv(args);
  EXPECT_EQ(result_buf.view(), "40000");
}

TEST(SetMasterVar, ReadOnlyCopyRefusesToStore) {
  memory_block env(64, {"A=1"}, false);
  std::string err;
  EXPECT_EQ(store("B", "2", &err), -1);
  // Only the presence of a message is checked here, not its wording.
  EXPECT_NE(err, "");
  EXPECT_EQ(env.entries(), "A=1|");
}

TEST(Trans, FindsTheUpperCasedNameFirst) {
  memory_block env(128, {"PATH=/bin", "path=low", "FOO =sp", "E=", "http_proxy=hp", "Mixed=m"});
  // Where the host has names in any case, a name that no entry has
  // upper-cased is looked up as written; elsewhere such an entry is never
  // found.
  const bool any_case = master_names_as_written();
  struct row {
    const char* arg;
    const char* want;
    const char* want_any_case;
  };
  const row rows[] = {
      {"path", "/bin", "/bin"},  // the upper-cased entry wins over the one as written
      {"PATH", "/bin", "/bin"}, {"PAT", "", ""},        {"", "", ""},      {"FOO", "", ""}, {"foo ", "sp", "sp"}, {"E", "", ""},
      {"http_proxy", "", "hp"}, {"HTTP_PROXY", "", ""},  // as written means exactly as written
      {"Http_Proxy", "", ""},   {"Mixed", "", "m"},     {"mixed", "", ""},
  };
  for (const row& r : rows) {
    text args(r.arg);
    EXPECT_EQ(fn_trans(args), 0);
    EXPECT_EQ(result_buf.view(), any_case ? r.want_any_case : r.want) << r.arg;
  }
}

TEST(EnvAndTenv, FreeRoomCountsTheClosingNul) {
  memory_block env(100, {"A=1", "BB=22"});
  text args("ignored");
  fn_env(args);
  EXPECT_EQ(result_buf.view(), "89");  // 100 - (4 + 6 + 1)
  fn_tenv(args);
  EXPECT_EQ(result_buf.view(), "100");
  // A new entry fits exactly when strlen(NAME) + strlen(value) + 2 <= env().
  EXPECT_EQ(store("C", std::string(86, 'c')), 0);
  text none;
  fn_env(none);
  EXPECT_EQ(result_buf.view(), "0");
}

TEST(ListMasterEnv, WritesEachEntryOnALine) {
  memory_block env(64, {"A=1", "B=two words"});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(list_master_env(), 0);
  // Flushed before the capture is read, so that the text written through the console is in it.
  con_flush();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "A=1\nB=two words\n");
}

}  // namespace
}  // namespace morvik
