// The command interpreter is known by where its image lies, not by its
// name: anyone can copy a program to a folder of their own as cmd.exe.
//
// The image's path and the folders are compared ignoring case, as the file
// system compares names: first as the system gave them (the same text is
// the same file, and the usual case needs no look-up), else each made full
// (GetFullPathNameW) and long (GetLongPathNameW, which needs the file to be
// there; a path that cannot be made long is compared as it is). Program
// Files comes from the system (SHGetKnownFolderPath), not from the
// environment, which anyone can change; shell32 is loaded only for a
// pwsh.exe, so that the program's start pays nothing for it.
#include "doslayer/win32/interpreter_image.h"

#include <windows.h>

#include <cstddef>
#include <cwchar>
#include <initializer_list>

namespace morvik::interp {

namespace {

constexpr std::size_t path_room = MAX_PATH * 4;
constexpr wchar_t powershell_tail[] = L"WindowsPowerShell\\v1.0\\powershell.exe";
constexpr wchar_t pwsh_folder[] = L"PowerShell\\";
constexpr std::size_t pwsh_folder_len = sizeof pwsh_folder / sizeof pwsh_folder[0] - 1;

bool same(const wchar_t* a, const wchar_t* b) { return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL; }

bool same_start(const wchar_t* s, const wchar_t* start, std::size_t n) {
  return std::wcslen(s) >= n && CompareStringOrdinal(s, static_cast<int>(n), start, static_cast<int>(n), TRUE) == CSTR_EQUAL;
}

// `in`, full and long, into `out` (path_room units). False when it is too
// long or no path.
bool long_form(const wchar_t* in, wchar_t* out) {
  DWORD n = GetFullPathNameW(in, path_room, out, nullptr);
  if (n == 0 || n >= path_room) return false;
  n = GetLongPathNameW(out, out, path_room);  // the same buffer, as the call allows
  return n < path_room;                       // 0: no such file, the full path stands
}

// The system's Program Files into `out`, or false.
bool program_files(wchar_t* out, std::size_t room) {
  // FOLDERID_ProgramFiles, {905E63B6-C1BF-494E-B29C-65B732D3D21A}.
  static const GUID program_files_id = {0x905e63b6, 0xc1bf, 0x494e, {0xb2, 0x9c, 0x65, 0xb7, 0x32, 0xd3, 0xd2, 0x1a}};
  using known_folder_fn = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, wchar_t**);
  using free_fn = void(WINAPI*)(void*);
  HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  HMODULE ole = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (shell == nullptr || ole == nullptr) return false;
  auto known_folder = reinterpret_cast<known_folder_fn>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
  auto release = reinterpret_cast<free_fn>(reinterpret_cast<void*>(GetProcAddress(ole, "CoTaskMemFree")));
  if (known_folder == nullptr || release == nullptr) return false;
  wchar_t* got = nullptr;
  bool fits = false;
  if (known_folder(program_files_id, 0, nullptr, &got) == S_OK && got != nullptr) {
    std::size_t n = std::wcslen(got);
    fits = n < room;
    if (fits) std::wmemcpy(out, got, n + 1);
  }
  release(got);
  return fits;
}

enum class kind { none, cmd, powershell, pwsh };

// The interpreter that `path` would be by its name, and where its name
// begins.
kind kind_of(const wchar_t* path, const wchar_t** base) {
  *base = path;
  for (const wchar_t* p = path; *p != L'\0'; ++p) {
    if (*p == L'\\') *base = p + 1;
  }
  return same(*base, L"cmd.exe")          ? kind::cmd
         : same(*base, L"powershell.exe") ? kind::powershell
         : same(*base, L"pwsh.exe")       ? kind::pwsh
                                          : kind::none;
}

// What follows `folder` and a backslash in `path`, or nullptr when `path`
// does not lie in `folder`; the folder made long first when `make_long`.
const wchar_t* inside(const wchar_t* path, const wchar_t* folder, bool make_long) {
  static wchar_t f[path_room];
  if (folder == nullptr || folder[0] == L'\0') return nullptr;
  if (make_long && !long_form(folder, f)) return nullptr;
  const wchar_t* name = make_long ? f : folder;
  std::size_t n = std::wcslen(name);
  if (n > 0 && name[n - 1] == L'\\') --n;  // a drive's root, C:\ .
  if (!same_start(path, name, n) || path[n] != L'\\') return nullptr;
  return path + n + 1;
}

// Whether `path`, named as an interpreter of kind `k` (its name at
// `base`), lies where that interpreter does.
bool in_its_folder(const wchar_t* path, const wchar_t* base, kind k, const interpreter_folders& folders, bool make_long) {
  if (k == kind::pwsh) {
    // PowerShell\NAME\pwsh.exe: one folder, of any name, between.
    const wchar_t* rest = inside(path, folders.program_files, make_long);
    if (rest == nullptr || !same_start(rest, pwsh_folder, pwsh_folder_len)) return false;
    const wchar_t* name = rest + pwsh_folder_len;
    const wchar_t* slash = std::wcschr(name, L'\\');
    return slash != nullptr && slash != name && base == slash + 1;
  }
  const wchar_t* tail = k == kind::cmd ? L"cmd.exe" : powershell_tail;
  for (const wchar_t* folder : {folders.system, folders.system_wow}) {
    const wchar_t* rest = inside(path, folder, make_long);
    if (rest != nullptr && same(rest, tail)) return true;
  }
  return false;
}

}  // namespace

bool is_system_interpreter(const wchar_t* image, const interpreter_folders* folders) {
  if (image == nullptr) return false;
  static wchar_t system[path_room];
  static wchar_t system_wow[path_room];
  static wchar_t programs[path_room];
  interpreter_folders own;
  bool asked_programs = false;
  if (folders == nullptr) {
    UINT n = GetSystemDirectoryW(system, path_room);
    if (n > 0 && n < path_room) own.system = system;
    n = GetSystemWow64DirectoryW(system_wow, path_room);
    if (n > 0 && n < path_room) own.system_wow = system_wow;
  }
  auto with_folders = [&](kind k) -> const interpreter_folders& {
    if (folders != nullptr) return *folders;
    if (k == kind::pwsh && !asked_programs) {
      asked_programs = true;
      if (program_files(programs, path_room)) own.program_files = programs;
    }
    return own;
  };

  // As the system names them, the same text is the same file: no look-up.
  const wchar_t* base = nullptr;
  kind k = kind_of(image, &base);
  if (k != kind::none && in_its_folder(image, base, k, with_folders(k), false)) return true;
  // Else each in its long form.
  static wchar_t path[path_room];
  if (!long_form(image, path)) return false;
  k = kind_of(path, &base);
  return k != kind::none && in_its_folder(path, base, k, with_folders(k), true);
}

}  // namespace morvik::interp
