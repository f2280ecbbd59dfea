// Finding the program that `exec` runs: a DOS path through the drives, or a
// bare name through the host's search path.
#include "doslayer/program_search.h"

#include "doslayer/dosname.h"
#include "doslayer/files.h"
#include "doslayer/spawn.h"

namespace morvik {

namespace {

bool has_extension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot >= dos_last_part_start(name);
}

// The DOS name, then with each suffix when it has no extension, resolved
// through the drives.
bool find_by_dos_name(std::string_view name, bool suffixes, host_path_text& path) {
  static text candidate;
  for (std::string_view suffix : program_suffixes) {
    if (!suffix.empty() && !suffixes) break;
    candidate.assign(name);
    candidate.append(suffix);
    if (!candidate.overflowed() && dos_resolve_exec(candidate.view(), path) == 0) return true;
  }
  return false;
}

}  // namespace

bool dos_find_program(std::string_view name, host_path_text& path) {
  const bool suffixes = !has_extension(name);
  const bool carries_path = dos_last_part_start(name) != 0 || (name.size() >= 2 && name[1] == ':' && is_ascii_letter(name[0]));
  if (carries_path) return find_by_dos_name(name, suffixes, path);
  return find_in_search_path(name, suffixes, path);
}

}  // namespace morvik
