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
// program ended by Ctrl-C does. The handler runs on a thread of its own: one
// lock orders it with the session's start and end, and once it has run the
// session no longer sets its mode. A crash during the session puts the mode
// back too: a filter of unhandled exceptions, installed for the session,
// restores it and hands the exception on to the filter it replaced.
#include "doslayer/win32/keyboard.h"

#include <windows.h>

#include <cstdint>

#include "doslayer/keyboard.h"
#include "doslayer/keyboard_host.h"
#include "doslayer/process.h"
#include "doslayer/win32/codepage.h"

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
LPTOP_LEVEL_EXCEPTION_FILTER real_set_exception_filter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  return ::SetUnhandledExceptionFilter(filter);
}

constexpr console_input_calls real_console = {
    real_get_mode, real_set_mode, real_read, real_peek, real_wait, real_set_control_handler, real_set_exception_filter};

const console_input_calls* console = &real_console;

}  // namespace
}  // namespace win32

namespace {

using win32::console;

// How often a wait looks into a pipe, which has nothing to wait on.
constexpr DWORD pipe_poll_ms = 20;

int console_known = -1;  // -1 not asked yet, else 0 or 1

bool session_active = false;
DWORD saved_mode = 0;  // written before the handler is installed
// Taken by the session's start and end and by the control handler, which
// runs on a thread of its own: it orders the changes of the mode and of the
// two flags below.
SRWLOCK mode_lock = SRWLOCK_INIT;
// Set while the session's mode is on the console.
volatile LONG mode_set = 0;
// A control event is ending the program: the session's mode is not set again.
bool ending = false;
// The filter of unhandled exceptions that the session's own replaced.
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
bool filter_installed = false;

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
  if (m.kind == key_kind::character && win32::is_high_surrogate(m.unit)) {
    flush_held_high();
    held_high = m.unit;
    return;
  }
  if (m.kind == key_kind::character && win32::is_low_surrogate(m.unit) && held_high != 0) {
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

BOOL WINAPI on_control(DWORD) {
  ::AcquireSRWLockExclusive(&mode_lock);
  ending = true;
  if (::InterlockedExchange(&mode_set, 0)) win32::console->set_mode(saved_mode);
  ::ReleaseSRWLockExclusive(&mode_lock);
  return FALSE;  // the next handler, finally the system's: the program ends
}

// A crash: the mode as it was, then what the filter replaced does (the
// system's own when there was none). No lock: the crash may have come while
// this thread held it.
LONG WINAPI on_crash(EXCEPTION_POINTERS* info) {
  if (::InterlockedExchange(&mode_set, 0)) win32::console->set_mode(saved_mode);
  return previous_filter != nullptr ? previous_filter(info) : EXCEPTION_CONTINUE_SEARCH;
}

// Takes the session's control handler and filter away again.
void remove_handlers() {
  if (!filter_installed) return;
  console->set_exception_filter(previous_filter);
  filter_installed = false;
  previous_filter = nullptr;
  console->set_control_handler(on_control, FALSE);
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
    const DWORD w = console->wait(static_cast<DWORD>(kbd_ms_until(until_second, 0x7FFFFFFF)));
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

// The first byte in the pipe, left there: -1 when there is none.
int peek_pipe(HANDLE h) {
  char c = 0;
  DWORD got = 0;
  DWORD avail = 0;
  if (!::PeekNamedPipe(h, &c, 1, &got, &avail, nullptr) || got != 1) return -1;
  return static_cast<unsigned char>(c);
}

}  // namespace

// One byte, or -1 at the end (a broken pipe included) or on an error. A
// pipe's writer may write nothing at all: that is no end.
int host::keyboard_read_byte() {
  const HANDLE h = win32::input();
  for (;;) {
    unsigned char c = 0;
    DWORD n = 0;
    if (!::ReadFile(h, &c, 1, &n, nullptr)) return -1;
    if (n == 1) return c;
    if (::GetFileType(h) != FILE_TYPE_PIPE) return -1;
  }
}

int host::keyboard_peek_byte() {
  const HANDLE h = win32::input();
  const DWORD type = ::GetFileType(h);
  if (type == FILE_TYPE_PIPE) return peek_pipe(h);
  if (type != FILE_TYPE_DISK) return -1;
  unsigned char c = 0;
  DWORD n = 0;
  if (!::ReadFile(h, &c, 1, &n, nullptr) || n != 1) return -1;
  LARGE_INTEGER back;
  back.QuadPart = -1;
  ::SetFilePointerEx(h, back, nullptr, FILE_CURRENT);
  return c;
}

// A pipe has nothing to wait on: it is looked into every pipe_poll_ms. A
// file (or a device) never makes the reader wait.
bool host::keyboard_wait_input(std::int64_t ms) {
  const HANDLE h = win32::input();
  if (::GetFileType(h) != FILE_TYPE_PIPE) return true;
  DWORD avail = 0;
  // A pipe that cannot be looked into (or is broken): the read decides.
  if (!::PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr) || avail > 0) return true;
  ::Sleep(ms < pipe_poll_ms ? static_cast<DWORD>(ms) : pipe_poll_ms);
  return false;
}

// No line input that edits as DOS's does: the shared part edits the line.
bool host::keyboard_read_line(char*, std::size_t, std::size_t&) { return false; }

void win32::dos_test_use_console_input(const console_input_calls* calls) {
  console = calls != nullptr ? calls : &real_console;
  console_known = -1;
  pending = pending_keys{};
  held_high = 0;
  ending = false;
  kbd_forget_stream();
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
  // The handler first, outside the lock: it may run at once.
  console->set_control_handler(on_control, TRUE);
  previous_filter = console->set_exception_filter(on_crash);
  filter_installed = true;
  ::AcquireSRWLockExclusive(&mode_lock);
  if (!ending && console->set_mode(raw)) ::InterlockedExchange(&mode_set, 1);
  const bool set = mode_set != 0;
  ::ReleaseSRWLockExclusive(&mode_lock);
  if (!set) remove_handlers();
}

void kbd_end() {
  if (!session_active) return;
  session_active = false;
  ::AcquireSRWLockExclusive(&mode_lock);
  if (::InterlockedExchange(&mode_set, 0)) console->set_mode(saved_mode);
  ::ReleaseSRWLockExclusive(&mode_lock);
  remove_handlers();
}

int kbd_read_key() { return kbd_is_terminal() ? console_read_key() : kbd_read_stream_key(); }

bool kbd_wait_key(std::int64_t until_second) {
  return kbd_is_terminal() ? console_wait_key(until_second) : kbd_wait_stream_key(until_second);
}

}  // namespace morvik
