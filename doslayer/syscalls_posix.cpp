/*
 * Supplies the function table behind the layer's file calls and the means to swap it.
 * real_syscalls is the constant master and sys the writable copy that calls go through;
 * dos_test_use_syscalls overwrites sys as a whole, from a test's table or from the master.
 */
#include "doslayer/syscalls_posix.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace morvik {

namespace {

// The calls whose system declaration takes a variable argument list, or
// that some hosts lack, get a fixed signature.
int open_call(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int openat_call(int dir_fd, const char* path, int flags, mode_t mode) { return ::openat(dir_fd, path, flags, mode); }
// The fixed int argument limits this to commands that take an int or nothing; one that takes a
// pointer, such as F_SETLK, does not fit.
int fcntl_call(int fd, int command, int arg) { return ::fcntl(fd, command, arg); }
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

// The header's extern declaration gives this external linkage, which constexpr alone would not.
constexpr syscall_table real_syscalls = {
    .open = open_call,
    .openat = openat_call,
    .close = ::close,
    .read = ::read,
    .write = ::write,
    .pread = ::pread,
    .pwrite = ::pwrite,
    .lseek = ::lseek,
    .fsync = ::fsync,
    .flock = ::flock,
    .fcntl = fcntl_call,
    .fstat = ::fstat,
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

constinit syscall_table sys = real_syscalls;

// The table is copied, so later changes to `*table` have no effect, and it must have every pointer
// filled that will be called.
void dos_test_use_syscalls(const syscall_table* table) { sys = table != nullptr ? *table : real_syscalls; }

}  // namespace morvik
