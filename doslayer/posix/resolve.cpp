// The one DOS name resolution on a POSIX host (resolve.h has its phases):
// every file name the program is given becomes a host path here, and nowhere
// else. Each component is first tried as written (no directory is read when
// the host has that exact name); only on a miss is the directory listed, and
// the component matched against the DOS names there (short names included),
// then against the host names without regard to case.
#include <dirent.h>
#include <sys/stat.h>

#include "doslayer/posix/hostfs.h"
#include "doslayer/posix/syscalls.h"
#include "doslayer/resolve.h"

namespace morvik::hostfs {

namespace {

bool is_directory(const char* path) {
  struct stat st;
  return sys.stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::uint16_t find_pieces(const piece_list& list, bool names_directory, resolved& out) {
  const std::size_t n = list.n;
  for (std::size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    std::string_view comp = list.pieces[i].text;
    std::size_t parent_len = out.path.size();
    out.path.push_back('/');
    out.path.append(comp);
    if (out.path.overflowed()) return dos_err_path_not_found;
    if (list.pieces[i].host) continue;
    if (dos_has_wildcard(comp)) return last && !names_directory ? dos_err_file_not_found : dos_err_path_not_found;

    struct stat st;
    if (sys.stat(out.path.c_str(), &st) == 0) {
      if (!last && !S_ISDIR(st.st_mode)) return dos_err_path_not_found;
      continue;
    }
    if (last && sys.lstat(out.path.c_str(), &st) == 0) continue;  // a link that leads nowhere

    // Not there as written: look the name up in the directory's listing.
    out.path.truncate(parent_len);
    host_path_text parent(out.path.empty() ? std::string_view("/") : out.path.view());
    std::uint16_t err = 0;
    const listing* l = list_directory(parent.c_str(), err);
    if (l == nullptr) return dos_err_path_not_found;
    const dir_entry* e = match_in_listing(*l, comp);
    out.path.push_back('/');
    if (e == nullptr) {
      out.path.append(comp);
      if (!last || names_directory) return dos_err_path_not_found;
      out.creatable = creatable_name(comp);
      return dos_err_file_not_found;
    }
    out.path.append(l->host_name(*e));
    if (out.path.overflowed()) return dos_err_path_not_found;
    if (!last && e->kind != DT_DIR && !is_directory(out.path.c_str())) return dos_err_path_not_found;
  }
  // A current directory that has gone away is no directory either.
  if (n > 0 && list.pieces[n - 1].host && !is_directory(out.path.c_str())) return dos_err_path_not_found;
  if (names_directory && !is_directory(out.c_path())) return dos_err_path_not_found;
  return 0;
}

}  // namespace morvik::hostfs
