// Directory listings on a POSIX host (dirlist_host.h): the host keeps no
// short names, so every one is generated, and its read tells only an
// entry's type. A directory's stamp is its device, inode and modification
// time; it is settled when that time lies more than a few seconds before
// now.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>

#include "doslayer/dirlist_host.h"
#include "doslayer/posix/syscalls.h"

namespace morvik::host {

namespace {

const char* c_path(const host_path_text& dir) { return dir.empty() ? "/" : dir.c_str(); }

// The attribute bits an entry's type tells: a link (or an unknown type)
// only its target tells.
std::uint8_t kind_of(const char* name, unsigned char type) {
  std::uint8_t kind = name[0] == '.' ? dos_attr_hidden : 0;
  switch (type) {
    case DT_REG:
    case DT_LNK:
    case DT_UNKNOWN: break;
    case DT_DIR: kind |= dos_attr_directory; break;
    default: kind |= dos_attr_system; break;
  }
  return kind;
}

}  // namespace

std::uint16_t directory_stamp(const host_path_text& dir, dosfs::dir_stamp& out) {
  struct stat st;
  if (sys.stat(c_path(dir), &st) != 0 || !S_ISDIR(st.st_mode))
    return errno == EACCES ? dos_err_access_denied : dos_err_path_not_found;
  out.v[0] = static_cast<std::uint64_t>(st.st_dev);
  out.v[1] = static_cast<std::uint64_t>(st.st_ino);
  out.v[2] = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  out.settled = st.st_mtim.tv_sec + 3 < time(nullptr);
  return 0;
}

std::uint16_t read_directory(const host_path_text& dir, dosfs::listing& l) {
  DIR* d = sys.opendir(c_path(dir));
  if (d == nullptr) return errno == EACCES ? dos_err_access_denied : dos_err_path_not_found;
  // The end of the directory and a failing read both end the walk; only
  // the failure sets errno.
  for (;;) {
    errno = 0;
    dirent* de = sys.readdir(d);
    if (de == nullptr) break;
    const char* n = de->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    l.add(n, kind_of(n, de->d_type));
  }
  int read_errno = errno;
  sys.closedir(d);
  return read_errno != 0 ? dos_err_access_denied : 0;
}

}  // namespace morvik::host
