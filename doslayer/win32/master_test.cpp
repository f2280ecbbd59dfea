// The interpreter's block, edited through the editing rules of core: a
// parameter record and a block in this very process stand in for the
// interpreter's, under either host's rule for growing it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/master_env.h"
#include "doslayer/console.h"
#include "doslayer/win32/codepage.h"
#include "doslayer/win32/master_interp.h"

namespace morvik {
namespace {

constexpr std::size_t env_at = 0x80;
constexpr std::size_t size_at = 0x3F0;

// A parameter record and a block of `region` bytes of its own, holding
// `entries`, with EnvironmentSize `size` (0: the bytes the entries take).
class fake_interpreter {
 public:
  fake_interpreter(std::size_t region, std::initializer_list<const wchar_t*> entries, bool wine, std::size_t size = 0) {
    block_ = static_cast<wchar_t*>(VirtualAlloc(nullptr, region, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    std::size_t pos = 0;
    for (const wchar_t* e : entries) {
      std::wmemcpy(block_ + pos, e, std::wcslen(e) + 1);
      pos += std::wcslen(e) + 1;
    }
    block_[pos++] = L'\0';
    set_pointer(block_);
    set_size(size != 0 ? size : pos * 2);
    dos_test_use_interpreter_record(params_, wine);
  }
  ~fake_interpreter() {
    if (block() != block_) VirtualFree(block(), 0, MEM_RELEASE);
    if (!released(block_)) VirtualFree(block_, 0, MEM_RELEASE);
  }
  wchar_t* original() const { return block_; }
  wchar_t* block() const {
    wchar_t* p = nullptr;
    std::memcpy(&p, params_ + env_at, sizeof p);
    return p;
  }
  std::uint64_t size() const {
    std::uint64_t s = 0;
    std::memcpy(&s, params_ + size_at, sizeof s);
    return s;
  }
  // The entries as they stand in the block, each followed by '|'.
  std::wstring entries() const {
    std::wstring out;
    for (const wchar_t* e = block(); *e != L'\0'; e += std::wcslen(e) + 1) out += std::wstring(e) + L"|";
    return out;
  }
  static bool released(const void* p) {
    MEMORY_BASIC_INFORMATION mbi{};
    return VirtualQuery(p, &mbi, sizeof mbi) != 0 && mbi.State == MEM_FREE;
  }

 private:
  void set_pointer(wchar_t* p) { std::memcpy(params_ + env_at, &p, sizeof p); }
  void set_size(std::uint64_t s) { std::memcpy(params_ + size_at, &s, sizeof s); }
  alignas(16) char params_[0x400] = {};
  wchar_t* block_ = nullptr;
};

// The line after DOS's message, the first time a run writes it.
constexpr const char* room_advice =
    "morvik: make room on an earlier line: set MORVIK_ROOM= and as many characters as the values need\n";

status store(const char* name, const std::string& value, std::string* err = nullptr) {
  static text n;
  n.assign(name);
  ::testing::internal::CaptureStderr();
  status st = set_master_var(n, value);
  std::string e = ::testing::internal::GetCapturedStderr();
  if (err != nullptr) *err = e;
  return st;
}

std::string call(status (*fn)(text&), const char* arg = "") {
  static text a;
  a.assign(arg);
  EXPECT_EQ(fn(a), ok);
  return std::string(result_buf.view());
}

std::string listing() {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(list_master_env(), ok);
  con_flush();
  return ::testing::internal::GetCapturedStdout();
}

TEST(InterpreterBlock, TheViewHidesDriveEntriesAndTheRoomAndMatchesNamesIgnoringCase) {
  fake_interpreter fi(65536, {L"=C:=C:\\WORK", L"Path=C:\\BIN", L"=ExitCode=00000001", L"MORVIK_ROOM=xxxx", L"a=1"}, true);
  EXPECT_EQ(listing(), "PATH=C:\\BIN\nA=1\n");
  EXPECT_EQ(call(fn_trans, "path"), "C:\\BIN");
  EXPECT_EQ(call(fn_trans, "=C:"), "");
  EXPECT_EQ(call(fn_trans, "MORVIK_ROOM"), "");
  // Path and PATH are one variable: the store replaces it, and every other
  // entry keeps its own spelling.
  EXPECT_EQ(store("PATH", "D:\\"), ok);
  EXPECT_EQ(fi.entries(), L"=C:=C:\\WORK|=ExitCode=00000001|MORVIK_ROOM=xxxx|a=1|PATH=D:\\|");
  EXPECT_EQ(store("path", ""), ok);
  EXPECT_EQ(fi.entries(), L"=C:=C:\\WORK|=ExitCode=00000001|MORVIK_ROOM=xxxx|a=1|");
}

TEST(InterpreterBlock, UnderWineTheRoomComesFromMorvikRoomAndTheBlockNeverMoves) {
  fake_interpreter fi(65536, {L"A=1", L"MORVIK_ROOM=012345678901", L"B=2"}, true);
  const std::uint64_t size = fi.size();
  // The room's value is free room: 12 units beyond the block's own end.
  EXPECT_EQ(call(fn_env), "12");
  EXPECT_EQ(store("C", "3456"), ok);  // C=3456 and its NUL: 7 units
  EXPECT_EQ(fi.entries(), L"A=1|MORVIK_ROOM=01234|B=2|C=3456|");
  EXPECT_EQ(fi.block(), fi.original());
  EXPECT_EQ(fi.size(), size);
  // Taking the whole value removes the entry, and then its name is room too.
  EXPECT_EQ(call(fn_env), "5");
  EXPECT_EQ(store("D", "xy"), ok);
  EXPECT_EQ(fi.entries(), L"A=1|B=2|C=3456|D=xy|");
  EXPECT_EQ(call(fn_env), "13");
  // Beyond it: DOS's message, and the block as it was.
  std::wstring before = fi.entries();
  std::string err;
  EXPECT_EQ(store("E", std::string(11, 'e'), &err), failed);
  EXPECT_EQ(err, std::string("Not enough environment space\n") + room_advice);
  EXPECT_EQ(fi.entries(), before);
  EXPECT_EQ(store("E", std::string(10, 'e')), ok);  // an exact fit
  EXPECT_EQ(fi.entries(), before + L"E=" + std::wstring(10, L'e') + L"|");
  EXPECT_EQ(fi.block(), fi.original());
  EXPECT_EQ(fi.size(), size);
}

TEST(InterpreterBlock, UnderWineANewEntryThatNeedsMoreThanTheRoomChangesNothing) {
  fake_interpreter fi(65536, {L"A=1", L"MORVIK_ROOM=01", L"B=2"}, true);
  std::wstring before = fi.entries();
  std::string err;
  EXPECT_EQ(store("LONGER", "value", &err), failed);
  EXPECT_EQ(err, std::string("Not enough environment space\n") + room_advice);
  EXPECT_EQ(fi.entries(), before);
  // The advice comes once a run.
  EXPECT_EQ(store("LONGER", "value", &err), failed);
  EXPECT_EQ(err, "Not enough environment space\n");
  // Removing makes room for later stores.
  EXPECT_EQ(store("A", ""), ok);
  EXPECT_EQ(fi.entries(), L"MORVIK_ROOM=01|B=2|");
}

TEST(InterpreterBlock, OnWindowsAnEditThatFitsTheRegionStaysInPlace) {
  fake_interpreter fi(4096, {L"A=1"}, false);
  EXPECT_EQ(store("B", std::string(1000, 'b')), ok);
  EXPECT_EQ(fi.block(), fi.original());
  EXPECT_GE(fi.size(), 2u * (4 + 1003 + 1));
  EXPECT_EQ(fi.entries(), L"A=1|B=" + std::wstring(1000, L'b') + L"|");
}

TEST(InterpreterBlock, OnWindowsALargerBlockMovesToANewRegionAndTheOldIsReleased) {
  fake_interpreter fi(4096, {L"=C:=C:\\", L"A=1"}, false);
  wchar_t* old = fi.original();
  EXPECT_EQ(store("B", std::string(3000, 'b')), ok);
  EXPECT_NE(fi.block(), old);
  EXPECT_TRUE(fake_interpreter::released(old));
  EXPECT_GE(fi.size(), 2u * (9 + 4 + 3003 + 1));
  EXPECT_EQ(fi.entries(), L"=C:=C:\\|A=1|B=" + std::wstring(3000, L'b') + L"|");
  // The new region has room to spare: the next edit stays in it.
  wchar_t* moved = fi.block();
  EXPECT_EQ(store("C", "3"), ok);
  EXPECT_EQ(fi.block(), moved);
}

TEST(InterpreterBlock, OnWindowsMorvikRoomGivesItsRoomBeforeANewRegionIsTaken) {
  // 4096 bytes: 2048 units, of which the room's entry takes 1013.
  std::wstring room = L"MORVIK_ROOM=" + std::wstring(1000, L'r');
  fake_interpreter fi(4096, {L"A=1", room.c_str()}, false);
  // B and its 1500 characters need 1503 units: the room gives what the
  // region lacks, and the block stays where it is.
  EXPECT_EQ(store("B", std::string(1500, 'b')), ok);
  EXPECT_EQ(fi.block(), fi.original());
  std::wstring e = fi.entries();
  ASSERT_EQ(e.substr(0, 16), L"A=1|MORVIK_ROOM=");
  std::size_t left = e.find(L'|', 16) - 16;
  EXPECT_LT(left, 1000u);
  EXPECT_EQ(4 + (12 + left + 1) + 1503 + 1, 2048u) << "the room gave more than the region lacked";
  // When the room is not enough, a new region is taken, and the room stays.
  EXPECT_EQ(store("C", std::string(1500, 'c')), ok);
  EXPECT_NE(fi.block(), fi.original());
  EXPECT_NE(fi.entries().find(L"MORVIK_ROOM="), std::wstring::npos);
}

TEST(InterpreterBlock, TheContentEndsAtTheDoubleNulWhateverTheSizeSays) {
  // A size far too small: the content is read to its end all the same.
  fake_interpreter fi(65536,
                      {L"A=1",
                       L"B="
                       L"22222222222222222222",
                       L"C=3"},
                      false, 4);
  EXPECT_EQ(listing(), "A=1\nB=22222222222222222222\nC=3\n");
}

TEST(InterpreterBlock, EntriesTheProgramDoesNotChangeKeepTheirUtf16) {
  // U+4E2D lies outside the code pages the tests run in: it reads as '?',
  // and its entry is written back as it was.
  fake_interpreter fi(65536,
                      {L"W=\x4E2D\x6587",
                       L"MORVIK_ROOM="
                       L"0123456789012345678901234567890123456789"},
                      true);
  EXPECT_EQ(call(fn_trans, "W"), "??");
  EXPECT_EQ(store("X", "1"), ok);
  EXPECT_EQ(fi.entries().substr(0, 5), L"W=\x4E2D\x6587|");
}

TEST(InterpreterBlock, NamesBeyondAsciiMatchIgnoringCaseAsWindowsMatchesThem) {
  // The letters are given in the code page the program's texts are in.
  char upper[8];
  int n = WideCharToMultiByte(win32::code_page(), 0, L"\x00c9T\x00c9", 3, upper, sizeof upper, nullptr, nullptr);
  if (n != 3) GTEST_SKIP() << "the code page has no E with an acute accent";
  fake_interpreter fi(65536,
                      {L"\x00e9t\x00e9=1", L"\x4e2d=wide name",
                       L"MORVIK_ROOM="
                       L"0123456789012345678901234567890123456789"},
                      true);
  EXPECT_EQ(store(std::string(upper, 3).c_str(), "2"), ok);
  // A name the code page cannot show reads as '?', and '?' is another name.
  EXPECT_EQ(store("?", "q"), ok);
  std::wstring e = fi.entries();
  EXPECT_EQ(e.find(L"\x00e9t\x00e9="), std::wstring::npos) << "the old spelling was not replaced";
  EXPECT_NE(e.find(L"\x4e2d=wide name|"), std::wstring::npos);
  EXPECT_NE(e.find(L"|\x00c9T\x00c9=2|?=q|"), std::wstring::npos);
}

}  // namespace
}  // namespace morvik
