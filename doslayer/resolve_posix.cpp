// The one DOS name resolution: every file name the program is given becomes
// a host path here, and nowhere else. It goes in three phases: the drive
// and its root, the components gathered from the names alone, and each
// component found on the host.
//
// "." and ".." are taken lexically, as DOS does before it looks anything up,
// and ".." stops at the drive's root. Each remaining component is first
// tried as written (no directory is read when the host has that exact name);
// only on a miss is the directory listed, and the component matched against
// the DOS names there (short names included), then against the host names
// without regard to case.
//
// A name that ends in '\' or '/' names a directory: what it leads to must be
// one, or the name is not found (path not found, nothing to create), so no
// file function ever opens, appends to or creates a file through it.
#include <dirent.h>
#include <sys/stat.h>

#include "doslayer/hostfs_posix.h"
#include "doslayer/syscalls_posix.h"

namespace morvik::hostfs {

namespace {

// A name the layer may create as written.
bool creatable_name(std::string_view s) {
  if (s.empty() || s.size() > 255 || s == "." || s == "..") return false;
  for (char c : s)
    if (dos_is_control(c) || c == '*' || c == '?' || c == ':' || c == '"' || c == '<' || c == '>' || c == '|') return false;
  return true;
}

// The DOS form of a component for comparison with DOS names: upper case, and
// a single trailing '.' of a name without extension dropped ("foo." is FOO).
bool dos_form(std::string_view comp, dos_short_name& out) {
  if (!comp.empty() && comp.back() == '.' && comp.find('.') == comp.size() - 1) comp.remove_suffix(1);
  if (comp.empty() || comp.size() > dos_name_max) return false;
  out = dos_upper_83(comp);
  return true;
}

bool is_directory(const char* path) {
  struct stat st;
  return sys.stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

struct piece {
  std::string_view text;
  bool host;  // a host name already (from the current directory)
};

// The components of a name left after "." and "..", in order.
struct piece_list {
  static constexpr std::size_t max = 256;
  piece pieces[max];
  std::size_t n = 0;
  bool overflow = false;

  void push(std::string_view t, bool host) {
    if (t.empty() || t == ".") return;
    if (t == "..") {
      if (n > 0) --n;
      return;
    }
    if (n == max) {
      overflow = true;
      return;
    }
    pieces[n++] = {t, host};
  }
};

// The first phase: the drive that `name` names (or the current one), its
// prefix taken off `name`, and the drive's root as the path so far.
std::uint16_t start_at_drive(std::string_view& name, resolved& out) {
  int drive = current_drive();
  if (name.size() >= 2 && name[1] == ':') {
    if (!is_ascii_letter(name[0])) return dos_err_invalid_drive;
    drive = to_upper_ascii(name[0]) - 'A' + 1;
    if (!drive_mounted(drive)) return dos_err_invalid_drive;
    name.remove_prefix(2);
  }
  out.drive = drive;
  out.path.assign(drive_root(drive));
  out.root_len = out.path.size();
  return 0;
}

// The second phase, done on the names alone: the drive's current directory
// (unless `name` starts at the root) and then the components of `name`, with
// "." dropped and ".." taking back the one before, never above the root.
std::uint16_t gather_pieces(std::string_view name, int drive, piece_list& list) {
  if (name.empty() || !dos_is_separator(name[0])) {
    std::string_view cwd;
    if (!drive_cwd(drive, cwd)) return dos_err_path_not_found;
    while (!cwd.empty()) {
      std::size_t s = cwd.find('/');
      list.push(cwd.substr(0, s), true);
      cwd = s == std::string_view::npos ? std::string_view{} : cwd.substr(s + 1);
    }
  }
  while (!name.empty()) {
    std::size_t s = 0;
    while (s < name.size() && !dos_is_separator(name[s])) ++s;
    list.push(name.substr(0, s), false);
    name = s < name.size() ? name.substr(s + 1) : std::string_view{};
  }
  return list.overflow ? dos_err_path_not_found : 0;
}

// The third phase: each component found on the host below the path so far,
// as written or else through its directory's listing. `names_directory`:
// the name ended in a separator, so what it leads to must be a directory.
std::uint16_t find_pieces(const piece_list& list, bool names_directory, resolved& out) {
  const std::size_t n = list.n;
  for (std::size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    std::string_view comp = list.pieces[i].text;
    std::size_t parent_len = out.path.size();
    out.path.push_back('/');
    out.path.append(comp);
    if (out.path.overflowed()) return dos_err_path_not_found;
    if (list.pieces[i].host) continue;
    if (dos_has_wildcard(comp)) return last && !names_directory ? dos_err_file_not_found : dos_err_path_not_found;

    struct stat st;
    if (sys.stat(out.path.c_str(), &st) == 0) {
      if (!last && !S_ISDIR(st.st_mode)) return dos_err_path_not_found;
      continue;
    }
    if (last && sys.lstat(out.path.c_str(), &st) == 0) continue;  // a link that leads nowhere

    // Not there as written: look the name up in the directory's listing.
    out.path.truncate(parent_len);
    host_path_text parent(out.path.empty() ? std::string_view("/") : out.path.view());
    std::uint16_t err = 0;
    const listing* l = list_directory(parent.c_str(), err);
    if (l == nullptr) return dos_err_path_not_found;
    dos_short_name form;
    const dir_entry* e = dos_form(comp, form) ? l->find_dos(form.view()) : nullptr;
    if (e == nullptr) e = l->find_host_nocase(comp);
    out.path.push_back('/');
    if (e == nullptr) {
      out.path.append(comp);
      if (!last || names_directory) return dos_err_path_not_found;
      out.creatable = creatable_name(comp);
      return dos_err_file_not_found;
    }
    out.path.append(l->host_name(*e));
    if (out.path.overflowed()) return dos_err_path_not_found;
    if (!last && e->kind != DT_DIR && !is_directory(out.path.c_str())) return dos_err_path_not_found;
  }
  // A current directory that has gone away is no directory either.
  if (n > 0 && list.pieces[n - 1].host && !is_directory(out.path.c_str())) return dos_err_path_not_found;
  if (names_directory && !is_directory(out.c_path())) return dos_err_path_not_found;
  return 0;
}

}  // namespace

std::uint16_t resolve(std::string_view name, resolved& out) {
  out.path.clear();
  out.creatable = false;
  if (std::size_t nul = name.find('\0'); nul != std::string_view::npos) name = name.substr(0, nul);
  if (std::uint16_t st = start_at_drive(name, out); st != 0) return st;
  const bool names_directory = !name.empty() && dos_is_separator(name.back());
  piece_list list;
  if (std::uint16_t st = gather_pieces(name, out.drive, list); st != 0) return st;
  return find_pieces(list, names_directory, out);
}

}  // namespace morvik::hostfs
