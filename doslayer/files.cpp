// The file functions that are the same on every host: names resolved by the
// one DOS name resolution, then opened or examined by the host
// (files_host.h).
#include <cstring>

#include "doslayer/file_stream.h"
#include "doslayer/files.h"
#include "doslayer/files_host.h"
#include "doslayer/fs_calls.h"
#include "doslayer/listing.h"
#include "doslayer/process_host.h"
#include "doslayer/resolve.h"

namespace morvik {

namespace {

// Opens a host file into a free slot of the streams.
std::uint16_t open_into_slot(const char* path, dos_mode mode, bool create, dos_file& f) {
  // The slot is looked up before the host is asked, so a full table returns 4 with no handle to
  // close and no file created. It is only marked used by attach, after the open has succeeded.
  const int slot = file_stream::free_slot();
  if (slot < 0) return dos_err_too_many_open;
  std::intptr_t handle = -1;
  bool created = false;
  if (std::uint16_t st = host_fs.open_file(path, mode, create, handle, created); st != 0) return st;
  // A newly created file adds a directory entry, which listings read earlier would lack.
  if (created) dosfs::forget_listings();
  file_stream::attach(slot, handle, mode, f);
  return 0;
}

// The entry that DOS's search would find for a name without wildcards
// (attribute mask 37h: every kind).
bool find_entry(std::string_view name, dosfs::entry_facts& facts) {
  const auto [dir, last] = dos_split_last(name);
  if (last.empty()) return false;
  dosfs::resolved r;
  if (last == "." || last == "..") {
    // Every directory but a root holds these two entries, dated as itself.
    if (dosfs::resolve(dir, r) != 0 || r.at_root() || !host_fs.path_facts(r, false, facts) ||
        (facts.attributes & dos_attr_directory) == 0)
      return false;
    // The facts fetched are those of the directory holding the entry. Its write time is kept,
    // while its size and its other attribute bits are replaced.
    facts.size = 0;
    facts.attributes = dos_attr_directory;
    return true;
  }
  return dosfs::resolve(name, r) == 0 && host_fs.path_facts(r, true, facts);
}

}  // namespace

std::uint16_t dos_open(std::string_view name, dos_mode mode, dos_file& f) {
  // Cleared first, so every failing return leaves f not open, and dos_close on it does nothing.
  f.slot = -1;
  dosfs::resolved r;
  std::uint16_t st = dosfs::resolve(name, r);
  const bool append = mode == dos_mode::append_text;
  bool create = false;
  // Only a missing file opened for append goes on past a failed resolution; a missing file opened
  // for reading returns its status 2 below.
  if (append && st == dos_err_file_not_found) {
    if (!r.creatable) return dos_err_path_not_found;
    create = true;
  } else if (st != 0) {
    return st;
  }
  return open_into_slot(r.c_path(), mode, create, f);
}

std::uint16_t dos_open_host(std::string_view host_path, dos_mode mode, dos_file& f) {
  f.slot = -1;
  host_path_text path(host_path);
  if (path.overflowed()) return dos_err_path_not_found;  // longer than the host takes
  if (path.empty()) return dos_err_file_not_found;
  // No resolution has run here, so append always asks for creation, and the host reports through
  // `created` whether a file was really made.
  return open_into_slot(path.c_str(), mode, mode == dos_mode::append_text, f);
}

std::uint16_t dos_open_program_data(std::string_view name, dos_mode mode, dos_file& f) {
  f.slot = -1;
  host_path_text path;
  if (dos_program_file(path) != 0) return dos_err_file_not_found;
  const host::data_places& places = host::process_data_places();
  const std::size_t sep = path.view().find_last_of(places.separators);
  if (sep == std::string_view::npos) return dos_err_file_not_found;
  std::uint16_t st = dos_err_file_not_found;
  // Any failure moves on to the next folder, not just a missing file, and the status returned is
  // that of the last one tried. With no folders it stays 2.
  for (std::size_t i = 0; i < places.count; ++i) {
    // Drops what the previous round appended. For /opt/bin/morvik, sep is 8, so 9 characters stay:
    // /opt/bin/, and ../share/morvik/ and the name follow.
    path.truncate(sep + 1);  // the program's folder, with its separator
    path.append(places.folders[i]);
    path.append(name);
    st = path.overflowed() ? dos_err_file_not_found : dos_open_host(path.view(), mode, f);
    if (st == 0) return 0;
  }
  return st;
}

std::uint16_t dos_file_status(std::string_view name, dos_file_info& info) {
  name = dosfs::up_to_nul(name);
  if (dos_has_wildcard(name)) return dos_err_file_not_found;
  dosfs::entry_facts facts;
  if (find_entry(name, facts)) {
    info.size = facts.size;
    info.written = facts.written;
    info.attributes = facts.attributes;
    return 0;
  }
  if (name.find_first_of("./\\") != std::string_view::npos && dos_probe_directory(name) == 0) {
    info.size = 0;
    info.written = dos_datetime{};
    info.attributes = dos_attr_directory;
    return 0;
  }
  dosfs::resolved r;
  std::uint16_t st = dosfs::resolve(name, r);
  // Resolving again serves only to choose the error: its own status if it fails, else 2 for a name
  // that resolves but has no entry.
  return st != 0 ? st : dos_err_file_not_found;
}

std::uint16_t dos_get_attributes(std::string_view name, std::uint8_t& attributes) {
  dosfs::resolved r;
  if (name.empty() || name[0] == '\0') return dos_err_file_not_found;
  std::uint16_t status = dosfs::resolve(name, r);
  if (status != 0) return status;
  dosfs::entry_facts facts;
  if (!host_fs.path_facts(r, true, facts)) return dos_err_file_not_found;
  attributes = facts.attributes;
  return 0;
}

std::uint16_t dos_probe_directory(std::string_view name) {
  if (name.empty() || name[0] == '\0' || dos_has_wildcard(name)) return dos_err_path_not_found;
  dosfs::resolved r;
  std::uint16_t status = dosfs::resolve(name, r);
  // A missing drive keeps its own status 15; every other failure, a plain file included, becomes
  // 3.
  if (status == dos_err_invalid_drive) return status;
  dosfs::entry_facts facts;
  if (status != 0 || !host_fs.path_facts(r, false, facts) || (facts.attributes & dos_attr_directory) == 0)
    return dos_err_path_not_found;
  return 0;
}

std::uint16_t dos_resolve_exec(std::string_view name, host_path_text& path) {
  // Emptied before anything can fail, so a caller never finds an old path beside an error status.
  path.clear();
  dosfs::resolved r;
  std::uint16_t status = dosfs::resolve(name, r);
  if (status != 0) return status;
  dosfs::entry_facts facts;
  if (!host_fs.path_facts(r, false, facts)) return dos_err_file_not_found;
  if ((facts.attributes & dos_attr_directory) != 0) return dos_err_access_denied;
  path.assign(r.c_path());
  return 0;
}

}  // namespace morvik
