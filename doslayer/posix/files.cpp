// Files on a POSIX host (files_host.h): opening them for the layer's
// streams, without waiting for the other end of a FIFO, moving their bytes,
// and their facts.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "doslayer/files.h"
#include "doslayer/files_host.h"
#include "doslayer/posix/fs.h"
#include "doslayer/posix/io.h"
#include "doslayer/posix/syscalls.h"

namespace morvik {

namespace posix_fs {

dos_datetime local_datetime(std::int64_t s) {
  // The offset from UTC is the same all through a quarter of an hour (zones
  // change it only at such instants), so one host conversion serves a run of
  // entries written close together.
  static std::int64_t last_bucket = INT64_MIN;
  static long last_offset = 0;
  std::int64_t bucket = s >= 0 ? s / 900 : -((-s + 899) / 900);
  if (bucket != last_bucket) {
    time_t tt = static_cast<time_t>(s);
    struct tm tm;
    if (localtime_r(&tt, &tm) == nullptr) return dos_datetime{};
    last_offset = tm.tm_gmtoff;
    last_bucket = bucket;
  }
  return dos_datetime_from_local(s + last_offset);
}

bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

dosfs::entry_facts facts_of(const struct stat& st, bool hidden) {
  dosfs::entry_facts f;
  if (S_ISDIR(st.st_mode)) {
    f.attributes = dos_attr_directory;
  } else if (S_ISREG(st.st_mode)) {
    f.attributes = dos_attr_archive;
    f.size = static_cast<std::uint64_t>(st.st_size);
  } else {
    f.attributes = dos_attr_system;
  }
  if (read_only(st)) f.attributes |= dos_attr_readonly;
  if (hidden) f.attributes |= dos_attr_hidden;
  f.written = local_datetime(st.st_mtim.tv_sec);
  return f;
}

}  // namespace posix_fs

namespace {

std::uint16_t error_of_errno(int e) {
  switch (e) {
    case ENOENT: return dos_err_file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos_err_path_not_found;
    case EMFILE:
    case ENFILE: return dos_err_too_many_open;
    default: return dos_err_access_denied;
  }
}

bool hidden_host_name(std::string_view path) {
  std::size_t s = path.rfind('/');
  std::string_view n = s == std::string_view::npos ? path : path.substr(s + 1);
  return !n.empty() && n[0] == '.';
}

// Opens a host path without waiting for the other end of a FIFO (or for a
// device to become ready): a FIFO without a writer opens for reading and then
// reads as empty, one without a reader does not open for writing (ENXIO).
// Anything but a regular file (which never waits) is then made to wait as
// usual, so a pipe that has a writer gives all its data. The descriptor and
// what fstat says of it, or -1 with errno.
int open_without_waiting(const char* path, int flags, struct stat& info) {
  int fd = sys.open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  if (sys.fstat(fd, &info) != 0 || (!S_ISREG(info.st_mode) && sys.fcntl(fd, F_SETFL, flags) != 0)) {
    const int e = errno;
    sys.close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// How a file was opened for appending.
struct append_open {
  bool created = false;   // made by this open
  bool readable = false;  // its last byte can be read
};

// Opens for appending ("at"). A name to be created is created exclusively,
// so that a new file is told from one that was there. An existing regular
// file is opened for reading too, to see its last byte (a FIFO is not: it
// would count as its own reader); one this user may write but not read is
// opened for writing only.
int open_for_append(const char* path, bool create, struct stat& info, append_open& how) {
  constexpr int append_flags = O_APPEND | O_CREAT;
  if (create) {
    int fd = open_without_waiting(path, O_WRONLY | append_flags | O_EXCL, info);
    if (fd >= 0 || errno != EEXIST) {
      how.created = fd >= 0;
      return fd;
    }
  }
  struct stat st;
  if (sys.stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
    int fd = open_without_waiting(path, O_RDWR | append_flags, info);
    how.readable = fd >= 0;
    if (fd >= 0 || errno != EACCES) return fd;
  }
  return open_without_waiting(path, O_WRONLY | append_flags, info);
}

// What DOS does before it appends to a file that was there: a file whose
// attribute shows read-only is refused, whoever runs the program, and in
// text mode a Ctrl-Z that ends the file is removed, so the lines appended
// are not hidden behind it. False to refuse the file.
bool prepare_append(int fd, const struct stat& info, const append_open& how) {
  if (how.created) return true;
  if (posix_fs::read_only(info)) return false;
  if (!how.readable) return true;
  if (!S_ISREG(info.st_mode)) return false;  // no longer the regular file it was a moment ago
  if (info.st_size <= 0) return true;
  const off_t last = info.st_size - 1;
  unsigned char c = 0;
  if (sys.pread(fd, &c, 1, last) != 1 || c != 0x1A) return true;
  return sys.ftruncate(fd, last) == 0;
}

}  // namespace

namespace host {

std::uint16_t open_file(const char* path, dos_mode mode, bool create, std::intptr_t& handle, bool& created) {
  const bool append = mode == dos_mode::append_text;
  struct stat info;
  append_open how;
  int fd = append ? open_for_append(path, create, info, how) : open_without_waiting(path, O_RDONLY, info);
  if (fd < 0) return error_of_errno(errno);
  created = how.created;
  if (S_ISDIR(info.st_mode) || (append && !prepare_append(fd, info, how))) {
    sys.close(fd);
    return dos_err_access_denied;
  }
  handle = fd;
  return 0;
}

bool path_facts(const dosfs::resolved& r, bool dangling, dosfs::entry_facts& out) {
  struct stat st;
  if (sys.stat(r.c_path(), &st) != 0 && (!dangling || sys.lstat(r.c_path(), &st) != 0)) return false;
  out = posix_fs::facts_of(st, !r.at_root() && hidden_host_name(r.path.view()));
  return true;
}

long long file_read(std::intptr_t handle, void* buf, std::size_t n) {
  ssize_t r;
  do r = sys.read(static_cast<int>(handle), buf, n);
  while (r < 0 && errno == EINTR);
  return r;
}

bool file_write(std::intptr_t handle, const void* data, std::size_t n) {
  return posix_io::write_all(static_cast<int>(handle), data, n);
}

seek_result file_seek(std::intptr_t handle, std::uint32_t offset) {
  if (sys.lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET) >= 0) return seek_result::done;
  return errno == ESPIPE ? seek_result::cannot_seek : seek_result::failed;
}

bool file_size(std::intptr_t handle, std::uint64_t& size) {
  struct stat st;
  if (sys.fstat(static_cast<int>(handle), &st) != 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool file_close(std::intptr_t handle) { return sys.close(static_cast<int>(handle)) == 0; }

}  // namespace host

}  // namespace morvik
