// The file functions that are the same on every host: names resolved by the
// one DOS name resolution, then opened or examined by the host
// (files_host.h).
#include <cstring>

#include "doslayer/files.h"
#include "doslayer/files_host.h"
#include "doslayer/resolve.h"

namespace morvik {

namespace {

// The entry that DOS's search would find for a name without wildcards
// (attribute mask 37h: every kind).
bool find_entry(std::string_view name, hostfs::entry_facts& facts) {
  const auto [dir, last] = dos_split_last(name);
  // Without a last part there is no entry to search for; dos_file_status can still reach such a
  // name through the directory probe.
  if (last.empty()) return false;
  hostfs::resolved r;
  if (last == "." || last == "..") {
    // Every directory but a root holds these two entries, dated as itself.
    if (hostfs::resolve(dir, r) != 0 || r.at_root() || !hostfs::path_facts(r, false, facts) ||
        (facts.attributes & dos_attr_directory) == 0)
      return false;
    // Only size and attributes are replaced; the date stays that of the directory found by
    // path_facts.
    facts.size = 0;
    facts.attributes = dos_attr_directory;
    return true;
  }
  return hostfs::resolve(name, r) == 0 && hostfs::path_facts(r, true, facts);
}

}  // namespace

std::uint16_t dos_open(std::string_view name, dos_mode mode, dos_file& f) {
  f.slot = -1;
  hostfs::resolved r;
  std::uint16_t st = hostfs::resolve(name, r);
  const bool append = mode == dos_mode::append_text;
  bool create = false;
  // Appending turns "file not found" into a creation, but only where the resolver says the name
  // can be made; otherwise the caller gets 3. The read modes pass the 2 on unchanged.
  if (append && st == dos_err_file_not_found) {
    if (!r.creatable) return dos_err_path_not_found;
    create = true;
  } else if (st != 0) {
    return st;
  }
  return hostfs::open_file(r.c_path(), mode, create, f);
}

std::uint16_t dos_open_host(std::string_view host_path, dos_mode mode, dos_file& f) {
  f.slot = -1;
  host_path_text path(host_path);
  if (path.overflowed()) return dos_err_path_not_found;  // longer than the host takes
  if (path.empty()) return dos_err_file_not_found;
  // No resolver has told whether the file exists, so every append open allows creation.
  return hostfs::open_file(path.c_str(), mode, mode == dos_mode::append_text, f);
}

std::uint16_t dos_file_status(std::string_view name, dos_file_info& info) {
  // Cut first, so that a wildcard behind a NUL does not count.
  name = hostfs::up_to_nul(name);
  if (dos_has_wildcard(name)) return dos_err_file_not_found;
  hostfs::entry_facts facts;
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
  // Both searches failed; the name is resolved again only to choose the error. A name that
  // resolves but leads to nothing gives 2.
  hostfs::resolved r;
  std::uint16_t st = hostfs::resolve(name, r);
  return st != 0 ? st : dos_err_file_not_found;
}

std::uint16_t dos_get_attributes(std::string_view name, std::uint8_t& attributes) {
  hostfs::resolved r;
  if (name.empty() || name[0] == '\0') return dos_err_file_not_found;
  std::uint16_t status = hostfs::resolve(name, r);
  if (status != 0) return status;
  hostfs::entry_facts facts;
  // Asks for the facts directly instead of through find_entry, so a drive root, which has no
  // entry, still gets its attributes.
  if (!hostfs::path_facts(r, true, facts)) return dos_err_file_not_found;
  attributes = facts.attributes;
  return 0;
}

std::uint16_t dos_probe_directory(std::string_view name) {
  if (name.empty() || name[0] == '\0' || dos_has_wildcard(name)) return dos_err_path_not_found;
  hostfs::resolved r;
  std::uint16_t status = hostfs::resolve(name, r);
  // Only a missing drive keeps its own status; every other failure to resolve becomes 3 below.
  if (status == dos_err_invalid_drive) return status;
  hostfs::entry_facts facts;
  // Dangling links are not accepted here, since one cannot become a current directory.
  if (status != 0 || !hostfs::path_facts(r, false, facts) || (facts.attributes & dos_attr_directory) == 0)
    return dos_err_path_not_found;
  return 0;
}

std::uint16_t dos_resolve_exec(std::string_view name, host_path_text& path) {
  // Emptied before anything can fail, so a caller never finds an old path beside an error status.
  path.clear();
  hostfs::resolved r;
  std::uint16_t status = hostfs::resolve(name, r);
  if (status != 0) return status;
  hostfs::entry_facts facts;
  // Unlike the status query, a link that leads nowhere counts as missing, because there is nothing
  // to run.
  if (!hostfs::path_facts(r, false, facts)) return dos_err_file_not_found;
  if ((facts.attributes & dos_attr_directory) != 0) return dos_err_access_denied;
  path.assign(r.c_path());
  return 0;
}

}  // namespace morvik
