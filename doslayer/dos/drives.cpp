// Drives on DOS (drives_host.h): the drives DOS has (up to its last drive,
// INT 21h 0Eh, each one DOS knows, 4409h), the current drive (19h) and each
// drive's current directory (47h); a drive's root is "X:" itself, its
// names the file system's own. The volume label is what a search for the
// label attribute finds in the root; disk space is what 36h counts.
#include "doslayer/dos/fs.h"
#include "doslayer/drives_host.h"

namespace morvik {

namespace {

// Whether DOS knows drive `drive` (1..26): 4409h answers "invalid drive"
// for one it does not (a DOS before 3.1 has no 4409h: 47h tells then).
bool drive_known(int drive) {
  dos::rm_regs r{};
  r.eax = 0x4409;
  r.ebx = static_cast<std::uint32_t>(drive);
  return dos::int21(r) || dos::last_error() != dos_err_invalid_drive;
}

// The current directory of drive `drive` below its root, its components
// joined by '/' ("" at the root). False when DOS cannot name it.
bool current_directory(int drive, host_path_text& out) {
  out.clear();
  dos::rm_regs r{};
  r.eax = 0x4700;
  r.edx = static_cast<std::uint32_t>(drive);
  r.ds = dos::start().tb_seg;
  r.esi = 0;
  if (!dos::int21(r)) return false;
  const auto* dir = reinterpret_cast<const char*>(dos::transfer_buffer());
  for (std::size_t i = 0; i < 64 && dir[i] != '\0'; ++i) out.push_back(dir[i] == '\\' ? '/' : dir[i]);
  return !out.overflowed();
}

}  // namespace

namespace host {

void load_drives() {
  dos::rm_regs r{};
  r.eax = 0x1900;
  dos::int21(r);
  const int current = static_cast<int>(r.eax & 0xFF) + 1;
  // Selecting the current drive again tells how many letters DOS has.
  r = dos::rm_regs{};
  r.eax = 0x0E00;
  r.edx = static_cast<std::uint32_t>(current - 1);
  dos::int21(r);
  int last = static_cast<int>(r.eax & 0xFF);
  if (last > 26) last = 26;
  if (last < current) last = current;
  static host_path_text cwd;
  bool cwd_lost = false;
  for (int d = 1; d <= last; ++d) {
    if (d != current && !drive_known(d)) continue;
    const bool named = current_directory(d, cwd);
    if (!named && d != current) continue;  // not there after all
    if (!named) cwd_lost = true;
    const char root[] = {static_cast<char>('A' + d - 1), ':'};
    dosfs::mount_drive(d, std::string_view(root, 2), named ? cwd.view() : std::string_view{});
  }
  dosfs::set_current(current, cwd_lost);
}

bool volume_label(int drive, const host_path_text& /*root*/, text_base& label) {
  const char pattern[] = {static_cast<char>('A' + drive - 1), ':', '\\', '*', '.', '*'};
  dos::found_file f;
  for (bool found = dos::find_first(std::string_view(pattern, sizeof pattern), dos_attr_volume, f); found;
       found = dos::find_next(f)) {
    if ((f.attributes & dos_attr_volume) == 0) continue;  // a DOS that also gives files
    dos::label_of_found(f.view(), label);
    return !label.empty();
  }
  return false;
}

bool disk_space(int drive, const host_path_text& /*root*/, std::uint64_t& total, std::uint64_t& available) {
  dos::rm_regs r{};
  r.eax = 0x3600;
  r.edx = static_cast<std::uint32_t>(drive);
  dos::int21(r);
  return dos::disk_bytes(static_cast<std::uint16_t>(r.eax), static_cast<std::uint16_t>(r.ebx), static_cast<std::uint16_t>(r.ecx),
                         static_cast<std::uint16_t>(r.edx), total, available);
}

}  // namespace host

}  // namespace morvik
