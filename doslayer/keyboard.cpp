// What the keyboard does the same on every host: the keys of a stream of
// bytes, the wait up to a calendar second, and DOS buffered keyboard input
// (INT 21h, 0Ah), the line editing itself, over the host's key reader where
// the host has no line input of its own.
#include <chrono>
#include <cstdint>
#include <string_view>

#include "doslayer/console.h"
#include "doslayer/keyboard.h"
#include "doslayer/keyboard_host.h"
#include "doslayer/process.h"

namespace morvik {

namespace {

// What the last byte taken leaves owed by the bytes that come next.
enum class owed_bytes : std::uint8_t {
  none,
  // A key that char accepted: a line end (CR, LF or CR LF) that follows it
  // directly is the end of that answer's line.
  line_end,
  // A carriage return, taken as Enter: a line feed next is the rest of that
  // line end.
  line_feed,
};
owed_bytes owed = owed_bytes::none;

// Whether `c`, just taken, is owed by what came before it (and passed over).
bool pass_over(int c) {
  const owed_bytes was = owed;
  owed = owed_bytes::none;
  if (was == owed_bytes::line_end && c == '\r') owed = owed_bytes::line_feed;
  return was != owed_bytes::none && (c == '\n' || owed == owed_bytes::line_feed);
}

// Takes the owed bytes that are there now; true when it took any. One that
// comes later is passed over by the next read or wait.
bool take_owed() {
  bool took = false;
  while (owed != owed_bytes::none) {
    const int next = host::keyboard_peek_byte();
    if (next != '\n' && !(next == '\r' && owed == owed_bytes::line_end)) break;
    pass_over(host::keyboard_read_byte());
    took = true;
  }
  return took;
}

void bell() { con_write(con_stream::err, "\a"); }

// Takes `count` echoed characters off the screen again, in one write.
void rub_out(std::size_t count) {
  char erase[3 * 64];
  while (count > 0) {
    std::size_t k = 0;
    for (; k < 64 && k < count; ++k) {
      erase[3 * k] = '\b';
      erase[3 * k + 1] = ' ';
      erase[3 * k + 2] = '\b';
    }
    con_write(con_stream::err, std::string_view(erase, 3 * k));
    count -= k;
  }
}

// The characters a line may hold: Tab, the printable ASCII range and every
// byte from 128 up (no locale, no decoding: a byte is a character).
bool is_line_character(int key) { return key == key_tab || (key >= 32 && key <= 126) || (key >= 128 && key <= 255); }

// Shows a Tab as the blanks that lead from `column` to the next tab stop.
void echo_tab(std::size_t column) {
  const std::size_t width = tab_width - column % tab_width;
  con_write(con_stream::err, std::string_view("        ", width));
}

}  // namespace

int kbd_read_stream_key() {
  for (;;) {
    const int c = host::keyboard_read_byte();
    if (c < 0) return kbd_end_of_input;
    if (pass_over(c)) continue;
    if (c == '\r') {
      owed = owed_bytes::line_feed;
      take_owed();
      return key_enter;
    }
    return c == '\n' ? key_enter : c;
  }
}

bool kbd_wait_stream_key(std::int64_t until_second) {
  for (;;) {
    if (dos_time() >= until_second) return false;
    if (!host::keyboard_wait_input(kbd_ms_until(until_second, INT32_MAX))) continue;
    if (!take_owed()) return true;
  }
}

void kbd_key_accepted() {
  if (kbd_is_terminal()) return;
  owed = owed_bytes::line_end;
  take_owed();
}

void kbd_forget_stream() { owed = owed_bytes::none; }

std::int64_t kbd_ms_until(std::int64_t until_second, std::int64_t most) {
  using namespace std::chrono;
  const std::int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::int64_t ms = until_second * 1000 - now;
  return ms < 1 ? 1 : ms > most ? most : ms;
}

std::size_t kbd_column_after(std::size_t column, std::string_view shown) {
  for (char c : shown) {
    if (c == '\n' || c == '\r') column = 0;
    else if (c == '\b') column -= column > 0 ? 1 : 0;
    else if (c == '\t') column += tab_width - column % tab_width;
    else ++column;
  }
  return column;
}

std::size_t kbd_read_line(char* line, std::size_t max_chars, std::size_t start_column) {
  std::size_t n = 0;
  if (host::keyboard_read_line(line, max_chars, n)) return n;
  std::size_t column = start_column;  // where the echo of the line has reached
  for (;;) {
    const int key = kbd_read_key();
    // The end of the input takes a line begun as Enter would; with nothing
    // typed it is Esc.
    if (key == key_enter || (key == kbd_end_of_input && n > 0)) return n;
    if (key == kbd_end_of_input) return 0;
    if (key == key_escape) {
      rub_out(column - start_column);
      column = start_column;
      n = 0;
      continue;
    }
    if (key == key_backspace || key == key_delete) {
      if (n > 0) {
        --n;
        const std::size_t before = kbd_column_after(start_column, std::string_view(line, n));
        rub_out(column - before);
        column = before;
      }
      continue;
    }
    if (!is_line_character(key) || n >= max_chars) {
      bell();
      continue;
    }
    const char c = static_cast<char>(key);
    line[n++] = c;
    if (c == '\t') echo_tab(column);
    else con_write(con_stream::err, std::string_view(&c, 1));
    column = kbd_column_after(column, std::string_view(&c, 1));
  }
}

}  // namespace morvik
