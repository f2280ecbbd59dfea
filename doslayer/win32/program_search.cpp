// The search path of a Windows host (program_search_host.h), as DOS
// searched it: the current directory first, then PATH's directories
// separated by ';' (each may stand in quotes), names joined with '\'.
#include <windows.h>

#include "doslayer/process.h"
#include "doslayer/program_search_host.h"
#include "doslayer/win32/codepage.h"

namespace morvik::host {

bool each_search_directory(bool (*visit)(std::string_view dir, void* context), void* context) {
  if (visit({}, context)) return true;
  const char* search = dos_getenv("PATH");
  if (search == nullptr) return false;
  std::string_view dirs(search);
  while (true) {
    std::size_t semicolon = dirs.find(';');
    std::string_view dir = dirs.substr(0, semicolon);
    // A directory may stand in quotes (C:\Program Files\...).
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (!dir.empty() && visit(dir, context)) return true;
    if (semicolon == std::string_view::npos) return false;
    dirs.remove_prefix(semicolon + 1);
  }
}

bool search_candidate(std::string_view dir, std::string_view name, host_path_text& path) {
  path.clear();
  if (!dir.empty()) {
    path.assign(dir);
    if (path.view().back() != '\\' && path.view().back() != '/') path.push_back('\\');
  }
  path.append(name);
  return !path.overflowed();
}

bool program_candidate(const host_path_text& path) {
  static wchar_t wide[win32::wide_max + 8];
  if (!win32::to_wide_path(path.view(), wide, win32::wide_max + 7)) return false;
  DWORD a = ::GetFileAttributesW(wide);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace morvik::host
