// The system calls by which the POSIX layer reaches files, the block file
// and directory listings, as one table of pointers: the system's own calls
// by default. A test puts a table of its own in place to make one call fail
// at a chosen moment (a read of a file that fails part way, a listing cut
// short), which no kill of the process can reach, or to take from the host
// what it may lack (a file's birth time). The block file's faults are made
// on its own table (doslayer/blockfile_host.h).
//
// The table is filled when the program is loaded (constant initialisation):
// there is no start-up work, and a call costs one indirect call.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstdint>

namespace morvik {

struct posix_calls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int dir_fd, const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buf, size_t n);
  ssize_t (*write)(int fd, const void* buf, size_t n);
  ssize_t (*pread)(int fd, void* buf, size_t n, off_t at);
  ssize_t (*pwrite)(int fd, const void* buf, size_t n, off_t at);
  off_t (*lseek)(int fd, off_t at, int whence);
  int (*fsync)(int fd);
  int (*lock)(int fd, int command, struct flock* range);  // fcntl's record locks
  int (*fcntl)(int fd, int command, int arg);
  int (*fstat)(int fd, struct stat* st);
  // What tells one file from another that was given the same number later:
  // its birth time (seconds, nanoseconds), or its generation. Each fails
  // with ENOSYS where the host or its file system keeps none.
  int (*birth_time)(int fd, std::uint64_t& seconds, std::uint32_t& nanoseconds);
  int (*generation)(int fd, std::uint32_t& generation);
  int (*fstatat)(int dir_fd, const char* path, struct stat* st, int flags);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  int (*statvfs)(const char* path, struct statvfs* st);
  int (*unlink)(const char* path);
  int (*ftruncate)(int fd, off_t size);
  int (*fallocate)(int fd, int mode, off_t at, off_t n);  // fails with ENOSYS where the host has none
  int (*memfd_create)(const char* name, unsigned flags);
  ssize_t (*readlink)(const char* path, char* buf, size_t n);
  char* (*realpath)(const char* path, char* resolved);
  DIR* (*opendir)(const char* path);
  struct dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
};

// What the layer calls.
extern posix_calls sys;
// The system's own calls, which a test's table falls back on.
extern const posix_calls real_posix_calls;

// Test seam: the layer calls through `table` from now on; nullptr puts the
// system's own calls back.
void dos_test_use_posix_calls(const posix_calls* table);

}  // namespace morvik
