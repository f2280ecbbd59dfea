// The one DOS name resolution on a Win32 host (resolve.h has its phases):
// every file name the program is given becomes a Win32 path here, and
// nowhere else. Each component is first tried as written, and Win32 finds it
// in any case and by the file system's own short name; only on a miss is the
// directory listed and the component matched there, which finds the short
// names the layer generated where the volume keeps none. A component that
// Win32 would read as something else (a ':' naming a stream) is no name.
#include <windows.h>

#include "doslayer/resolve.h"
#include "doslayer/win32/hostfs.h"

namespace morvik::hostfs {

namespace {

bool is_directory(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return host_attributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A component as DOS wrote it, appended to a host path. False when it
// holds what no Windows name holds.
bool append_component(host_path_text& path, std::string_view comp) {
  for (char c : comp)
    if (c == ':' || c == '"' || c == '<' || c == '>' || c == '|' || dos_is_control(c)) return false;
  path.push_back('\\');
  path.append(comp);
  return !path.overflowed();
}

}  // namespace

std::uint16_t find_pieces(const piece_list& list, bool names_directory, resolved& out) {
  const std::size_t n = list.n;
  for (std::size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    std::string_view comp = list.pieces[i].text;
    const std::size_t parent_len = out.path.size();
    if (list.pieces[i].host) {
      out.path.push_back('\\');
      out.path.append(comp);
      if (out.path.overflowed()) return dos_err_path_not_found;
      continue;
    }
    if (dos_has_wildcard(comp)) return last && !names_directory ? dos_err_file_not_found : dos_err_path_not_found;
    WIN32_FILE_ATTRIBUTE_DATA data;
    const bool written = append_component(out.path, comp);
    if (written && host_attributes(out.path.view(), data)) {
      if (!last && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return dos_err_path_not_found;
      continue;
    }
    // Not there as written: look the name up in the directory's listing.
    out.path.truncate(parent_len);
    static host_path_text parent;
    parent.assign(out.path.view());
    std::uint16_t err = 0;
    const listing* l = list_directory(parent.view(), err);
    if (l == nullptr) return dos_err_path_not_found;
    const dir_entry* e = match_in_listing(*l, comp);
    if (e == nullptr) {
      if (!written) out.path.push_back('\\');  // where it would be: as good as it can be named
      else append_component(out.path, comp);
      if (!last || names_directory) return dos_err_path_not_found;
      out.creatable = written && creatable_name(comp);
      return dos_err_file_not_found;
    }
    out.path.push_back('\\');
    out.path.append(l->host_name(*e));
    if (out.path.overflowed()) return dos_err_path_not_found;
    if (!last && (e->kind & dos_attr_directory) == 0) return dos_err_path_not_found;
  }
  // A current directory that has gone away is no directory either.
  if (n > 0 && list.pieces[n - 1].host && !is_directory(out.path.view())) return dos_err_path_not_found;
  if (names_directory && !is_directory(out.path.view())) return dos_err_path_not_found;
  return 0;
}

bool host_attributes(std::string_view path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  static wide_path wide;
  if (!wide_of_path(path, wide)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  return GetFileAttributesExW(wide.c, GetFileExInfoStandard, &data) != 0;
}

}  // namespace morvik::hostfs
