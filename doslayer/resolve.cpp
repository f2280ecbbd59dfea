// The one DOS name resolution: every file name the program is given becomes
// a host path here, and nowhere else. Each component is first tried as
// written (no directory is read when the host has that name; a host that
// finds names in any case or by their short names finds them so); only on a
// miss is the directory listed, and the component matched against the DOS
// names there (short names included), then against the host names without
// regard to case.
#include "doslayer/resolve.h"
#include "doslayer/fs_calls.h"

#include "base/text.h"
#include "doslayer/resolve_host.h"

namespace morvik::dosfs {

// With "here" as current directory, ..\a\b pushes here, drops it at "..", and leaves a and b.
void piece_list::push(std::string_view t, bool host) {
  if (t.empty() || t == ".") return;
  if (t == "..") {
    if (n > 0) --n;
    return;
  }
  if (n == max) {
    // Stays set even if a later ".." lowers n: a component was lost, so the list would name
    // another path.
    overflow = true;
    return;
  }
  pieces[n++] = {t, host};
}

std::uint16_t start_at_drive(std::string_view& name, int& drive) {
  drive = current_drive();
  if (name.size() >= 2 && name[1] == ':') {
    if (!is_ascii_letter(name[0])) return dos_err_invalid_drive;
    // Drives count from 1: 'd' gives 'D' - 'A' + 1 = 4.
    drive = to_upper_ascii(name[0]) - 'A' + 1;
    if (!drive_mounted(drive)) return dos_err_invalid_drive;
    name.remove_prefix(2);
  }
  return 0;
}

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
    // Leading, doubled and trailing separators give empty text here, which push ignores.
    list.push(name.substr(0, s), false);
    name = s < name.size() ? name.substr(s + 1) : std::string_view{};
  }
  return list.overflow ? dos_err_path_not_found : 0;
}

bool names_directory(std::string_view name) { return !name.empty() && dos_is_separator(name.back()); }

std::string_view up_to_nul(std::string_view name) {
  std::size_t nul = name.find('\0');
  return nul == std::string_view::npos ? name : name.substr(0, nul);
}

namespace {
// The DOS form of a component for comparison with DOS names: upper case, and
// a single trailing '.' of a name without extension dropped ("foo." is FOO).
bool dos_form(std::string_view comp, dos_short_name& out) {
  // The first dot must also be the last character: "foo." loses it, "a.b." keeps both.
  if (!comp.empty() && comp.back() == '.' && comp.find('.') == comp.size() - 1) comp.remove_suffix(1);
  if (comp.empty() || comp.size() > dos_name_max) return false;
  out = dos_upper_83(comp);
  return true;
}
}  // namespace

const dir_entry* match_in_listing(const name_listing& l, std::string_view comp) {
  dos_short_name form;
  // A component too long for a DOS name skips this lookup and can still match a host name.
  const dir_entry* e = dos_form(comp, form) ? l.find_dos(form.view()) : nullptr;
  return e != nullptr ? e : l.find_host_nocase(comp);
}

std::uint16_t resolve(std::string_view name, resolved& out) {
  out.path.clear();
  out.creatable = false;
  name = up_to_nul(name);
  if (std::uint16_t st = start_at_drive(name, out.drive); st != 0) return st;
  out.path.assign(drive_root(out.drive));
  out.root_len = out.path.size();
  MORVIK_UNZEROED static piece_list list;
  list.n = 0;
  list.overflow = false;
  if (std::uint16_t st = gather_pieces(name, out.drive, list); st != 0) return st;
  return find_pieces(list, names_directory(name), out);
}

namespace {
bool is_directory(const host_path_text& path) { return host_fs.kind_at(path, false) == host::path_kind::directory; }
}  // namespace

std::uint16_t find_pieces(const piece_list& list, bool names_directory, resolved& out) {
  const std::size_t n = list.n;
  for (std::size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    std::string_view comp = list.pieces[i].text;
    const std::size_t parent_len = out.path.size();
    if (list.pieces[i].host) {
      if (!host_fs.join(out.path, comp)) return dos_err_path_not_found;
      continue;
    }
    if (dos_has_wildcard(comp)) return last && !names_directory ? dos_err_file_not_found : dos_err_path_not_found;
    const bool named = host_fs.holds_name(comp);
    if (named) {
      if (!host_fs.join(out.path, comp)) return dos_err_path_not_found;
      const host::path_kind kind = host_fs.kind_at(out.path, last);  // the last may be a link that leads nowhere
      if (kind != host::path_kind::missing) {
        if (!last && kind != host::path_kind::directory) return dos_err_path_not_found;
        continue;
      }
    }
    // Not there as written: look the name up in the directory's listing.
    out.path.truncate(parent_len);
    MORVIK_UNZEROED static host_path_text parent(uncleared);
    parent.assign(out.path.view());
    std::uint16_t err = 0;
    const listing* l = list_directory(parent, err);
    if (l == nullptr) return dos_err_path_not_found;
    const dir_entry* e = match_in_listing(*l, comp);
    if (e == nullptr) {
      host_fs.join(out.path, named ? comp : std::string_view{});  // where it would be: as good as it can be named
      if (!last || names_directory) return dos_err_path_not_found;
      out.creatable = named && creatable_name(comp);
      return dos_err_file_not_found;
    }
    if (!host_fs.join(out.path, l->host_name(*e))) return dos_err_path_not_found;
    if (!last && (e->kind & dos_attr_directory) == 0 && (l->kinds_whole || !is_directory(out.path)))
      return dos_err_path_not_found;
  }
  // A current directory that has gone away is no directory either.
  if (n > 0 && list.pieces[n - 1].host && !is_directory(out.path)) return dos_err_path_not_found;
  if (names_directory && !is_directory(out.path)) return dos_err_path_not_found;
  return 0;
}

bool creatable_name(std::string_view s) {
  if (s.empty() || s.size() > 255 || s == "." || s == "..") return false;
  for (char c : s)
    if (dos_is_control(c) || c == '*' || c == '?' || c == ':' || c == '"' || c == '<' || c == '>' || c == '|') return false;
  return true;
}

}  // namespace morvik::dosfs

namespace morvik::host {

bool join(host_path_text& path, std::string_view name) {
  path.push_back(path_separator);
  path.append(name);
  return !path.overflowed();
}

}  // namespace morvik::host
