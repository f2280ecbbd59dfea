// Directory listings on DOS (dirlist_host.h): one search of the directory
// (INT 21h 4Eh/4Fh, the DTA in the transfer buffer) gives each entry's
// 8.3 name, attributes (its whole kind), size and date (its record). DOS
// keeps no time of a directory's last change, so a listing is never
// trusted beyond the request that read it.
#include <cstring>

#include "doslayer/dirlist_host.h"
#include "doslayer/dos/fs.h"

namespace morvik {

namespace dos {

namespace {
// Points DOS's DTA at the transfer buffer's start. A child that EXEC ran
// leaves it elsewhere, so every search sets it again.
void set_dta() {
  rm_regs r{};
  r.eax = 0x1A00;
  r.ds = start().tb_seg;
  r.edx = 0;
  int21(r);
}
}  // namespace

bool find_first(std::string_view pattern, std::uint8_t attributes, found_file& out) {
  set_dta();
  rm_regs r{};
  r.eax = 0x4E00;
  r.ecx = attributes;
  if (!name_arg(pattern, r) || !int21(r)) return false;
  out = found_in_dta(transfer_buffer());
  return true;
}

bool find_next(found_file& out) {
  rm_regs r{};
  r.eax = 0x4F00;
  if (!int21(r)) return false;
  out = found_in_dta(transfer_buffer());
  return true;
}

}  // namespace dos

namespace host {

std::uint16_t directory_stamp(const host_path_text& dir, dosfs::dir_stamp& out) {
  std::uint8_t attributes = 0;
  if (!dos::attributes_of(dir.view(), attributes))
    return dos::last_error() == dos_err_access_denied ? dos_err_access_denied : dos_err_path_not_found;
  if ((attributes & dos_attr_directory) == 0) return dos_err_path_not_found;
  out = dosfs::dir_stamp{};
  return 0;
}

std::uint16_t read_directory(const host_path_text& dir, dosfs::listing& l) {
  l.kinds_whole = true;
  host_path_text pattern(dir.view());
  pattern.append("\\*.*");
  if (pattern.overflowed()) return dos_err_path_not_found;
  dos::found_file f;
  bool found = dos::find_first(pattern.view(), dos::every_entry, f);
  if (!found) {
    const std::uint16_t e = dos::last_error();
    if (e == dos_err_file_not_found || e == dos_err_no_more_files) return 0;  // an empty root
    return e == dos_err_path_not_found || e == dos_err_invalid_drive ? dos_err_path_not_found : dos_err_access_denied;
  }
  for (; found; found = dos::find_next(f)) {
    const std::string_view name = f.view();
    if (name.empty() || name == "." || name == ".." || (f.attributes & dos_attr_volume) != 0) continue;
    l.add(name, static_cast<std::uint8_t>(f.attributes & 0x3F));
    l.records.push_back({f.size, (std::uint64_t{f.date} << 16) | f.time});
  }
  return dos::last_error() == dos_err_no_more_files ? 0 : dos_err_access_denied;  // a listing cut short is no listing
}

}  // namespace host

}  // namespace morvik
