// The keyboard on Windows: the console's key events while a keyboard
// session lasts when the standard input is a console, else the bytes of the
// pipe or the file on it.
//
// A session saves the console's input mode and sets one without line input
// and without echo, with Ctrl-C a key (processed input off) or an interrupt
// (on). The mode is put back when the session ends, and by a console control
// handler, installed only while the session lasts, when Ctrl-C, Ctrl-Break
// or the closing of the console ends the program: the handler restores the
// mode and passes the event on, so that the program ends as any console
// program ended by Ctrl-C does.
#include "doslayer/keyboard_win32.h"

#include <windows.h>

#include <cstdint>

#include "doslayer/codepage_win32.h"
#include "doslayer/keyboard.h"
#include "doslayer/process.h"

namespace morvik {

namespace win32 {
namespace {

HANDLE input() { return ::GetStdHandle(STD_INPUT_HANDLE); }

BOOL real_get_mode(DWORD* mode) { return ::GetConsoleMode(input(), mode); }
BOOL real_set_mode(DWORD mode) { return ::SetConsoleMode(input(), mode); }
BOOL real_read(INPUT_RECORD* record) {
  DWORD n = 0;
  return ::ReadConsoleInputW(input(), record, 1, &n) && n == 1;
}
BOOL real_peek(INPUT_RECORD* record, DWORD* count) { return ::PeekConsoleInputW(input(), record, 1, count); }
DWORD real_wait(DWORD ms) { return ::WaitForSingleObject(input(), ms); }
BOOL real_set_control_handler(PHANDLER_ROUTINE handler, BOOL add) { return ::SetConsoleCtrlHandler(handler, add); }

constexpr console_input_hooks real_console = {real_get_mode, real_set_mode, real_read,
                                              real_peek,     real_wait,     real_set_control_handler};

const console_input_hooks* console = &real_console;

}  // namespace
}  // namespace win32

namespace {

using win32::console;

// How often a wait looks into a pipe, which has nothing to wait on.
constexpr DWORD pipe_poll_ms = 20;

int console_known = -1;  // -1 not asked yet, else 0 or 1

bool session_active = false;
DWORD saved_mode = 0;
// Set while the session's mode is on the console; read by the control
// handler, which runs on a thread of its own.
volatile LONG mode_set = 0;

// The bytes of the last key event not yet read: `once` bytes first (a half
// of a character that never got its other half), then the key's own bytes,
// as many times over as the event repeats it.
struct pending_keys {
  unsigned char bytes[16];
  int length;
  int at;
  int repeat_from;
  unsigned repeats_left;
};
pending_keys pending{};
wchar_t held_high = 0;  // the first half of a character beyond U+FFFF

// A carriage return of a stream was the last byte taken as Enter: a line
// feed that follows it is the rest of the same line end.
bool after_cr = false;

bool has_pending() { return pending.at < pending.length || pending.repeats_left > 0; }

int next_pending() {
  if (pending.at == pending.length) {
    --pending.repeats_left;
    pending.at = pending.repeat_from;
  }
  return pending.bytes[pending.at++];
}

// --- what a key event gives ---

// No key at all, a key without a character, a fixed code, or a character.
enum class key_kind { none, extended, code, character };
struct key_meaning {
  key_kind kind;
  int code;      // for key_kind::code
  wchar_t unit;  // for key_kind::character
};

bool is_modifier(WORD vk) {
  switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
  }
}

// A digit of the numeric keypad, with Num Lock on or off (off, the keypad's
// keys are the cursor keys without the flag of the separate block).
bool is_keypad_digit(WORD vk, DWORD state) {
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return true;
  if (state & ENHANCED_KEY) return false;
  switch (vk) {
    case VK_INSERT:
    case VK_END:
    case VK_DOWN:
    case VK_NEXT:
    case VK_LEFT:
    case VK_CLEAR:
    case VK_RIGHT:
    case VK_HOME:
    case VK_UP:
    case VK_PRIOR: return true;
    default: return false;
  }
}

key_meaning meaning_of(const KEY_EVENT_RECORD& k) {
  const DWORD state = k.dwControlKeyState;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool shift = (state & SHIFT_PRESSED) != 0;
  const WORD vk = k.wVirtualKeyCode;
  const wchar_t unit = k.uChar.UnicodeChar;
  if (!k.bKeyDown) {
    // Letting Alt go ends a character composed on the keypad; it comes
    // with the key's release.
    if (vk == VK_MENU && unit != 0) return {key_kind::character, 0, unit};
    return {key_kind::none, 0, 0};
  }
  if (is_modifier(vk)) return {key_kind::none, 0, 0};
  // Alt without Ctrl makes a combination without a character (with Ctrl it
  // is AltGr, which gives the layout's character), but the keypad's digits
  // under it compose one, delivered when Alt goes up.
  if (alt && !ctrl) {
    if (is_keypad_digit(vk, state)) return {key_kind::none, 0, 0};
    return {key_kind::extended, 0, 0};
  }
  if (!ctrl) {
    switch (vk) {
      case VK_RETURN: return {key_kind::code, key_enter, 0};
      case VK_BACK: return {key_kind::code, key_backspace, 0};
      case VK_TAB: return shift ? key_meaning{key_kind::extended, 0, 0} : key_meaning{key_kind::code, key_tab, 0};
      case VK_ESCAPE: return {key_kind::code, key_escape, 0};
      default: break;
    }
  }
  if (unit == 0) return {key_kind::extended, 0, 0};
  return {key_kind::character, 0, unit};
}

bool is_high_surrogate(wchar_t u) { return u >= 0xD800 && u < 0xDC00; }
bool is_low_surrogate(wchar_t u) { return u >= 0xDC00 && u < 0xE000; }

// Appends the bytes of `n` UTF-16 units in the code page of the texts.
void append_units(const wchar_t* units, std::size_t n) {
  char out[8];
  std::size_t k = win32::to_bytes(units, n, out, sizeof out - 1);
  if (k > sizeof out - 1) {
    out[0] = '?';
    k = 1;
  }
  for (std::size_t i = 0; i < k && pending.length < static_cast<int>(sizeof pending.bytes); ++i)
    pending.bytes[pending.length++] = static_cast<unsigned char>(out[i]);
}

// A first half still held, with no second half to come, is a character of
// its own that no code page shows.
void flush_held_high() {
  if (held_high == 0) return;
  const wchar_t unit = held_high;
  held_high = 0;
  append_units(&unit, 1);
}

// Makes the key that an event gives the pending bytes.
void take_key_event(const KEY_EVENT_RECORD& k) {
  const key_meaning m = meaning_of(k);
  if (m.kind == key_kind::none) return;
  pending = pending_keys{};
  if (m.kind == key_kind::character && is_high_surrogate(m.unit)) {
    flush_held_high();
    held_high = m.unit;
    return;
  }
  if (m.kind == key_kind::character && is_low_surrogate(m.unit) && held_high != 0) {
    const wchar_t pair[2] = {held_high, m.unit};
    held_high = 0;
    pending.repeat_from = pending.length;
    append_units(pair, 2);
  } else {
    flush_held_high();
    pending.repeat_from = pending.length;
    if (m.kind == key_kind::character) {
      append_units(&m.unit, 1);
    } else {
      pending.bytes[pending.length++] = static_cast<unsigned char>(m.kind == key_kind::code ? m.code : key_extended);
    }
  }
  pending.repeats_left = k.wRepeatCount > 1 ? k.wRepeatCount - 1u : 0u;
}

// Whether a record would give a key: the wait leaves those in the queue.
bool gives_key(const INPUT_RECORD& r) { return r.EventType == KEY_EVENT && meaning_of(r.Event.KeyEvent).kind != key_kind::none; }

// The calendar clock in milliseconds (the clock of dos_time, finer).
std::int64_t clock_ms() {
  FILETIME ft;
  ::GetSystemTimeAsFileTime(&ft);
  const std::uint64_t t = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<std::int64_t>(t / 10000) - 11644473600000LL;  // 1601 to 1970
}

// The milliseconds left until `until_second`, at least 1 (the calendar
// seconds may tick a moment after the fine clock).
DWORD ms_until(std::int64_t until_second, DWORD most) {
  std::int64_t ms = until_second * 1000 - clock_ms();
  if (ms < 1) ms = 1;
  return ms > most ? most : static_cast<DWORD>(ms);
}

BOOL WINAPI on_control(DWORD) {
  if (mode_set) win32::console->set_mode(saved_mode);
  return FALSE;  // the next handler, finally the system's: the program ends
}

// --- the console ---

int console_read_key() {
  for (;;) {
    if (has_pending()) return next_pending();
    INPUT_RECORD r;
    if (!console->read(&r)) return kbd_end_of_input;  // the console is gone
    if (r.EventType == KEY_EVENT) take_key_event(r.Event.KeyEvent);
  }
}

bool console_wait_key(std::int64_t until_second) {
  for (;;) {
    if (has_pending()) return true;
    if (dos_time() >= until_second) return false;
    const DWORD w = console->wait(ms_until(until_second, 0x7FFFFFFF));
    if (w == WAIT_TIMEOUT) continue;
    if (w != WAIT_OBJECT_0) return true;  // let the read report it
    INPUT_RECORD r;
    DWORD n = 0;
    if (!console->peek(&r, &n)) return true;
    if (n == 0) {
      ::Sleep(pipe_poll_ms);  // woken with nothing there: never spin
      continue;
    }
    if (gives_key(r)) return true;
    console->read(&r);  // mouse, focus, menu, size, a modifier: off the queue
  }
}

// --- a pipe or a file ---

// One byte, or -1 at the end (a broken pipe included) or on an error. A
// pipe's writer may write nothing at all: that is no end.
int read_stream_byte() {
  const HANDLE h = win32::input();
  for (;;) {
    unsigned char c = 0;
    DWORD n = 0;
    if (!::ReadFile(h, &c, 1, &n, nullptr)) return -1;
    if (n == 1) return c;
    if (::GetFileType(h) != FILE_TYPE_PIPE) return -1;
  }
}

// After a carriage return: takes a line feed that is already waiting, so
// that a CR LF line end is one Enter. Nothing else is consumed.
bool take_waiting_line_feed() {
  const HANDLE h = win32::input();
  const DWORD type = ::GetFileType(h);
  if (type == FILE_TYPE_PIPE) {
    char c = 0;
    DWORD got = 0;
    DWORD avail = 0;
    if (!::PeekNamedPipe(h, &c, 1, &got, &avail, nullptr) || got != 1 || c != '\n') return false;
    return read_stream_byte() == '\n';
  }
  if (type == FILE_TYPE_DISK) {
    unsigned char c = 0;
    DWORD n = 0;
    if (!::ReadFile(h, &c, 1, &n, nullptr) || n != 1) return false;
    if (c == '\n') return true;
    LARGE_INTEGER back;
    back.QuadPart = -1;
    ::SetFilePointerEx(h, back, nullptr, FILE_CURRENT);
  }
  return false;
}

int stream_read_key() {
  for (;;) {
    const int c = read_stream_byte();
    if (c < 0) return kbd_end_of_input;
    if (c == '\n' && after_cr) {
      after_cr = false;
      continue;
    }
    after_cr = false;
    if (c == '\r') {
      after_cr = !take_waiting_line_feed();
      return key_enter;
    }
    return c == '\n' ? key_enter : c;
  }
}

// A pipe has nothing to wait on: it is looked into every pipe_poll_ms. A
// file (or a device) never makes the reader wait.
bool stream_wait_key(std::int64_t until_second) {
  const HANDLE h = win32::input();
  if (::GetFileType(h) != FILE_TYPE_PIPE) return true;
  for (;;) {
    if (dos_time() >= until_second) return false;
    char c = 0;
    DWORD got = 0;
    DWORD avail = 0;
    // A pipe that cannot be looked into (or is broken): the read decides.
    if (!::PeekNamedPipe(h, &c, 1, &got, &avail, nullptr)) return true;
    if (got == 1 && c == '\n' && after_cr) {
      read_stream_byte();  // the rest of the line end already taken
      after_cr = false;
      continue;
    }
    if (avail > 0) return true;
    ::Sleep(ms_until(until_second, pipe_poll_ms));
  }
}

}  // namespace

void win32::kbd_test_use_console(const console_input_hooks* hooks) {
  console = hooks != nullptr ? hooks : &real_console;
  console_known = -1;
  pending = pending_keys{};
  held_high = 0;
  after_cr = false;
}

bool kbd_is_terminal() {
  if (console_known < 0) {
    DWORD mode = 0;
    console_known = console->get_mode(&mode) ? 1 : 0;
  }
  return console_known == 1;
}

void kbd_begin(kbd_mode mode) {
  if (session_active) return;
  session_active = true;
  if (!kbd_is_terminal() || !console->get_mode(&saved_mode)) return;
  DWORD raw = saved_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  if (mode == kbd_mode::keys) raw &= ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT);
  else raw |= ENABLE_PROCESSED_INPUT;
  ::InterlockedExchange(&mode_set, 1);
  console->set_control_handler(on_control, TRUE);
  if (!console->set_mode(raw)) {
    ::InterlockedExchange(&mode_set, 0);
    console->set_control_handler(on_control, FALSE);
  }
}

void kbd_end() {
  if (!session_active) return;
  session_active = false;
  if (!mode_set) return;
  console->set_mode(saved_mode);
  ::InterlockedExchange(&mode_set, 0);
  console->set_control_handler(on_control, FALSE);
}

int kbd_read_key() { return kbd_is_terminal() ? console_read_key() : stream_read_key(); }

bool kbd_wait_key(std::int64_t until_second) {
  return kbd_is_terminal() ? console_wait_key(until_second) : stream_wait_key(until_second);
}

}  // namespace morvik
