// The Windows edge of the texts: the code-page conversion and the command
// tail taken from the command line.
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "doslayer/win32/codepage.h"
#include "doslayer/win32/process.h"

namespace morvik {

namespace {

// Pins code page 437, so the expected bytes don't depend on the console running the tests. The
// choice is global to the process; setting 0 afterwards makes the next conversion choose again.
class code_page_437 : public ::testing::Test {
 protected:
  void SetUp() override { win32::use_code_page(437); }
  void TearDown() override { win32::use_code_page(0); }
};

// Shared between tests, so each one clears or assigns it before appending. Its 64 bytes are also
// the limit that the overflow check runs into.
bounded_text<64> small_out;
text big_out;

TEST_F(code_page_437, WhatTheCodePageLacksIsAQuestionMark) {
  struct row {
    const wchar_t* wide;
    std::string bytes;
  };
  const row rows[] = {
      {L"abc", "abc"},
      {L"\u00e9t\u00e9", "\x82t\x82"},  // in the code page
      {L"\u0101", "?"},                 // a look-alike is no match
      {L"x\u4e2dy", "x?y"},             // outside it
      {L"\U0001F600", "?"},             // a pair of surrogates is one character
      {L"", ""},
  };
  for (const row& r : rows) {
    small_out.clear();
    EXPECT_TRUE(win32::append_bytes(r.wide, wcslen(r.wide), small_out));
    EXPECT_EQ(std::string(small_out.view()), r.bytes) << r.bytes;
  }
}

TEST_F(code_page_437, AppendsBehindWhatATextHolds) {
  // The explicit length 4 keeps the NUL in the text; a plain literal would end before it. The
  // append must continue after that NUL, giving 7 bytes.
  small_out.assign(std::string_view("A=1\0", 4));
  ASSERT_TRUE(win32::append_bytes(L"B=2", 3, small_out));
  EXPECT_EQ(std::string(small_out.view()), std::string("A=1\0B=2", 7));
}

TEST_F(code_page_437, LongTextsAndOverflow) {
  // Longer than one piece of the conversion, with a surrogate pair across
  // the pieces' boundary.
  std::wstring w(4095, L'a');
  // The high surrogate is unit 4095, the last that a 4096-unit piece could hold. The first piece
  // must therefore stop at 4095 units and leave the pair whole for the next, which yields a single
  // '?'.
  w += L"\U0001F600";
  w += std::wstring(5000, L'b');
  big_out.clear();
  ASSERT_TRUE(win32::append_bytes(w.data(), w.size(), big_out));
  EXPECT_EQ(big_out.size(), 4095u + 1u + 5000u);
  EXPECT_EQ(big_out[4095], '?');
  EXPECT_EQ(big_out[4096], 'b');

  // 59 bytes are held already and 8 more would make 67, so only five of the new letters fit.
  small_out.assign("12345678901234567890123456789012345678901234567890123456789");
  EXPECT_FALSE(win32::append_bytes(L"abcdefgh", 8, small_out));
  EXPECT_TRUE(small_out.overflowed());
  EXPECT_EQ(small_out.size(), 64u);
}

TEST(CodePageUtf8, GivesUtf8Bytes) {
  // No fixture restores the code page here, so the test resets it itself at its end. The checks
  // are EXPECT, which carry on after a failure, so the reset is still reached.
  win32::use_code_page(65001);
  small_out.clear();
  EXPECT_TRUE(win32::append_bytes(L"\u00e9\u4e2d", 2, small_out));
  EXPECT_EQ(std::string(small_out.view()), "\xc3\xa9\xe4\xb8\xad");
  wchar_t back[8];
  EXPECT_EQ(win32::to_wide(small_out.view(), back, 7), 2u);
  EXPECT_EQ(std::wstring(back), L"\u00e9\u4e2d");
  // Eight letters need eight units, but the room given is 7, the array's last unit being kept for
  // the NUL.
  EXPECT_EQ(win32::to_wide("abcdefgh", back, 7), 8u);  // no room: room + 1
  win32::use_code_page(0);
}

TEST(WidePath, LongPathsTakeTheFullForm) {
  static wchar_t out[win32::wide_max + 8];
  // 309 characters, beyond the MAX_PATH - 12 = 248 from which a path is made full. Being ASCII, it
  // can be widened byte by byte for the expected text.
  const std::string deep = "C:\\" + std::string(300, 'd') + "\\x.exe";
  const std::wstring deep_wide(deep.begin(), deep.end());
  struct row {
    std::string path;
    std::wstring wide;
  };
  const row rows[] = {
      {"C:\\dir\\x.exe", L"C:\\dir\\x.exe"},  // short: as given
      {"x.exe", L"x.exe"},
      {deep, L"\\\\?\\" + deep_wide},
      {"\\\\?\\" + deep, L"\\\\?\\" + deep_wide},  // already in the form
      {"\\\\server\\share\\" + std::string(300, 's'), L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L's')},
  };
  for (const row& r : rows) {
    ASSERT_TRUE(win32::to_wide_path(r.path, out, win32::wide_max + 7)) << r.path;
    EXPECT_EQ(std::wstring(out), r.wide) << r.path;
  }
  // The prefixed form takes 4 + 309 = 313 units, so a room of 100 must be refused.
  EXPECT_FALSE(win32::to_wide_path(deep, out, 100));
}

// The rows fix the quoting rules: a closing quote ends the program's name even with no blank after
// it, and blanks before the tail go while those behind it stay. Outer quotes come off only around
// an assignment, up to the last quote, and what follows that is dropped.
TEST(CommandTail, WhatFollowsTheProgramsNameAsTyped) {
  struct row {
    const wchar_t* line;
    const wchar_t* tail;
  };
  const row rows[] = {
      {L"morvik X=1", L"X=1"},
      {L"morvik    X = 1  ", L"X = 1  "},
      {L"morvik.exe\tA=b,c", L"A=b,c"},
      {L"\"C:\\Program Files\\morvik.exe\" X=\"q\"", L"X=\"q\""},
      {L"\"C:\\dir\\morvik\"X=1", L"X=1"},
      {L"morvik", L""},
      {L"\"unterminated X=1", L""},
      {L"morvik --help", L"--help"},
      {L"", L""},
      // One assignment in double quotes, as set takes it.
      {L"morvik \"Y=add(1,2)\"", L"Y=add(1,2)"},
      {L"morvik  \"Y=concat(\"a\",b)\" rest", L"Y=concat(\"a\",b)"},
      {L"morvik \"Y=1", L"Y=1"},
      {L"morvik \"no assignment\"", L"\"no assignment\""},
      {L"morvik \"Y\"=1", L"\"Y\"=1"},
      {L"morvik Y=\"1\"", L"Y=\"1\""},
  };
  for (const row& r : rows) EXPECT_EQ(std::wstring(win32::command_tail(r.line)), r.tail) << r.line;
}

}  // namespace

}  // namespace morvik
