// The keyboard: the DOS console input services over the standard input.
//
//  * kbd_read_key       console input without echo or break check (INT 21h, 07h)
//  * kbd_wait_key       keyboard status (0Bh), waiting up to a moment
//  * kbd_read_line      buffered keyboard input with DOS line editing (0Ah)
//
// When the standard input is a terminal (the host's keyboard: a terminal
// device, a console), the keys are read one at a time in raw mode, which
// lasts for a keyboard session (kbd_session). The terminal's mode is
// restored when the session ends, and also on every way out of the program
// during it that the host lets a program see (a break, a termination
// request, a crash; each host folder's keyboard.cpp says which and how).
//
// When the standard input is not a terminal (a pipe, a file), its bytes are
// the keys, read one at a time as they come, so that nothing after the last
// key taken is consumed; a line feed, a carriage return and a CR LF pair
// there are one Enter each, and the end of the input is reported as
// kbd_end_of_input. A line end that directly follows a key char accepted
// belongs to that key (kbd_key_accepted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvik {

// Key codes as DOS delivers them.
inline constexpr int key_ctrl_c = 3;
inline constexpr int key_backspace = 8;
inline constexpr int key_tab = 9;
inline constexpr int key_enter = 13;
inline constexpr int key_escape = 27;
inline constexpr int key_delete = 127;  // what most terminals send for Backspace
// A key without a character (cursor and function keys, Alt combinations).
// DOS sends 0 before the key's scan code; here the whole key is this one code.
inline constexpr int key_extended = 0;
// No key will ever come: the input has ended (Esc for char; for a line, see
// kbd_read_line).
inline constexpr int kbd_end_of_input = -1;

enum class kbd_mode {
  keys,  // Ctrl-C is a key like any other (code 3)
  line,  // Ctrl-C interrupts the program, as DOS's break check does
};

// Starts and ends a keyboard session. On a terminal the session puts it in
// raw mode (no echo, no line buffering, Enter gives 13). Sessions do not nest.
void kbd_begin(kbd_mode mode);
void kbd_end();

class kbd_session {
 public:
  explicit kbd_session(kbd_mode mode) { kbd_begin(mode); }
  ~kbd_session() { kbd_end(); }
  kbd_session(const kbd_session&) = delete;
  kbd_session& operator=(const kbd_session&) = delete;
};

// Whether the standard input is a terminal (the keyboard itself).
bool kbd_is_terminal();

// Reads one key without echo, waiting as long as it takes: a code 1 to 255,
// key_extended, or kbd_end_of_input.
int kbd_read_key();

// Says that the key just read was accepted as an answer (char). From a
// stream of bytes, a line end that follows it directly is taken with it,
// now when it is there, else by the next read or wait; so a file of answers
// one a line serves char and string alike. A terminal is left as it is.
void kbd_key_accepted();

// Waits until a key is waiting or the calendar time (dos_time) has reached
// `until_second`, whichever comes first, without using the processor.
// True when a key (or the end of the input) is waiting.
bool kbd_wait_key(std::int64_t until_second);

// DOS buffered keyboard input: reads one line into `line` (at most
// `max_chars` bytes, no terminator written) and returns its length. Typed
// characters are echoed on the standard error stream, a Tab (kept in the
// line as typed) as blanks to the next tab stop; `start_column` is the
// screen column where the echo begins (after the prompt). Backspace removes
// the last character and what its echo drew, Esc clears the line, Enter ends
// it. A key that does not fit, or a control key without a meaning here, is
// refused with a bell. The end of the input ends the line: a line begun is
// taken as with Enter, and with nothing typed it counts as Esc (the line is
// empty). Nothing is written for the closing Enter. On DOS, when the
// standard input is the console, the line is DOS's own buffered input: DOS
// echoes and edits it on the console (the standard output), as DOS does for
// every program, and Ctrl-C or Ctrl-Break ends the program through DOS's
// break handling.
std::size_t kbd_read_line(char* line, std::size_t max_chars, std::size_t start_column);

// Tab stops are every 8 columns, as on DOS's screen.
inline constexpr std::size_t tab_width = 8;
// The screen column after `shown` is written from `column`: a line end goes
// back to column 0, a backspace one column back, a Tab to the next tab stop.
std::size_t kbd_column_after(std::size_t column, std::string_view shown);

}  // namespace morvik
