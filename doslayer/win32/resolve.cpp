// What the DOS name resolution asks of a Win32 host (resolve_host.h): names
// joined with '\', what a Windows name cannot hold, and what Win32 says of a
// path. Win32 finds a name in any case and by the file system's own short
// name, so only the short names the layer generated (where the volume keeps
// none) need the listing.
#include <windows.h>

#include "doslayer/resolve_host.h"
#include "doslayer/win32/fs.h"

namespace morvik {

namespace host {

const char path_separator = '\\';

bool holds_name(std::string_view name) {
  for (char c : name)
    if (c == ':' || c == '"' || c == '<' || c == '>' || c == '|' || dos_is_control(c)) return false;
  return true;
}

path_kind kind_at(const host_path_text& path, bool /*dangling*/) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!win32::host_attributes(path.view(), data)) return path_kind::missing;
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? path_kind::directory : path_kind::other;
}

}  // namespace host

namespace win32 {

bool host_attributes(std::string_view path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  static wide_path wide;
  if (!wide_of_path(path, wide)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  return GetFileAttributesExW(wide.c, GetFileExInfoStandard, &data) != 0;
}

}  // namespace win32

}  // namespace morvik
