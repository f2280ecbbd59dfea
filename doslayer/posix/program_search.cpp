// The search path of a POSIX host (program_search_host.h): PATH's
// directories separated by ':', an empty one standing for the current
// directory, names joined with '/'.
#include <sys/stat.h>

#include "doslayer/process.h"
#include "doslayer/program_search_host.h"

namespace morvik::host {

bool each_search_directory(bool (*visit)(std::string_view dir, void* context), void* context) {
  const char* search = dos_getenv("PATH");
  if (search == nullptr) return false;
  std::string_view dirs(search);
  while (true) {
    std::size_t colon = dirs.find(':');
    if (visit(dirs.substr(0, colon), context)) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

bool search_candidate(std::string_view dir, std::string_view name, host_path_text& path) {
  path.assign(dir.empty() ? std::string_view(".") : dir);
  if (path.view().back() != '/') path.push_back('/');
  path.append(name);
  return !path.overflowed();
}

bool program_candidate(const host_path_text& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace morvik::host
