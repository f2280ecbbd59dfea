// Drives on a Win32 host: the machine's own (GetLogicalDrives); the current
// drive and its directory are the process's, every other drive's current
// directory is what its "=X:" entry of the environment says (cmd.exe hands
// them down so), else its root. Volume labels (GetVolumeInformationW) and
// disk space (GetDiskFreeSpaceExW).
#include <windows.h>

#include <cstring>

#include "doslayer/drive_records.h"
#include "doslayer/drives.h"
#include "doslayer/find_host.h"
#include "doslayer/win32/hostfs.h"

namespace morvik {

namespace {

struct drive_table {
  bool loaded;
  int current;
  DWORD map;
  char root[27][3];        // "C:"
  host_path_text cwd[27];  // below the root, components joined by '/'
  bool cwd_lost;           // the current directory has no name
};
drive_table table;  // constant-initialised: nothing runs at start-up

// A current directory "X:\A\B" as "A/B" below drive X's root. False when
// it is no directory on drive `drive`.
bool below_root(const wchar_t* dir, std::size_t n, int drive, host_path_text& out) {
  static bounded_text<host_path_max> bytes;
  out.clear();
  bytes.clear();
  if (n < 2 || dir[1] != L':' || (dir[0] | 0x20) != L'a' + drive - 1) return false;
  // Where the code page cannot show the directory's name, its short form.
  static wchar_t short_form[hostfs::wide_path::max + 1];
  const DWORD s = GetShortPathNameW(dir, short_form, hostfs::wide_path::max);
  if (s == 0 || s >= hostfs::wide_path::max || s < 2 || short_form[1] != L':') short_form[0] = 0;
  if (!hostfs::append_name(dir + 2, n - 2, short_form[0] != 0 ? short_form + 2 : nullptr, bytes)) return false;
  std::string_view rest = bytes.view();
  while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == '\\' || rest.back() == '/')) rest.remove_suffix(1);
  for (char c : rest) out.push_back(c == '\\' ? '/' : c);
  return !out.overflowed();
}

void load() {
  if (table.loaded) return;
  table.loaded = true;
  table.map = GetLogicalDrives() & 0x3FFFFFF;
  table.current = 0;
  table.cwd_lost = false;
  for (int d = 1; d <= 26; ++d) {
    table.root[d][0] = static_cast<char>('A' + d - 1);
    table.root[d][1] = ':';
    table.root[d][2] = '\0';
    table.cwd[d].clear();
  }
  static wchar_t dir[hostfs::wide_path::max + 1];
  DWORD n = GetCurrentDirectoryW(hostfs::wide_path::max, dir);
  if (n > 0 && n < hostfs::wide_path::max && n >= 2 && dir[1] == L':') {
    const int d = (dir[0] | 0x20) - L'a' + 1;
    if (d >= 1 && d <= 26) {
      table.current = d;
      table.map |= 1u << (d - 1);
      if (!below_root(dir, n, d, table.cwd[d])) table.cwd_lost = true;
    }
  }
  // Every other drive: the "=X:" entry, when it names a directory of it.
  wchar_t name[] = L"=A:";
  for (int d = 1; d <= 26; ++d) {
    if (d == table.current || (table.map & (1u << (d - 1))) == 0) continue;
    name[1] = static_cast<wchar_t>(L'A' + d - 1);
    n = GetEnvironmentVariableW(name, dir, hostfs::wide_path::max);
    if (n == 0 || n >= hostfs::wide_path::max || !below_root(dir, n, d, table.cwd[d])) table.cwd[d].clear();
  }
  // No drive holds it (a network path): the lowest drive, at its root.
  for (int d = 1; d <= 26 && table.current == 0; ++d)
    if ((table.map & (1u << (d - 1))) != 0) table.current = d;
}

int drive_of(std::uint16_t drive) {
  load();
  if (drive == 0) return table.current;
  if (drive > 26 || (table.map & (1u << (drive - 1))) == 0) return 0;
  return drive;
}

}  // namespace

namespace hostfs {

bool drive_mounted(int drive) {
  load();
  return drive >= 1 && drive <= 26 && (table.map & (1u << (drive - 1))) != 0;
}

int current_drive() {
  load();
  return table.current;
}

std::string_view drive_root(int drive) { return drive_mounted(drive) ? std::string_view(table.root[drive], 2) : ""; }

bool drive_cwd(int drive, std::string_view& cwd) {
  load();
  cwd = drive >= 1 && drive <= 26 ? table.cwd[drive].view() : std::string_view{};
  return drive != table.current || !table.cwd_lost;
}

}  // namespace hostfs

std::uint16_t DosQCurDir(std::uint16_t drive, char* buffer, std::int16_t* length) {
  int d = drive_of(drive);
  if (d == 0) return dos_err_invalid_drive;
  static host_path_text dir;
  dir.assign(hostfs::drive_root(d));
  static host_path_text dos_path;
  dos_path.clear();
  std::string_view rest;
  if (!hostfs::drive_cwd(d, rest)) return dos_err_path_not_found;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view comp = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (comp.empty()) continue;
    std::uint16_t err = 0;
    const hostfs::listing* l = hostfs::list_directory(dir.view(), err);
    if (!dos_path.empty()) dos_path.push_back('\\');
    dos_path.append(hostfs::dos_name_in(l, comp).view());
    dir.push_back('\\');
    dir.append(comp);
    if (dir.overflowed()) return dos_err_path_not_found;
  }
  if (dos_path.overflowed()) return dos_err_path_not_found;
  return hostfs::curdir_put(dos_path.view(), buffer, length);
}

std::uint16_t DosQCurDisk(std::uint16_t* drive, std::uint32_t* map) {
  load();
  *drive = static_cast<std::uint16_t>(table.current);
  *map = table.map;
  return 0;
}

std::uint16_t DosQFSInfo(std::uint16_t drive, std::uint16_t level, void* buffer, std::uint16_t size) {
  if (std::uint16_t st = hostfs::fsinfo_check(drive, level, size); st != 0) return st;
  int d = drive_of(drive);
  if (d == 0) return dos_err_no_volume_label;
  const wchar_t root[] = {static_cast<wchar_t>(L'A' + d - 1), L':', L'\\', 0};
  wchar_t name[MAX_PATH + 1] = {};
  static bounded_text<255> label;
  label.clear();
  const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const BOOL ok = GetVolumeInformationW(root, name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
  SetErrorMode(old_mode);
  if (!ok || !win32::append_bytes(name, wcslen(name), label)) label.clear();
  return hostfs::fsinfo_put(label.view(), buffer);
}

std::uint16_t dos_disk_space(std::uint16_t drive, std::uint64_t& total, std::uint64_t& available) {
  int d = drive_of(drive);
  if (d == 0) return dos_err_invalid_drive;
  const wchar_t root[] = {static_cast<wchar_t>(L'A' + d - 1), L':', L'\\', 0};
  ULARGE_INTEGER avail, all, free_all;
  const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const BOOL ok = GetDiskFreeSpaceExW(root, &avail, &all, &free_all);
  SetErrorMode(old_mode);
  if (!ok) return dos_err_invalid_drive;
  total = all.QuadPart;
  available = avail.QuadPart;
  return 0;
}

void dos_drives_reset() {
  table.loaded = false;
  hostfs::find_reset();
  hostfs::forget_listings();
}

}  // namespace morvik
