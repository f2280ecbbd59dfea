// The drive table, the same on every host: which drives exist, their roots
// and current directories, and the current drive, as the host names them
// when the table is first used (drives_host.h); the drive calls of drives.h
// over it.
#include "doslayer/drives.h"
#include "doslayer/fs_calls.h"

#include <cstring>

#include "doslayer/drive_records.h"
#include "doslayer/drives_host.h"
#include "doslayer/listing.h"
#include "doslayer/resolve.h"
#include "doslayer/resolve_host.h"

namespace morvik {

namespace {

struct drive_table {
  bool loaded;
  int current;
  bool cwd_lost;   // the host cannot name the current drive's directory
  char* root[27];  // new[]'d; nullptr for a drive that does not exist
  char* cwd[27];   // below the root, components joined by '/'
};
drive_table table;  // constant-initialised: nothing runs at start-up

char* copy_of(std::string_view s) {
  char* r = new char[s.size() + 1];
  if (!s.empty()) std::memcpy(r, s.data(), s.size());
  r[s.size()] = '\0';
  return r;
}

void unload() {
  for (int d = 0; d <= 26; ++d) {
    delete[] table.root[d];
    delete[] table.cwd[d];
    table.root[d] = table.cwd[d] = nullptr;
  }
  table.loaded = false;
}

void load() {
  if (table.loaded) return;
  table.loaded = true;
  table.current = 0;
  table.cwd_lost = false;
  host_fs.load_drives();
  // No drive named current: the lowest drive, at its root (or, when the
  // host could not even tell the drive, without a name).
  for (int d = 1; d <= 26 && table.current == 0; ++d)
    if (table.root[d] != nullptr) table.current = d;
}

int drive_of(std::uint16_t drive) {
  load();
  if (drive == 0) return table.current;
  if (drive > 26 || table.root[drive] == nullptr) return 0;
  return drive;
}

}  // namespace

namespace dosfs {

void mount_drive(int drive, std::string_view root, std::string_view cwd) {
  if (drive < 1 || drive > 26) return;
  delete[] table.root[drive];
  delete[] table.cwd[drive];
  table.root[drive] = copy_of(root);
  table.cwd[drive] = copy_of(cwd);
}

void set_current(int drive, bool cwd_lost, std::string_view cwd) {
  table.current = drive >= 1 && drive <= 26 && table.root[drive] != nullptr ? drive : 0;
  table.cwd_lost = cwd_lost;
  if (table.current != 0 && !cwd.empty()) {
    delete[] table.cwd[table.current];
    table.cwd[table.current] = copy_of(cwd);
  }
}

bool drive_mounted(int drive) {
  load();
  return drive >= 1 && drive <= 26 && table.root[drive] != nullptr;
}

int current_drive() {
  load();
  return table.current;
}

std::string_view drive_root(int drive) { return drive_mounted(drive) ? table.root[drive] : ""; }

bool drive_cwd(int drive, std::string_view& cwd) {
  cwd = drive_mounted(drive) ? table.cwd[drive] : "";
  return drive != table.current || !table.cwd_lost;
}

}  // namespace dosfs

std::uint16_t DosQCurDir(std::uint16_t drive, char* buffer, std::int16_t* length) {
  int d = drive_of(drive);
  if (d == 0) return dos_err_invalid_drive;
  MORVIK_UNZEROED static host_path_text dir(uncleared);
  dir.assign(dosfs::drive_root(d));
  MORVIK_UNZEROED static host_path_text dos_path(uncleared);
  dos_path.clear();
  std::string_view rest;
  if (!dosfs::drive_cwd(d, rest)) return dos_err_path_not_found;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view comp = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (comp.empty()) continue;
    std::uint16_t err = 0;
    const dosfs::listing* l = dosfs::list_directory(dir, err);
    if (!dos_path.empty()) dos_path.push_back('\\');
    dos_path.append(dosfs::dos_name_in(l, comp).view());
    if (!host_fs.join(dir, comp)) return dos_err_path_not_found;
  }
  if (dos_path.overflowed()) return dos_err_path_not_found;
  return dosfs::curdir_put(dos_path.view(), buffer, length);
}

std::uint16_t DosQCurDisk(std::uint16_t* drive, std::uint32_t* map) {
  load();
  std::uint32_t bits = 0;
  for (int d = 1; d <= 26; ++d)
    if (table.root[d] != nullptr) bits |= 1u << (d - 1);
  *drive = static_cast<std::uint16_t>(table.current);
  *map = bits;
  return 0;
}

std::uint16_t DosQFSInfo(std::uint16_t drive, std::uint16_t level, void* buffer, std::uint16_t size) {
  if (std::uint16_t st = dosfs::fsinfo_check(drive, level, size); st != 0) return st;
  int d = drive_of(drive);
  if (d == 0) return dos_err_no_volume_label;
  MORVIK_UNZEROED static host_path_text root(uncleared);
  root.assign(dosfs::drive_root(d));
  MORVIK_UNZEROED static bounded_text<255> label(uncleared);
  label.clear();
  if (!host_fs.volume_label(d, root, label)) label.clear();
  return dosfs::fsinfo_put(label.view(), buffer);
}

std::uint16_t dos_disk_space(std::uint16_t drive, std::uint64_t& total, std::uint64_t& available) {
  int d = drive_of(drive);
  if (d == 0) return dos_err_invalid_drive;
  MORVIK_UNZEROED static host_path_text root(uncleared);
  root.assign(dosfs::drive_root(d));
  return host_fs.disk_space(d, root, total, available) ? 0 : dos_err_invalid_drive;
}

void dos_drives_reset() {
  unload();
  dosfs::find_reset();
  dosfs::forget_listings();
}

}  // namespace morvik
