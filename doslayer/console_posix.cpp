/*
 * Gathers standard output in a buffer and sends error text straight to descriptor 2, emptying the
 * buffer first.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "doslayer/console.h"
#include "doslayer/io_posix.h"

namespace morvik {

namespace {

char out_buf[4096];
std::size_t out_len = 0;

}  // namespace

void con_flush() {
  if (out_len == 0) return;  // nothing written: its page stays untouched
  posix_io::write_all(1, out_buf, out_len);
  out_len = 0;
}

void con_write(con_stream stream, std::string_view s) {
  if (stream == con_stream::err) {
    con_flush();
    posix_io::write_all(2, s.data(), s.size());
    return;
  }
  // With 4000 bytes held, a 200-byte text flushes them and is then buffered itself; one over 4096
  // bytes bypasses the buffer.
  if (s.size() > sizeof out_buf - out_len) {
    con_flush();
    if (s.size() > sizeof out_buf) {
      posix_io::write_all(1, s.data(), s.size());
      return;
    }
  }
  std::memcpy(out_buf + out_len, s.data(), s.size());
  out_len += s.size();
}

}  // namespace morvik
