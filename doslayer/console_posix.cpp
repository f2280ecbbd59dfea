#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "doslayer/console.h"

namespace morvik {

namespace {

char out_buf[4096];
std::size_t out_len = 0;

void write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere left to report it
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

}  // namespace

void con_flush() {
  if (out_len > 0) write_all(1, out_buf, out_len);
  out_len = 0;
}

void con_write(con_stream stream, std::string_view s) {
  if (stream == con_stream::err) {
    con_flush();
    write_all(2, s.data(), s.size());
    return;
  }
  if (s.size() > sizeof out_buf - out_len) {
    con_flush();
    if (s.size() > sizeof out_buf) {
      write_all(1, s.data(), s.size());
      return;
    }
  }
  std::memcpy(out_buf + out_len, s.data(), s.size());
  out_len += s.size();
}

}  // namespace morvik
