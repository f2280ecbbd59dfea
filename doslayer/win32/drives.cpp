// Drives on a Win32 host (drives_host.h): the machine's own
// (GetLogicalDrives); the current drive and its directory are the process's,
// every other drive's current directory is what its "=X:" entry of the
// environment says (cmd.exe hands them down so), else its root. Volume
// labels (GetVolumeInformationW) and disk space (GetDiskFreeSpaceExW).
#include <windows.h>

#include <cstring>

#include "doslayer/drives_host.h"
#include "doslayer/win32/fs.h"

namespace morvik {

namespace {

// A current directory "X:\A\B" as "A/B" below drive X's root. False when
// it is no directory on drive `drive`.
bool below_root(const wchar_t* dir, std::size_t n, int drive, host_path_text& out) {
  static bounded_text<host_path_max> bytes;
  out.clear();
  bytes.clear();
  if (n < 2 || dir[1] != L':' || (dir[0] | 0x20) != L'a' + drive - 1) return false;
  // Where the code page cannot show the directory's name, its short form.
  static wchar_t short_form[win32::wide_path::max + 1];
  const DWORD s = GetShortPathNameW(dir, short_form, win32::wide_path::max);
  if (s == 0 || s >= win32::wide_path::max || s < 2 || short_form[1] != L':') short_form[0] = 0;
  if (!win32::append_name(dir + 2, n - 2, short_form[0] != 0 ? short_form + 2 : nullptr, bytes)) return false;
  std::string_view rest = bytes.view();
  while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == '\\' || rest.back() == '/')) rest.remove_suffix(1);
  for (char c : rest) out.push_back(c == '\\' ? '/' : c);
  return !out.overflowed();
}

const UINT quiet_errors = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

}  // namespace

namespace host {

void load_drives() {
  DWORD map = GetLogicalDrives() & 0x3FFFFFF;
  int current = 0;
  bool cwd_lost = false;
  static host_path_text cwd;
  static wchar_t dir[win32::wide_path::max + 1];
  DWORD n = GetCurrentDirectoryW(win32::wide_path::max, dir);
  if (n > 0 && n < win32::wide_path::max && n >= 2 && dir[1] == L':') {
    const int d = (dir[0] | 0x20) - L'a' + 1;
    if (d >= 1 && d <= 26) {
      current = d;
      map |= 1u << (d - 1);
      if (!below_root(dir, n, d, cwd)) cwd_lost = true;
      const char root[] = {static_cast<char>('A' + d - 1), ':'};
      dosfs::mount_drive(d, std::string_view(root, 2), cwd_lost ? std::string_view{} : cwd.view());
    }
  }
  // Every other drive: the "=X:" entry, when it names a directory of it.
  wchar_t name[] = L"=A:";
  for (int d = 1; d <= 26; ++d) {
    if (d == current || (map & (1u << (d - 1))) == 0) continue;
    name[1] = static_cast<wchar_t>(L'A' + d - 1);
    n = GetEnvironmentVariableW(name, dir, win32::wide_path::max);
    if (n == 0 || n >= win32::wide_path::max || !below_root(dir, n, d, cwd)) cwd.clear();
    const char root[] = {static_cast<char>('A' + d - 1), ':'};
    dosfs::mount_drive(d, std::string_view(root, 2), cwd.view());
  }
  // No drive holds it (a network path): the lowest drive, at its root.
  dosfs::set_current(current, cwd_lost);
}

bool volume_label(int drive, const host_path_text& /*root*/, text_base& label) {
  const wchar_t root[] = {static_cast<wchar_t>(L'A' + drive - 1), L':', L'\\', 0};
  wchar_t name[MAX_PATH + 1] = {};
  const UINT old_mode = SetErrorMode(quiet_errors);
  const BOOL ok = GetVolumeInformationW(root, name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
  SetErrorMode(old_mode);
  return ok && win32::append_bytes(name, wcslen(name), label);
}

bool disk_space(int drive, const host_path_text& /*root*/, std::uint64_t& total, std::uint64_t& available) {
  const wchar_t path[] = {static_cast<wchar_t>(L'A' + drive - 1), L':', L'\\', 0};
  ULARGE_INTEGER avail, all, free_all;
  const UINT old_mode = SetErrorMode(quiet_errors);
  const BOOL ok = GetDiskFreeSpaceExW(path, &avail, &all, &free_all);
  SetErrorMode(old_mode);
  if (!ok) return false;
  total = all.QuadPart;
  available = avail.QuadPart;
  return true;
}

}  // namespace host

}  // namespace morvik
