// The console streams on every host: the standard output's buffer, the
// order of the two streams, a message line in one piece and the output that
// could not be written.
#include <cstring>

#include "base/sizes.h"
#include "doslayer/console.h"
#include "doslayer/console_host.h"

namespace morvik {

namespace {

MORVIK_UNZEROED char out_buf[4096];
std::size_t out_len = 0;
// The first error of each stream's writes (0: none yet). A stream that
// failed is written no more: the rest of its output would come after a gap.
int out_error = 0;
int err_error = 0;

int (*error_stream_of_test)(const char* data, std::size_t n) = nullptr;

// What the host said of each stream: -1 not asked yet, else 0 or 1.
signed char terminal_known[2] = {-1, -1};

void write_out(const char* data, std::size_t n) {
  if (out_error == 0) out_error = host::console_write(con_stream::out, data, n);
}

}  // namespace

void con_flush() {
  if (out_len == 0) return;  // nothing written: its page stays untouched
  write_out(out_buf, out_len);
  out_len = 0;
}

void con_write(con_stream stream, std::string_view s) {
  if (stream == con_stream::err) {
    con_flush();
    if (err_error == 0 && !s.empty())
      err_error = error_stream_of_test != nullptr ? error_stream_of_test(s.data(), s.size())
                                                  : host::console_write(con_stream::err, s.data(), s.size());
    return;
  }
  if (s.size() > sizeof out_buf - out_len) {
    con_flush();
    if (s.size() > sizeof out_buf) {
      write_out(s.data(), s.size());
      return;
    }
  }
  std::memcpy(out_buf + out_len, s.data(), s.size());
  out_len += s.size();
}

bool con_is_terminal(con_stream stream) {
  signed char& known = terminal_known[stream == con_stream::out ? 0 : 1];
  if (known < 0) known = host::console_is_terminal(stream) ? 1 : 0;
  return known == 1;
}

void con_say(std::initializer_list<std::string_view> parts) {
  char line[1024];
  std::size_t n = 0;
  for (std::string_view s : parts) {
    if (s.empty()) continue;
    // A piece that does not fit sends the gathered text first, which keeps the order; one longer
    // than 1024 bytes then goes out directly.
    if (s.size() > sizeof line - n) {
      con_write(con_stream::err, std::string_view(line, n));
      n = 0;
      if (s.size() > sizeof line) {
        con_write(con_stream::err, s);
        continue;
      }
    }
    std::memcpy(line + n, s.data(), s.size());
    n += s.size();
  }
  // Even with nothing gathered, this flushes the standard output.
  con_write(con_stream::err, std::string_view(line, n));
}

int con_finish(int code) {
  con_flush();
  if (out_error == 0 && err_error == 0) return code;
  if (err_error == 0) {
    con_say({"morvik: the standard output could not be written (", host::console_error_text(out_error), ")\n"});
  }
  return 255;
}

void con_forget_errors() {
  out_error = 0;
  err_error = 0;
}

void dos_test_use_error_stream(int (*write)(const char* data, std::size_t n)) { error_stream_of_test = write; }

}  // namespace morvik
