// What the directory search asks of a POSIX host (find_host.h): the search
// keeps its directory open, and an entry that is delivered is examined once,
// through it (fstatat).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "doslayer/find_host.h"
#include "doslayer/posix/fs.h"
#include "doslayer/posix/syscalls.h"

namespace morvik::host {

std::uint16_t hold_directory(const dosfs::resolved& dir, std::intptr_t& handle) {
  int fd = sys.open(dir.c_path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return dos_err_access_denied;
  handle = fd;
  return 0;
}

void release_directory(std::intptr_t& handle) {
  if (handle >= 0) sys.close(static_cast<int>(handle));
  handle = -1;
}

bool entry_facts(std::intptr_t handle, const dosfs::listing& l, const dosfs::dir_entry& e, std::uint8_t excluded,
                 dosfs::entry_facts& out) {
  const char* name = l.host_name(e).data();  // NUL-terminated in the listing
  const int fd = static_cast<int>(handle);
  struct stat st;
  if (sys.fstatat(fd, name, &st, 0) != 0 && sys.fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;  // gone
  out = posix_fs::facts_of(st, name[0] == '.');
  return (out.attributes & excluded) == 0;
}

}  // namespace morvik::host
