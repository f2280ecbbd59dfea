// What the directory search asks of a Win32 host: the listing's one search
// of the directory already holds every entry's attributes, size and time of
// last write, so no entry is looked at again.
#include <windows.h>

#include "doslayer/find_host.h"
#include "doslayer/win32/hostfs.h"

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
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!host_attributes(r.path.view(), data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return dos_err_path_not_found;
  if (!entries) return 0;
  std::uint16_t err = dos_err_path_not_found;
  listing* l = list_directory(r.path.view(), err);
  if (l == nullptr) return err;
  pin(l);
  held_listing = l;
  d.list = l;
  d.at_root = r.at_root();
  d.facts = facts_of(data.dwFileAttributes, 0, data.ftLastWriteTime);
  d.facts.attributes = dos_attr_directory;
  return 0;
}

bool search_facts(const search_directory& d, const dir_entry& e, std::uint8_t excluded, entry_facts& out) {
  if ((e.kind & excluded) != 0) return false;
  const listing::extra& x = static_cast<const listing*>(d.list)->facts[e.read_index];
  out = facts_of(e.kind, x.size, x.written);
  return true;
}

void search_close(search_directory& d) {
  if (held_listing != nullptr) unpin(held_listing);
  held_listing = nullptr;
  d.list = nullptr;
}

}  // namespace morvik::hostfs
