// Finding the program that `exec` runs: a DOS path through the drives, or a
// bare name through the host's search path (program_search_host.h), each
// tried as given and, when it has no extension, with .COM then .EXE.
#include "doslayer/dosname.h"
#include "doslayer/files.h"
#include "doslayer/fs_calls.h"
#include "doslayer/process.h"
#include "doslayer/program_search_host.h"
#include "doslayer/spawn.h"

namespace morvik {

namespace {

// What is tried after a name that has no extension, in this order.
constexpr std::string_view program_suffixes[] = {"", ".com", ".exe"};

bool has_extension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot >= dos_last_part_start(name);
}

// The DOS name, then with each suffix when it has no extension, resolved
// through the drives.
bool find_by_dos_name(std::string_view name, bool suffixes, host_path_text& path) {
  static MORVIK_TEXT(candidate);
  for (std::string_view suffix : program_suffixes) {
    if (!suffix.empty() && !suffixes) break;
    candidate.assign(name);
    candidate.append(suffix);
    if (!candidate.overflowed() && dos_resolve_exec(candidate.view(), path) == 0) return true;
  }
  return false;
}

struct path_search {
  std::string_view name;
  bool suffixes;
  host_path_text* path;
};

// The name in one directory of the search path, as given and then with
// each suffix.
bool find_in(std::string_view dir, void* context) {
  const path_search& s = *static_cast<const path_search*>(context);
  MORVIK_UNZEROED static host_path_text base(uncleared);
  if (!host_fs.search_candidate(dir, s.name, base)) return false;
  for (std::string_view suffix : program_suffixes) {
    if (!suffix.empty() && !s.suffixes) break;
    s.path->assign(base.view());
    s.path->append(suffix);
    if (!s.path->overflowed() && host_fs.program_candidate(*s.path)) return true;
  }
  return false;
}

}  // namespace

bool dos_find_program(std::string_view name, host_path_text& path) {
  const bool suffixes = !has_extension(name);
  const bool carries_path = dos_last_part_start(name) != 0 || (name.size() >= 2 && name[1] == ':' && is_ascii_letter(name[0]));
  if (carries_path) return find_by_dos_name(name, suffixes, path);
  path_search s{name, suffixes, &path};
  return host_fs.each_search_directory(find_in, &s);
}

bool host::each_path_directory(bool (*visit)(std::string_view dir, void* context), void* context, bool quoted) {
  if (visit({}, context)) return true;
  const char* search = dos_getenv("PATH");
  if (search == nullptr) return false;
  std::string_view dirs(search);
  while (true) {
    const std::size_t semicolon = dirs.find(';');
    std::string_view dir = dirs.substr(0, semicolon);
    if (quoted && dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (!dir.empty() && visit(dir, context)) return true;
    if (semicolon == std::string_view::npos) return false;
    dirs.remove_prefix(semicolon + 1);
  }
}

}  // namespace morvik
