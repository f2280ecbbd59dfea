// The search path on DOS (program_search_host.h), as COMMAND searches it:
// the current directory first, then PATH's directories separated by ';'.
#include "doslayer/dos/fs.h"
#include "doslayer/process.h"
#include "doslayer/program_search_host.h"

namespace morvik::host {

bool each_search_directory(bool (*visit)(std::string_view dir, void* context), void* context) {
  return each_path_directory(visit, context, false);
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
