// DOS buffered keyboard input (INT 21h, 0Ah): the line editing itself, the
// same on every host, over the host's key reader.
#include <string_view>

#include "doslayer/console.h"
#include "doslayer/keyboard.h"

namespace morvik {

namespace {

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

// The characters a line may hold: the printable ASCII range and every byte
// from 128 up (no locale, no decoding: a byte is a character).
bool is_line_character(int key) { return (key >= 32 && key <= 126) || (key >= 128 && key <= 255); }

}  // namespace

std::size_t kbd_read_line(char* line, std::size_t max_chars) {
  std::size_t n = 0;
  for (;;) {
    const int key = kbd_read_key();
    if (key == kbd_end_of_input) {
      rub_out(n);
      return 0;
    }
    if (key == key_enter) return n;
    if (key == key_escape) {
      rub_out(n);
      n = 0;
      continue;
    }
    if (key == key_backspace || key == key_delete) {
      if (n > 0) {
        --n;
        rub_out(1);
      }
      continue;
    }
    if (!is_line_character(key) || n >= max_chars) {
      bell();
      continue;
    }
    const char c = static_cast<char>(key);
    line[n++] = c;
    con_write(con_stream::err, std::string_view(&c, 1));
  }
}

}  // namespace morvik
