// The Windows keyboard over a console of the tests' own (its queue of input
// records and its mode), and over real pipes and files on the standard
// input.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "doslayer/keyboard.h"
#include "doslayer/process.h"
#include "doslayer/win32/codepage.h"
#include "doslayer/win32/keyboard.h"

namespace morvik {
namespace {

// --- a console of the tests' own ---

struct fake_console {
  bool is_console = true;
  DWORD mode = 0;
  std::vector<DWORD> modes_set;
  std::deque<INPUT_RECORD> queue;
  PHANDLER_ROUTINE handler = nullptr;
  std::vector<DWORD> waits;  // the time-out of each wait, in milliseconds
  // When Ctrl-Break comes during the start of a session: never, as soon as
  // the handler is in place (on the thread installing it), or on a thread of
  // its own while the session's mode is being set.
  enum class break_at { never, handler_added, mode_being_set } ctrl_break = break_at::never;
  HANDLE break_thread = nullptr;
  LPTOP_LEVEL_EXCEPTION_FILTER filter = nullptr;  // the process's, as the fake has it
};
fake_console* fake = nullptr;

DWORD WINAPI press_ctrl_break(void*) {
  fake->handler(CTRL_BREAK_EVENT);
  return 0;
}

BOOL fake_get_mode(DWORD* mode) {
  if (!fake->is_console) return FALSE;
  *mode = fake->mode;
  return TRUE;
}
BOOL fake_set_mode(DWORD mode) {
  if (fake->ctrl_break == fake_console::break_at::mode_being_set && fake->break_thread == nullptr) {
    // The handler's thread gets a moment to run before the mode is set.
    fake->break_thread = ::CreateThread(nullptr, 0, press_ctrl_break, nullptr, 0, nullptr);
    ::WaitForSingleObject(fake->break_thread, 200);
  }
  fake->mode = mode;
  fake->modes_set.push_back(mode);
  return TRUE;
}
// An empty queue stands for a console that has gone: the read fails.
BOOL fake_read(INPUT_RECORD* r) {
  if (fake->queue.empty()) return FALSE;
  *r = fake->queue.front();
  fake->queue.pop_front();
  return TRUE;
}
BOOL fake_peek(INPUT_RECORD* r, DWORD* count) {
  *count = fake->queue.empty() ? 0 : 1;
  if (*count) *r = fake->queue.front();
  return TRUE;
}
DWORD fake_wait(DWORD ms) {
  fake->waits.push_back(ms);
  if (!fake->queue.empty()) return WAIT_OBJECT_0;
  ::Sleep(ms);
  return WAIT_TIMEOUT;
}
BOOL fake_set_control_handler(PHANDLER_ROUTINE handler, BOOL add) {
  if (add) {
    EXPECT_EQ(fake->handler, nullptr) << "a second handler";
    fake->handler = handler;
    if (fake->ctrl_break == fake_console::break_at::handler_added) handler(CTRL_BREAK_EVENT);
  } else {
    EXPECT_EQ(fake->handler, handler);
    fake->handler = nullptr;
  }
  return TRUE;
}
LPTOP_LEVEL_EXCEPTION_FILTER fake_set_exception_filter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  const LPTOP_LEVEL_EXCEPTION_FILTER previous = fake->filter;
  fake->filter = filter;
  return previous;
}
const win32::console_input_calls fake_calls = {
    fake_get_mode, fake_set_mode, fake_read, fake_peek, fake_wait, fake_set_control_handler, fake_set_exception_filter};

// A mode as a console starts with: processed, line and echo input, and
// more flags that a session must leave as they are.
constexpr DWORD usual_mode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                             ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;

class FakeConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &console_;
    console_.mode = usual_mode;
    win32::dos_test_use_console_input(&fake_calls);
  }
  void TearDown() override {
    win32::dos_test_use_console_input(nullptr);
    win32::use_code_page(0);
    fake = nullptr;
  }
  // The keys read until the console has no more records.
  std::vector<int> keys() {
    std::vector<int> got;
    for (int k = kbd_read_key(); k != kbd_end_of_input && got.size() < 64; k = kbd_read_key()) got.push_back(k);
    return got;
  }
  fake_console console_;
};

INPUT_RECORD key(WORD vk, wchar_t unit, DWORD state = 0, bool down = true, WORD repeat = 1) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = repeat;
  r.Event.KeyEvent.wVirtualKeyCode = vk;
  r.Event.KeyEvent.uChar.UnicodeChar = unit;
  r.Event.KeyEvent.dwControlKeyState = state;
  return r;
}
INPUT_RECORD up(WORD vk, wchar_t unit, DWORD state = 0) { return key(vk, unit, state, false); }
INPUT_RECORD event(WORD type) {
  INPUT_RECORD r{};
  r.EventType = type;
  return r;
}

// What a user types, as the console reports it: each character a key press
// and its release.
std::vector<INPUT_RECORD> typed(const std::wstring& s) {
  std::vector<INPUT_RECORD> out;
  for (wchar_t c : s) {
    WORD vk = 0;
    switch (c) {
      case L'\r': vk = VK_RETURN; break;
      case L'\b': vk = VK_BACK; break;
      case L'\t': vk = VK_TAB; break;
      case 27: vk = VK_ESCAPE; break;
      default: vk = static_cast<WORD>(c >= L'a' && c <= L'z' ? c - L'a' + 'A' : c < 128 ? c : 0); break;
    }
    out.push_back(key(vk, c));
    out.push_back(up(vk, c));
  }
  return out;
}

constexpr DWORD lalt = LEFT_ALT_PRESSED;
constexpr DWORD ralt = RIGHT_ALT_PRESSED;
constexpr DWORD lctrl = LEFT_CTRL_PRESSED;
constexpr DWORD shift = SHIFT_PRESSED;

TEST_F(FakeConsole, KeyEventsToKeys) {
  struct row {
    const char* what;
    unsigned code_page;
    std::vector<INPUT_RECORD> records;
    std::vector<int> keys;
  };
  const row rows[] = {
      {"a letter, pressed and let go", 437, {key('A', L'a'), up('A', L'a')}, {'a'}},
      {"a release alone", 437, {up('B', L'b')}, {}},
      {"Shift gives the capital, itself nothing", 437, {key(VK_SHIFT, 0, shift), key('A', L'A', shift)}, {'A'}},
      {"modifiers and locks are no keys",
       437,
       {key(VK_SHIFT, 0), key(VK_CONTROL, 0, lctrl), key(VK_MENU, 0, lalt), key(VK_RMENU, 0, ralt), key(VK_CAPITAL, 0),
        key(VK_NUMLOCK, 0), key(VK_SCROLL, 0), key(VK_LWIN, 0)},
       {}},
      {"the keys with fixed codes",
       437,
       {key(VK_RETURN, L'\r'), key(VK_BACK, L'\b'), key(VK_TAB, L'\t'), key(VK_ESCAPE, 27)},
       {13, 8, 9, 27}},
      {"the fixed codes without a character", 437, {key(VK_RETURN, 0), key(VK_BACK, 127)}, {13, 8}},
      {"Ctrl-C is code 3, Ctrl-Backspace its character", 437, {key('C', 3, lctrl), key(VK_BACK, 127, lctrl)}, {3, 127}},
      {"keys without a character",
       437,
       {key(VK_LEFT, 0, ENHANCED_KEY), key(VK_F1, 0), key(VK_DELETE, 0, ENHANCED_KEY), key(VK_TAB, L'\t', shift)},
       {0, 0, 0, 0}},
      {"a repeat count gives that many keys",
       437,
       {key('X', L'x', 0, true, 3), key('Y', L'y', 0, true, 0)},
       {'x', 'x', 'x', 'y'}},
      {"Alt with a letter, either Alt",
       437,
       {key('X', L'x', lalt), key('X', L'x', ralt), key(VK_RETURN, L'\r', lalt)},
       {0, 0, 0}},
      {"AltGr gives its character", 437, {key('Q', L'@', ralt | lctrl)}, {'@'}},
      {"AltGr in the code page and outside it", 1252, {key('E', L'\u20ac', ralt | lctrl)}, {0x80}},
      {"the euro outside code page 437", 437, {key('E', L'\u20ac', ralt | lctrl)}, {'?'}},
      {"Alt and the keypad compose a character when Alt goes up",
       437,
       {key(VK_MENU, 0, lalt), key(VK_NUMPAD1, 0, lalt), up(VK_NUMPAD1, 0, lalt), key(VK_NUMPAD3, 0, lalt),
        up(VK_NUMPAD3, 0, lalt), key(VK_NUMPAD0, 0, lalt), up(VK_NUMPAD0, 0, lalt), up(VK_MENU, L'\u00e9')},
       {0x82}},
      {"the keypad with Num Lock off composes too, the cursor block does not",
       437,
       {key(VK_END, 0, lalt), key(VK_NEXT, 0, lalt), up(VK_MENU, L'A'), key(VK_END, 0, lalt | ENHANCED_KEY)},
       {'A', 0}},
      {"code page 437", 437, {key(0, L'\u00e9'), key(0, L'\u4e2d')}, {0x82, '?'}},
      {"code page 1252", 1252, {key(0, L'\u00e9')}, {0xE9}},
      {"UTF-8 bytes, one key each", 65001, {key(0, L'\u00e9'), key(0, L'\u4e2d')}, {0xC3, 0xA9, 0xE4, 0xB8, 0xAD}},
      {"a repeated character of two bytes", 65001, {key(0, L'\u00e9', 0, true, 2)}, {0xC3, 0xA9, 0xC3, 0xA9}},
      {"a character beyond U+FFFF in two events", 65001, {key(0, 0xD83D), key(0, 0xDE00)}, {0xF0, 0x9F, 0x98, 0x80}},
      {"the same outside the code page: one question mark", 437, {key(0, 0xD83D), key(0, 0xDE00)}, {'?'}},
      {"a first half without its second", 437, {key(0, 0xD83D), key('A', L'a')}, {'?', 'a'}},
      {"mouse, focus, menu and size events are skipped",
       437,
       {event(MOUSE_EVENT), key('A', L'a'), event(FOCUS_EVENT), event(MENU_EVENT), event(WINDOW_BUFFER_SIZE_EVENT),
        key('B', L'b')},
       {'a', 'b'}},
  };
  for (const row& r : rows) {
    win32::dos_test_use_console_input(&fake_calls);
    win32::use_code_page(r.code_page);
    console_.queue.assign(r.records.begin(), r.records.end());
    kbd_session session(kbd_mode::keys);
    EXPECT_EQ(keys(), r.keys) << r.what;
  }
}

TEST_F(FakeConsole, SessionSetsTheModeAndRestoresIt) {
  struct row {
    kbd_mode mode;
    DWORD before;
    DWORD during;
  };
  constexpr DWORD kept = ENABLE_MOUSE_INPUT | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;
  const row rows[] = {
      {kbd_mode::keys, usual_mode, kept},
      {kbd_mode::line, usual_mode, kept | ENABLE_PROCESSED_INPUT},
      // Line mode turns processed input on where it was off; either mode
      // takes the terminal sequences off, so that keys come as key events.
      {kbd_mode::line, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT, ENABLE_PROCESSED_INPUT},
      {kbd_mode::keys, ENABLE_PROCESSED_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT, 0},
  };
  for (const row& r : rows) {
    console_.mode = r.before;
    console_.modes_set.clear();
    {
      kbd_session session(r.mode);
      EXPECT_EQ(console_.mode, r.during);
      EXPECT_NE(console_.handler, nullptr);
      kbd_begin(r.mode);  // sessions do not nest
    }
    EXPECT_EQ(console_.mode, r.before);
    EXPECT_EQ(console_.handler, nullptr);
    EXPECT_EQ(console_.modes_set.size(), 2u);
    kbd_end();  // no session: nothing to do
    EXPECT_EQ(console_.modes_set.size(), 2u);
  }
}

TEST_F(FakeConsole, ControlHandlerRestoresTheModeAndPassesTheEventOn) {
  for (DWORD ev : {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT}) {
    for (kbd_mode mode : {kbd_mode::keys, kbd_mode::line}) {
      win32::dos_test_use_console_input(&fake_calls);  // a program of its own: the last one ended
      console_.mode = usual_mode;
      kbd_session session(mode);
      ASSERT_NE(console_.handler, nullptr);
      ASSERT_NE(console_.mode, usual_mode);
      EXPECT_FALSE(console_.handler(ev)) << ev;  // the next handler ends the program
      EXPECT_EQ(console_.mode, usual_mode) << ev;
    }
  }
}

// Ctrl-Break while the session starts: the handler, on a thread of its own,
// puts the mode back and the program ends; the session must not set its
// mode after that.
TEST_F(FakeConsole, ControlEventDuringTheStartLeavesTheModeAsItWas) {
  for (auto when : {fake_console::break_at::handler_added, fake_console::break_at::mode_being_set}) {
    win32::dos_test_use_console_input(&fake_calls);
    console_.mode = usual_mode;
    console_.ctrl_break = when;
    console_.break_thread = nullptr;
    kbd_begin(kbd_mode::keys);
    if (console_.break_thread != nullptr) {
      ASSERT_EQ(::WaitForSingleObject(console_.break_thread, 5000), WAIT_OBJECT_0);
      ::CloseHandle(console_.break_thread);
    }
    EXPECT_EQ(console_.mode, usual_mode) << static_cast<int>(when);
    kbd_end();
    EXPECT_EQ(console_.mode, usual_mode) << static_cast<int>(when);
  }
}

// The filter that was there before the session: it sees the mode already
// put back, and its answer is the session filter's answer.
EXCEPTION_POINTERS* crash_seen = nullptr;
DWORD mode_at_crash = 0;
LONG WINAPI earlier_filter(EXCEPTION_POINTERS* info) {
  crash_seen = info;
  mode_at_crash = fake->mode;
  return EXCEPTION_EXECUTE_HANDLER;
}

TEST_F(FakeConsole, CrashDuringTheSessionRestoresTheModeAndGoesOn) {
  struct row {
    LPTOP_LEVEL_EXCEPTION_FILTER before;
    LONG answer;
  };
  for (const row& r : {row{earlier_filter, EXCEPTION_EXECUTE_HANDLER}, row{nullptr, EXCEPTION_CONTINUE_SEARCH}}) {
    console_.mode = usual_mode;
    console_.filter = r.before;
    crash_seen = nullptr;
    EXCEPTION_POINTERS info{};
    {
      kbd_session session(kbd_mode::keys);
      ASSERT_NE(console_.filter, r.before);
      ASSERT_NE(console_.mode, usual_mode);
      EXPECT_EQ(console_.filter(&info), r.answer);
      EXPECT_EQ(console_.mode, usual_mode);
      if (r.before != nullptr) {
        EXPECT_EQ(crash_seen, &info);
        EXPECT_EQ(mode_at_crash, usual_mode);
      }
      console_.modes_set.clear();
    }
    EXPECT_EQ(console_.filter, r.before);  // only while the session lasts
    EXPECT_TRUE(console_.modes_set.empty()) << "the mode set again after the crash";
  }
  // No console, no session mode: the filter stays as it was.
  console_.is_console = false;
  win32::dos_test_use_console_input(&fake_calls);
  console_.filter = earlier_filter;
  {
    kbd_session session(kbd_mode::keys);
    EXPECT_EQ(console_.filter, earlier_filter);
  }
}

TEST_F(FakeConsole, NotAConsoleIsLeftAlone) {
  console_.is_console = false;
  win32::dos_test_use_console_input(&fake_calls);
  EXPECT_FALSE(kbd_is_terminal());
  {
    kbd_session session(kbd_mode::keys);
    EXPECT_EQ(console_.handler, nullptr);
  }
  EXPECT_TRUE(console_.modes_set.empty());
}

TEST_F(FakeConsole, WaitTakesOffWhatIsNoKey) {
  console_.queue = {event(MOUSE_EVENT), key(VK_SHIFT, 0, shift), up('A', L'a'), event(FOCUS_EVENT), key('A', L'a')};
  EXPECT_TRUE(kbd_wait_key(dos_time() + 5));
  ASSERT_EQ(console_.queue.size(), 1u);  // the key itself stays for the read
  EXPECT_EQ(kbd_read_key(), 'a');

  // Nothing but events that are no keys: the wait runs to its second and
  // leaves the queue empty, and waits on the console, never in a loop.
  console_.queue = {event(MOUSE_EVENT), event(WINDOW_BUFFER_SIZE_EVENT)};
  console_.waits.clear();
  const std::int64_t until = dos_time() + 1;
  EXPECT_FALSE(kbd_wait_key(until));
  EXPECT_GE(dos_time(), until);
  EXPECT_TRUE(console_.queue.empty());
  EXPECT_LE(console_.waits.size(), 8u);
  for (DWORD ms : console_.waits) EXPECT_LE(ms, 1000u);

  // A second already reached: no wait at all, nothing taken.
  console_.queue = {event(MOUSE_EVENT)};
  EXPECT_FALSE(kbd_wait_key(dos_time()));
  EXPECT_EQ(console_.queue.size(), 1u);
}

TEST_F(FakeConsole, WaitSeesTheRestOfARepeatedKey) {
  console_.queue = {key('X', L'x', 0, true, 2)};
  EXPECT_EQ(kbd_read_key(), 'x');
  EXPECT_TRUE(console_.queue.empty());
  EXPECT_TRUE(kbd_wait_key(dos_time() + 5));
  EXPECT_EQ(kbd_read_key(), 'x');
  EXPECT_EQ(kbd_read_key(), kbd_end_of_input);
}

// The standard error stream in a file for the life of the object.
class captured_errors {
 public:
  captured_errors() {
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    ::GetTempFileNameW(dir, L"kbd", 0, path_);
    file_ = ::CreateFileW(path_, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    saved_ = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetStdHandle(STD_ERROR_HANDLE, file_);
  }
  ~captured_errors() {
    ::SetStdHandle(STD_ERROR_HANDLE, saved_);
    ::CloseHandle(file_);
  }
  std::string text() const {
    std::string s;
    LARGE_INTEGER zero{};
    ::SetFilePointerEx(file_, zero, nullptr, FILE_BEGIN);
    char buf[512];
    DWORD n = 0;
    while (::ReadFile(file_, buf, sizeof buf, &n, nullptr) && n > 0) s.append(buf, n);
    return s;
  }

 private:
  wchar_t path_[MAX_PATH];
  HANDLE file_;
  HANDLE saved_;
};

TEST_F(FakeConsole, LineEditingOverKeyEvents) {
  struct row {
    std::wstring keys;
    std::size_t max;
    std::string line;
    std::string echo;
  };
  const row rows[] = {
      {L"abc\bd\r", 20, "abd", "abc\b \bd"},
      {L"abc\x1bxy\r", 20, "xy", "abc\b \b\b \b\b \bxy"},
      {L"a\tb\r", 20, "a\tb", "a       b"},
      {L"a\t\b\bz\r", 20, "z", "a       \b \b\b \b\b \b\b \b\b \b\b \b\b \b\b \bz"},
      {L"abc\r", 2, "ab", "ab\a"},
      {L"a\001b\r", 20, "ab", "a\ab"},
      {L"", 20, "", ""},        // the console gone, nothing typed: Esc
      {L"ab", 20, "ab", "ab"},  // the console gone after a beginning: Enter
  };
  for (const row& r : rows) {
    const std::vector<INPUT_RECORD> records = typed(r.keys);
    console_.queue.assign(records.begin(), records.end());
    char line[129];
    std::size_t n = 0;
    captured_errors errors;
    {
      kbd_session session(kbd_mode::line);
      n = kbd_read_line(line, r.max, 0);
    }
    EXPECT_EQ(std::string(line, n), r.line);
    EXPECT_EQ(errors.text(), r.echo);
  }
}

// --- pipes and files on the standard input ---

class StreamInput : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ::GetStdHandle(STD_INPUT_HANDLE);
    fake = &not_console_;
    not_console_.is_console = false;
    win32::dos_test_use_console_input(&fake_calls);
  }
  void TearDown() override {
    ::SetStdHandle(STD_INPUT_HANDLE, saved_);
    for (HANDLE h : handles_) ::CloseHandle(h);
    win32::dos_test_use_console_input(nullptr);
    fake = nullptr;
  }
  HANDLE keep(HANDLE h) {
    handles_.push_back(h);
    return h;
  }
  // A file holding `bytes`, read from its start, as the standard input.
  HANDLE file_input(const std::string& bytes) {
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    ::GetTempFileNameW(dir, L"kbd", 0, path);
    HANDLE h = keep(::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    DWORD n = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    LARGE_INTEGER zero{};
    ::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN);
    use(h);
    return h;
  }
  // A pipe as the standard input; returns its writing end.
  HANDLE pipe_input() {
    HANDLE r = nullptr, w = nullptr;
    ::CreatePipe(&r, &w, nullptr, 0);
    keep(r);
    use(r);
    return w;
  }
  void use(HANDLE h) {
    ::SetStdHandle(STD_INPUT_HANDLE, h);
    win32::dos_test_use_console_input(&fake_calls);
  }
  static void write(HANDLE w, const std::string& bytes) {
    DWORD n = 0;
    ::WriteFile(w, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  }
  static std::vector<int> keys() {
    std::vector<int> got;
    for (int k = kbd_read_key(); k != kbd_end_of_input && got.size() < 64; k = kbd_read_key()) got.push_back(k);
    return got;
  }
  static std::int64_t position(HANDLE h) {
    LARGE_INTEGER zero{}, at{};
    ::SetFilePointerEx(h, zero, &at, FILE_CURRENT);
    return at.QuadPart;
  }

 private:
  HANDLE saved_ = nullptr;
  fake_console not_console_;
  std::vector<HANDLE> handles_;
};

// Each line end once Enter, whether a file or a pipe holds it.
TEST_F(StreamInput, LineEndsAreEnter) {
  struct row {
    std::string bytes;
    std::vector<int> keys;
  };
  const row rows[] = {
      {"a\r\nb\r\n", {'a', 13, 'b', 13}},
      {"a\nb\n", {'a', 13, 'b', 13}},
      {"a\rb", {'a', 13, 'b'}},
      {"\r\r\n\n", {13, 13, 13}},
      {"a\r", {'a', 13}},
      {"\n\r", {13, 13}},
      {"\x1b\x03\t\x7f", {27, 3, 9, 127}},
      {"\xe9", {0xE9}},
      {"", {}},
  };
  for (const row& r : rows) {
    file_input(r.bytes);
    EXPECT_EQ(keys(), r.keys) << "file: " << r.bytes;
    HANDLE w = pipe_input();
    write(w, r.bytes);
    ::CloseHandle(w);
    EXPECT_EQ(keys(), r.keys) << "pipe: " << r.bytes;
  }
}

// A key is read without taking anything after it: the next program reads on
// where this one stopped.
TEST_F(StreamInput, NothingIsReadAhead) {
  HANDLE f = file_input("x\r\ny\rz");
  EXPECT_EQ(kbd_read_key(), 'x');
  EXPECT_EQ(position(f), 1);
  EXPECT_EQ(kbd_read_key(), 13);
  EXPECT_EQ(position(f), 3);  // the LF of the line end
  EXPECT_EQ(kbd_read_key(), 'y');
  EXPECT_EQ(kbd_read_key(), 13);
  EXPECT_EQ(position(f), 5);                       // a CR alone: the byte after it stays
  win32::dos_test_use_console_input(&fake_calls);  // the next program
  EXPECT_EQ(kbd_read_key(), 'z');
}

TEST_F(StreamInput, LineFeedThatComesLateEndsTheSameLine) {
  HANDLE w = pipe_input();
  write(w, "a\r");
  EXPECT_EQ(kbd_read_key(), 'a');
  EXPECT_EQ(kbd_read_key(), 13);
  write(w, "\nb");
  EXPECT_TRUE(kbd_wait_key(dos_time() + 5));
  EXPECT_EQ(kbd_read_key(), 'b');

  // The same when the wait finds the line feed first.
  write(w, "\r");
  EXPECT_EQ(kbd_read_key(), 13);
  write(w, "\n");
  EXPECT_FALSE(kbd_wait_key(dos_time() + 1));
  ::CloseHandle(w);
  EXPECT_TRUE(kbd_wait_key(dos_time() + 5));
  EXPECT_EQ(kbd_read_key(), kbd_end_of_input);
}

TEST_F(StreamInput, WaitOnAPipeAndAFile) {
  HANDLE w = pipe_input();
  const std::int64_t until = dos_time() + 1;
  EXPECT_FALSE(kbd_wait_key(until));  // held open, nothing in it
  EXPECT_GE(dos_time(), until);
  write(w, "k");
  EXPECT_TRUE(kbd_wait_key(dos_time() + 5));
  EXPECT_EQ(kbd_read_key(), 'k');
  ::CloseHandle(w);
  EXPECT_TRUE(kbd_wait_key(dos_time() + 5));  // broken: the read tells the end
  EXPECT_EQ(kbd_read_key(), kbd_end_of_input);

  file_input("");
  EXPECT_TRUE(kbd_wait_key(dos_time() + 5));
  EXPECT_EQ(kbd_read_key(), kbd_end_of_input);
}

}  // namespace
}  // namespace morvik
