// The search path of a Windows host, as DOS searched it: the current
// directory first, then PATH's directories separated by ';' (each may stand
// in quotes), names joined with '\'.
#include <windows.h>

#include "doslayer/process.h"
#include "doslayer/program_search.h"
#include "doslayer/win32/codepage.h"

namespace morvik {

namespace {

wchar_t candidate_wide[win32::wide_max + 8];

bool is_program_candidate(const host_path_text& path) {
  if (!win32::to_wide_path(path.view(), candidate_wide, win32::wide_max + 7)) return false;
  DWORD a = ::GetFileAttributesW(candidate_wide);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The name in `dir` (empty: the current directory), as given and then with
// each suffix.
bool find_in(std::string_view dir, std::string_view name, bool suffixes, host_path_text& path) {
  static host_path_text base(uncleared);
  base.clear();
  if (!dir.empty()) {
    base.assign(dir);
    if (base.view().back() != '\\' && base.view().back() != '/') base.push_back('\\');
  }
  base.append(name);
  if (base.overflowed()) return false;
  for (std::string_view suffix : program_suffixes) {
    if (!suffix.empty() && !suffixes) break;
    path.assign(base.view());
    path.append(suffix);
    if (!path.overflowed() && is_program_candidate(path)) return true;
  }
  return false;
}

}  // namespace

bool find_in_search_path(std::string_view name, bool suffixes, host_path_text& path) {
  if (find_in({}, name, suffixes, path)) return true;
  const char* search = dos_getenv("PATH");
  if (search == nullptr) return false;
  std::string_view dirs(search);
  while (true) {
    std::size_t semicolon = dirs.find(';');
    std::string_view dir = dirs.substr(0, semicolon);
    // A directory may stand in quotes (C:\Program Files\...).
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (!dir.empty() && find_in(dir, name, suffixes, path)) return true;
    if (semicolon == std::string_view::npos) return false;
    dirs.remove_prefix(semicolon + 1);
  }
}

}  // namespace morvik
