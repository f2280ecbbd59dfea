// What the DOS name resolution asks of a POSIX host (resolve_host.h): names
// joined with '/', every name but a separator one the host can hold, and
// what stat (or, for a link that leads nowhere, lstat) says of a path.
#include <sys/stat.h>

#include "doslayer/posix/syscalls.h"
#include "doslayer/resolve_host.h"

namespace morvik::host {

const char path_separator = '/';

bool holds_name(std::string_view) { return true; }

path_kind kind_at(const host_path_text& path, bool dangling) {
  const char* p = path.empty() ? "/" : path.c_str();
  struct stat st;
  if (sys.stat(p, &st) == 0) return S_ISDIR(st.st_mode) ? path_kind::directory : path_kind::other;
  if (dangling && sys.lstat(p, &st) == 0) return path_kind::other;
  return path_kind::missing;
}

}  // namespace morvik::host
