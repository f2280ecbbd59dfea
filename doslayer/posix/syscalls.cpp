/*
 * Puts the system calls that the layer makes on files and directories behind one table, `sys`,
 * which holds a copy of `real_posix_calls` until a test swaps it. Calls whose own signature fits
 * enter the table directly; the rest go through small wrappers. A wrapper reports failure as the
 * system does, with -1 and errno, so callers handle both kinds alike.
 */
#include "doslayer/posix/syscalls.h"

#include <fcntl.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace morvik {

namespace {

// The calls whose system declaration takes a variable argument list, or
// that some hosts lack, get a fixed signature.
int open_call(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int openat_call(int dir_fd, const char* path, int flags, mode_t mode) { return ::openat(dir_fd, path, flags, mode); }
int fcntl_call(int fd, int command, int arg) { return ::fcntl(fd, command, arg); }
// Apart from fcntl_call because the lock commands take a pointer as third argument; F_GETLK also
// writes its answer into `range`.
int lock_call(int fd, int command, struct flock* range) { return ::fcntl(fd, command, range); }
int birth_time_call(int fd, std::uint64_t& seconds, std::uint32_t& nanoseconds) {
#ifdef __linux__
  struct statx sx;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0) return -1;
  // statx can succeed without a birth time, so only the returned mask tells whether the field was
  // filled; without the bit, control falls to ENOSYS below.
  if ((sx.stx_mask & STATX_BTIME) != 0) {
    seconds = static_cast<std::uint64_t>(sx.stx_btime.tv_sec);
    nanoseconds = sx.stx_btime.tv_nsec;
    return 0;
  }
#else
  (void)fd, (void)seconds, (void)nanoseconds;
#endif
  errno = ENOSYS;
  return -1;
}
int generation_call(int fd, std::uint32_t& generation) {
#ifdef __linux__
  int g = 0;  // the file systems that keep one hand it over as an int
  if (::ioctl(fd, FS_IOC_GETVERSION, &g) != 0) return -1;
  generation = static_cast<std::uint32_t>(g);
  return 0;
#else
  (void)fd, (void)generation;
  errno = ENOSYS;
  return -1;
#endif
}
int fallocate_call(int fd, int mode, off_t at, off_t n) {
#ifdef __linux__
  return ::fallocate(fd, mode, at, n);
#else
  (void)fd, (void)mode, (void)at, (void)n;
  errno = ENOSYS;
  return -1;
#endif
}
int memfd_create_call(const char* name, unsigned flags) { return ::memfd_create(name, flags); }

}  // namespace

constexpr posix_calls real_posix_calls = {
    .open = open_call,
    .openat = openat_call,
    .close = ::close,
    .read = ::read,
    .write = ::write,
    .pread = ::pread,
    .pwrite = ::pwrite,
    .lseek = ::lseek,
    .fsync = ::fsync,
    .lock = lock_call,
    .fcntl = fcntl_call,
    .fstat = ::fstat,
    .birth_time = birth_time_call,
    .generation = generation_call,
    .fstatat = ::fstatat,
    .stat = ::stat,
    .lstat = ::lstat,
    .statvfs = ::statvfs,
    .unlink = ::unlink,
    .ftruncate = ::ftruncate,
    .fallocate = fallocate_call,
    .memfd_create = memfd_create_call,
    .readlink = ::readlink,
    .realpath = ::realpath,
    .opendir = ::opendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
};

constinit posix_calls sys = real_posix_calls;

// Copies the table, so later changes to `*table` have no effect. Every member must be set, since a
// null one would be called as it is.
void dos_test_use_posix_calls(const posix_calls* table) { sys = table != nullptr ? *table : real_posix_calls; }

}  // namespace morvik
