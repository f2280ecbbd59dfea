// The search path of a Windows host (program_search_host.h), as DOS
// searched it: the current directory first, then PATH's directories
// separated by ';' (each may stand in quotes), names joined with '\'.
#include <windows.h>

#include "doslayer/process.h"
#include "doslayer/program_search_host.h"
#include "doslayer/win32/codepage.h"

namespace morvik::host {

bool each_search_directory(bool (*visit)(std::string_view dir, void* context), void* context) {
  return each_path_directory(visit, context, true);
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
