// The search path of a POSIX host: PATH's directories separated by ':', an
// empty one standing for the current directory, names joined with '/'.
#include <sys/stat.h>

#include "doslayer/process.h"
#include "doslayer/program_search.h"

namespace morvik {

namespace {

bool is_program_candidate(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

bool find_in_search_path(std::string_view name, bool suffixes, host_path_text& path) {
  const char* search = dos_getenv("PATH");
  if (search == nullptr) return false;
  static host_path_text base(uncleared);
  std::string_view dirs(search);
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    base.assign(dir.empty() ? std::string_view(".") : dir);
    if (base.view().back() != '/') base.push_back('/');
    base.append(name);
    if (!base.overflowed()) {
      for (std::string_view suffix : program_suffixes) {
        if (!suffix.empty() && !suffixes) break;
        path.assign(base.view());
        path.append(suffix);
        if (!path.overflowed() && is_program_candidate(path.c_str())) return true;
      }
    }
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace morvik
