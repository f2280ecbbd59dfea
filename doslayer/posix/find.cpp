// What the directory search asks of a POSIX host. The attribute filter uses
// the host's entry type where it can, so entries that are excluded are never
// looked at; an entry that is delivered is examined once (fstatat).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "doslayer/find_host.h"
#include "doslayer/posix/hostfs.h"
#include "doslayer/posix/syscalls.h"

namespace morvik::hostfs {

namespace {
listing* held_listing = nullptr;  // pinned while a search walks it
}  // namespace

std::uint16_t search_open(std::string_view dir, bool entries, search_directory& d) {
  search_close(d);
  resolved r;
  std::uint16_t st = resolve(dir, r);
  if (st == dos_err_file_not_found) st = dos_err_path_not_found;
  if (st != 0) return st;
  struct stat dir_st;
  if (sys.stat(r.c_path(), &dir_st) != 0 || !S_ISDIR(dir_st.st_mode)) return dos_err_path_not_found;
  if (!entries) return 0;
  std::uint16_t err = dos_err_path_not_found;
  listing* l = list_directory(r.c_path(), err);
  if (l == nullptr) return err;
  int fd = sys.open(r.c_path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return dos_err_access_denied;
  pin(l);
  held_listing = l;
  d.list = l;
  d.handle = fd;
  d.at_root = r.at_root();
  d.facts = facts_of(dir_st, false);
  d.facts.attributes = dos_attr_directory;
  return 0;
}

bool search_facts(const search_directory& d, const dir_entry& e, std::uint8_t excluded, entry_facts& out) {
  std::string_view host = d.list->host_name(e);
  bool hidden = host[0] == '.';
  std::uint8_t known = hidden ? dos_attr_hidden : 0;
  switch (e.kind) {
    case DT_REG: break;
    case DT_DIR: known |= dos_attr_directory; break;
    case DT_LNK:
    case DT_UNKNOWN: break;  // only the target tells
    default: known |= dos_attr_system; break;
  }
  if ((known & excluded) != 0) return false;
  const char* name = host.data();  // NUL-terminated in the listing
  const int fd = static_cast<int>(d.handle);
  struct stat st;
  if (sys.fstatat(fd, name, &st, 0) != 0 && sys.fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;  // gone
  out = facts_of(st, hidden);
  return (out.attributes & excluded) == 0;
}

void search_close(search_directory& d) {
  if (held_listing != nullptr) unpin(held_listing);
  held_listing = nullptr;
  if (d.handle >= 0) sys.close(static_cast<int>(d.handle));
  d.handle = -1;
  d.list = nullptr;
}

}  // namespace morvik::hostfs
