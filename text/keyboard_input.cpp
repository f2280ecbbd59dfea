// char and string: a key or a line from the keyboard, with a prompt on the
// standard error stream.
#include <cstdint>
#include <string_view>

#include "core/scan.h"
#include "doslayer/console.h"
#include "doslayer/keyboard.h"
#include "doslayer/master.h"
#include "doslayer/process.h"
#include "doslayer/services.h"
#include "text/text.h"

namespace morvik {

namespace {

MORVIK_TEXT(key_prompt);
// The keys that char accepts, as many as the argument text holds; empty
// accepts every printable key.
MORVIK_TEXT(key_set);
MORVIK_TEXT(line_prompt);

// The most that string accepts: DOS's input buffer in result_buf of 132
// bytes needs the line, its carriage return and two bytes of counts.
constexpr std::int16_t line_max = 129;
constexpr std::int16_t line_default = 80;

void err(std::string_view s) { con_write(con_stream::err, s); }

// Shows the prompt and one blank; returns the screen column reached, taking
// the prompt as written at the start of a line.
std::size_t show_prompt(const text& prompt) {
  if (prompt.empty()) return 0;
  err(prompt.view());
  err(" ");
  return kbd_column_after(kbd_column_after(0, prompt.view()), " ");
}

}  // namespace

status fn_char(text& args) {
  if (!dos_service_available(dos_service::keyboard)) return fail_unavailable(args.view());
  key_prompt.clear();
  key_set.clear();
  std::int16_t seconds = 0;
  scan<"%[^,],%[^,],%d">(args, key_prompt, key_set, seconds);  // every field is optional

  // A negative number of seconds counts as the unsigned number it wraps to.
  const bool timed = seconds != 0;
  const std::int64_t deadline = dos_time() + static_cast<std::uint16_t>(seconds);
  // The shell learns of earlier stores before the wait: a run ended at the
  // prompt keeps them. Raw mode before the prompt: a key typed as soon as it
  // shows is not echoed.
  master_send();
  kbd_session session(kbd_mode::keys);
  show_prompt(key_prompt);

  int digit_shown = -1;
  for (;;) {
    if (timed) {
      const std::int64_t now = dos_time();
      if (now >= deadline) {
        err(" \n");
        return ok;
      }
      const std::int64_t left = deadline - now;
      if (left < 10 && left != digit_shown) {
        digit_shown = static_cast<int>(left);
        const char countdown[2] = {static_cast<char>('0' + left), '\b'};
        err(std::string_view(countdown, 2));
      }
      // Wake up when the next digit is due, or when a digit starts to be shown.
      const std::int64_t wake = left > 10 ? deadline - 9 : now + 1;
      if (!kbd_wait_key(wake)) continue;
    }
    const int key = kbd_read_key();
    if (key == key_ctrl_c || key == key_enter || key == key_escape || key == kbd_end_of_input) {
      err(" \n");
      return ok;
    }
    const char c = static_cast<char>(key);
    if (key < 32 || key > 126 || (!key_set.empty() && key_set.view().find(c) == std::string_view::npos)) {
      err("\a");
      continue;
    }
    const char shown[2] = {c, '\n'};
    err(std::string_view(shown, 2));
    result_buf.push_back(c);
    kbd_key_accepted();
    return ok;
  }
}

// A length above 129 is taken as 129, one below 0 as 0 (only Enter and Esc
// then have an effect).
status fn_string(text& args) {
  if (!dos_service_available(dos_service::keyboard)) return fail_unavailable(args.view());
  line_prompt.clear();
  std::int16_t length = line_default;
  scan<"%[^,],%d">(args, line_prompt, length);  // both fields are optional
  if (length > line_max) length = line_max;
  if (length < 0) length = 0;

  char line[line_max];
  std::size_t n = 0;
  master_send();  // earlier stores reach the shell before the wait
  {
    kbd_session session(kbd_mode::line);
    const std::size_t column = show_prompt(line_prompt);
    n = kbd_read_line(line, static_cast<std::size_t>(length), column);
  }
  err("\n");
  result_buf.assign(std::string_view(line, n));
  return ok;
}

}  // namespace morvik
