/*
 * Creates and writes host files through descriptors: the handle that create fills serves the
 * writes and the close, and a failure leaves its reason in errno.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "doslayer/host_file.h"
#include "doslayer/posix/io.h"

namespace morvik {

bool host_file_create(const char* path, host_file& f) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // A failed open stores -1, the same value that closing leaves.
  f.handle = fd;
  return fd >= 0;
}

bool host_file_write(host_file f, const void* data, std::size_t n) {
  return posix_io::write_all(static_cast<int>(f.handle), data, n);
}

bool host_file_write_at(host_file f, const void* data, std::size_t n, std::uint64_t offset) {
  return posix_io::pwrite_all(static_cast<int>(f.handle), data, n, static_cast<off_t>(offset));
}

void host_file_close(host_file& f) {
  if (f.is_open()) ::close(static_cast<int>(f.handle));
  f.handle = -1;
}

// Ask before closing the file, since close may overwrite errno.
const char* host_error_text() { return std::strerror(errno); }

}  // namespace morvik
