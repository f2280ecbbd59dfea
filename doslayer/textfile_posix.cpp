/*
 * Turns a file's bytes into text lines in three layers: raw_char refills the buffer, text_char
 * applies the carriage return and Ctrl-Z rules, and text_file_read_line gathers characters. All
 * state lives in the text_file, so a file must be opened before it is read.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "doslayer/textfile.h"

namespace morvik {

namespace {

constexpr int ctrl_z = 0x1A;

int raw_char(text_file& f) {
  if (f.pos == f.len) {
    if (f.ended) return -1;
    ssize_t r;
    do {
      r = ::read(f.fd, f.buf, sizeof f.buf);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) {
      f.ended = true;
      return -1;
    }
    f.pos = 0;
    f.len = static_cast<std::size_t>(r);
  }
  return static_cast<unsigned char>(f.buf[f.pos++]);
}

// One character as the text-mode stream delivers it, or -1 at the end.
int text_char(text_file& f) {
  int c;
  if (f.held >= 0) {
    c = f.held;
    f.held = -1;
  } else {
    c = raw_char(f);
  }
  if (c == ctrl_z) {
    // Dropping the buffered rest makes raw_char return -1 from now on without another read.
    f.ended = true;
    f.pos = f.len;
    return -1;
  }
  if (c == '\r') {
    int next = raw_char(f);
    if (next == '\n') return '\n';
    // "\r\r\n" comes out as "\r\n": the second return is held and then meets its line feed. At the
    // end of the file `next` is -1, which leaves nothing held.
    f.held = next;
  }
  return c;
}

}  // namespace

bool text_file_open(std::string_view dos_name, text_file& f) {
  char name[4096];
  if (dos_name.size() >= sizeof name) return false;
  for (std::size_t i = 0; i < dos_name.size(); ++i) name[i] = dos_name[i];
  name[dos_name.size()] = '\0';
  f = text_file{};
  do {
    f.fd = ::open(name, O_RDONLY | O_CLOEXEC);
  } while (f.fd < 0 && errno == EINTR);
  return f.fd >= 0;
}

bool text_file_read_line(text_file& f, text_base& line) {
  line.clear();
  std::size_t n = 0;
  bool nul = false;
  while (n < line.capacity()) {
    int c = text_char(f);
    if (c < 0) break;
    // Characters from a NUL on still count, so a line that starts with one returns true with empty
    // text.
    ++n;
    if (c == '\0') nul = true;
    if (!nul) line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return n > 0;
}

void text_file_close(text_file& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
}

}  // namespace morvik
