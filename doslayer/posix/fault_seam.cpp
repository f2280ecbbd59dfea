// For tests only: the POSIX host's part of the fault seam. Its errors are
// errno values, a kill is SIGKILL, and the reads of files and the listings
// of directories, which the layer makes through its table of system calls
// (posix/syscalls.h), are struck there.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "doslayer/fault_seam_host.h"
#include "doslayer/posix/syscalls.h"

namespace morvik {

namespace {

using fault::verdict;

constexpr int max_fd = 1024;
fault_file kind_of_fd[max_fd];  // what each descriptor the layer opened names (any: not opened here)

fault_file kind_of(int fd) { return fd >= 0 && fd < max_fd ? kind_of_fd[fd] : fault_file::any; }

fault_file kind_of_name(const char* path, int flags) {
  if ((flags & O_DIRECTORY) != 0) return fault_file::directory;
  return std::string_view(path).ends_with(".journal") ? fault_file::journal : fault_file::file;
}

int refuse() {
  errno = static_cast<int>(host::fault_error_code(fault::error(), false));
  return -1;
}

// A transfer of `n` bytes under the verdict: the whole, half, or none.
template <typename Transfer>
ssize_t transfer(verdict v, std::size_t n, Transfer&& move) {
  if (v == verdict::fail) return refuse();
  if (v == verdict::pass || n < 2) return move(n);
  ssize_t done = move(n / 2);
  if (v == verdict::cut_and_kill) host::fault_kill();
  return done;
}

int faulty_open(const char* path, int flags, mode_t mode) {
  int fd = real_posix_calls.open(path, flags, mode);
  if (fd >= 0 && fd < max_fd) kind_of_fd[fd] = kind_of_name(path, flags);
  return fd;
}

int faulty_close(int fd) {
  if (fd >= 0 && fd < max_fd) kind_of_fd[fd] = fault_file::any;
  return real_posix_calls.close(fd);
}

ssize_t faulty_read(int fd, void* buf, size_t n) {
  return transfer(fault::judge(fault_call::read, kind_of(fd)), n, [&](size_t k) { return real_posix_calls.read(fd, buf, k); });
}

ssize_t faulty_write(int fd, const void* buf, size_t n) {
  return transfer(fault::judge(fault_call::write, kind_of(fd)), n, [&](size_t k) { return real_posix_calls.write(fd, buf, k); });
}

struct dirent* faulty_readdir(DIR* dir) {
  if (fault::judge(fault_call::readdir, fault_file::directory) == verdict::fail) {
    refuse();
    return nullptr;
  }
  return real_posix_calls.readdir(dir);
}

// The block file's calls are struck on its own table; these are the rest.
posix_calls faulty_table() {
  posix_calls t = real_posix_calls;
  t.open = faulty_open;
  t.close = faulty_close;
  t.read = faulty_read;
  t.write = faulty_write;
  t.readdir = faulty_readdir;
  return t;
}

}  // namespace

namespace host {

std::uint32_t fault_error_code(fault_error e, bool) {
  switch (e) {
    case fault_error::none: return 0;
    case fault_error::io_error: return EIO;
    case fault_error::no_space: return ENOSPC;
    case fault_error::interrupted: return EINTR;
    case fault_error::access_denied: return EACCES;
    case fault_error::lock_refused: return ENOLCK;
  }
  return EIO;
}

void fault_kill() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(fault_killed_status);
}

void fault_system_calls(bool on) {
  for (fault_file& k : kind_of_fd) k = fault_file::any;
  if (!on) {
    dos_test_use_posix_calls(nullptr);
    return;
  }
  static const posix_calls table = faulty_table();
  dos_test_use_posix_calls(&table);
}

}  // namespace host

}  // namespace morvik
