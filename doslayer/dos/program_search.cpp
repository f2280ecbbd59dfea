// The search path on DOS (program_search_host.h), as COMMAND searches it:
// the current directory first, then PATH's directories separated by ';'.
#include "doslayer/dos/fs.h"
#include "doslayer/process.h"
#include "doslayer/program_search_host.h"

namespace morvik::host {

bool each_search_directory(bool (*visit)(std::string_view dir, void* context), void* context) {
  if (visit({}, context)) return true;
  const char* search = dos_getenv("PATH");
  if (search == nullptr) return false;
  std::string_view dirs(search);
  while (true) {
    const std::size_t semicolon = dirs.find(';');
    const std::string_view dir = dirs.substr(0, semicolon);
    if (!dir.empty() && visit(dir, context)) return true;
    if (semicolon == std::string_view::npos) return false;
    dirs.remove_prefix(semicolon + 1);
  }
}

bool search_candidate(std::string_view dir, std::string_view name, host_path_text& path) {
  path.assign(dir);
  if (!dir.empty() && !dos::ends_in_separator(dir)) path.push_back('\\');
  path.append(name);
  return !path.overflowed();
}

bool program_candidate(const host_path_text& path) {
  std::uint8_t attributes = 0;
  return !dos::is_root(path.view()) && dos::attributes_of(path.view(), attributes) && (attributes & dos_attr_directory) == 0;
}

}  // namespace morvik::host
