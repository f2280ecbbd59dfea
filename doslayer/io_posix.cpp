/*
 * Transfers whole buffers over POSIX descriptors, looping because one call may move fewer bytes
 * than asked.
 */
#include "doslayer/io_posix.h"

#include <unistd.h>

#include <cerrno>

namespace morvik::posix_io {

bool write_all(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    // Interrupted before any byte moved, so the same call is repeated.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool pwrite_all(int fd, const void* data, std::size_t n, off_t at) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    // pwrite leaves the descriptor's own offset alone, so the position advances here.
    at += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool pread_all(int fd, void* data, std::size_t n, off_t at) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t r = ::pread(fd, p, n, at);
    if (r < 0 && errno == EINTR) continue;
    // End of file counts as failure: with 10 bytes wanted and 6 left, the second pass reads 0.
    if (r <= 0) return false;
    p += r;
    at += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

}  // namespace morvik::posix_io
