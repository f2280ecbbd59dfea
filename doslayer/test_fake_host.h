// For the unit tests: a host held in memory behind the layer's file calls
// (fs_calls.h), so the shared rules of drives, names, listings, searches
// and files run alike on every host. A tree of directories and files with
// exact, case-sensitive host names; host paths are "/" and names joined by
// '/' below the tree's top ("" is the top). Like the POSIX host it takes its
// drives from MORVIK_DRIVE_L (C on the top when none is set), a drive's
// label from MORVIK_LABEL_L, and its current directory from where the test
// put it; a name that begins with '.' is hidden. Times are seconds since
// 1970 and are local time as they stand (the fake has no time zone).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doslayer/drives_host.h"
#include "doslayer/fs_calls.h"
#include "doslayer/process.h"

namespace morvik::testing {

// A node is owned by its parent's `entries` and held by pointer, so its address stays the same
// while it is renamed or its siblings come and go.
struct fake_node {
  bool dir = false;
  std::string data;
  std::uint64_t hole = 0;            // zero bytes after `data` that take no room (a sparse file)
  bool full = false;                 // a write to it fails, as on a full disk
  std::int64_t written = 315532800;  // 1980-01-01 00:00:00
  std::uint8_t attributes = 0;       // read-only, hidden and system bits a test gave it
  // Given by add(), counting from 1 and not used twice; the top, which add() does not make, keeps
  // 0.
  std::uint64_t id = 0;
  // New contents, dates or attributes of an entry leave this count as it was.
  std::uint64_t changes = 0;  // a directory: bumped when an entry comes or goes
  // The transparent std::less<> lets find() take a string_view without building a string. The
  // map's order is also the order in which read_directory lists the names.
  std::map<std::string, std::unique_ptr<fake_node>, std::less<>> entries;
};

// The calls in the table are static functions with no object passed to them, so they reach the
// host under test through current(). It must point at a live fake_host before the layer makes a
// call, and a test that swaps it swaps the whole tree, the handles and the current directory with
// it.
class fake_host {
 public:
  // A node is a file by default; without this every lookup below the top would fail at its first
  // name.
  fake_host() { top_.dir = true; }

  // ---- the tree, by host path ----

  fake_node* find(std::string_view path) {
    fake_node* n = &top_;
    // Kept in a variable because parts() returns views into it, which the loop still uses.
    const std::string whole = absolute(path);
    for (std::string_view c : parts(whole)) {
      // A file in the middle of the path ends the search: "/a/b" is not found when "/a" is a file.
      if (!n->dir) return nullptr;
      auto it = n->entries.find(c);
      if (it == n->entries.end()) return nullptr;
      n = it->second.get();
    }
    return n;
  }
  // The directory `path`, made (with those above it) where missing; nullptr
  // where a file stands in the way.
  fake_node* make_dir(std::string_view path) {
    fake_node* n = &top_;
    const std::string whole = absolute(path);
    for (std::string_view c : parts(whole)) {
      if (!n->dir) return nullptr;
      auto it = n->entries.find(c);
      // A directory already there is reused, so making it twice changes nothing. A file found here
      // is caught by the check of the next round, or by the return when it is the last name.
      n = it != n->entries.end() ? it->second.get() : add(*n, c, true);
    }
    return n->dir ? n : nullptr;
  }
  // The file `path` holding `bytes` (its directories made where missing).
  fake_node* make_file(std::string_view path, std::string_view bytes) {
    auto [dir, name] = split_whole(absolute(path));
    fake_node* d = make_dir(dir);
    // The name is empty when the path comes down to the top itself, which cannot be a file.
    if (d == nullptr || name.empty()) return nullptr;
    auto it = d->entries.find(name);
    fake_node* f = it != d->entries.end() ? it->second.get() : add(*d, name, false);
    if (f->dir) return nullptr;
    // An existing file keeps its node, and with it the id, the date and the attributes.
    f->data.assign(bytes);
    return f;
  }
  // A directory goes with all it holds, since its node owns them. The top has an empty name that
  // no entry bears, so it cannot be removed.
  bool remove(std::string_view path) {
    auto [dir, name] = split_whole(absolute(path));
    fake_node* d = find(dir);
    if (d == nullptr || !d->dir) return false;
    auto it = d->entries.find(name);
    if (it == d->entries.end()) return false;
    d->entries.erase(it);
    ++d->changes;
    return true;
  }
  bool rename(std::string_view from, std::string_view to) {
    auto [fdir, fname] = split_whole(absolute(from));
    auto [tdir, tname] = split_whole(absolute(to));
    fake_node* fd = find(fdir);
    fake_node* td = find(tdir);
    // Both parents are checked before anything moves, so a failure here leaves the tree as it was.
    if (fd == nullptr || td == nullptr || !fd->dir || !td->dir || tname.empty()) return false;
    auto it = fd->entries.find(fname);
    if (it == fd->entries.end()) return false;
    // The node is taken out before it is put in: with the same old and new name, erasing
    // afterwards would lose it. The node itself is moved, so its id and the handles open on it
    // stay good.
    std::unique_ptr<fake_node> n = std::move(it->second);
    fd->entries.erase(it);
    // An entry already at the new name is destroyed and replaced.
    td->entries[std::string(tname)] = std::move(n);
    ++fd->changes;
    ++td->changes;
    return true;
  }

  // A host path as it stands from the top ("" is the top): a relative one
  // taken from the current directory, "." and ".." taken away.
  std::string absolute(std::string_view path) const {
    // With `cwd` "/d", "x" becomes "/d/x" and "." becomes "/d", but an empty path stays the top.
    std::string whole = path.empty() || path[0] == '/' ? std::string(path) : cwd + "/" + std::string(path);
    std::string out;
    for (std::string_view c : parts(whole)) {
      if (c == "..") {
        // Takes off the last name: "/a/b/../c" goes from "/a/b" to "/a", then to "/a/c". At the
        // top there is nothing to cut and ".." stays there. This works on the text alone; the
        // directories need not exist.
        out.erase(std::min(out.size(), out.rfind('/') == std::string::npos ? 0 : out.rfind('/')));
        continue;
      }
      out.push_back('/');
      out.append(c);
    }
    return out;
  }

  std::string cwd;  // the host's current directory, a host path
  // What disk_space reports in bytes for each drive, 1 TiB and half of it. Writing files does not
  // lessen it; a test sets it.
  std::uint64_t total = 1ull << 40, available = 1ull << 39;

  // ---- the calls ----

  static fake_host*& current() {
    // Returned by reference so that a fixture can set and clear it by assignment.
    static fake_host* in_use = nullptr;
    return in_use;
  }
  static const fs_calls& calls() {
    // The functions are matched to the members of fs_calls by position, so the order here must
    // follow that struct.
    static const fs_calls table = {
        load_drives,
        volume_label,
        disk_space,
        join,
        holds_name,
        kind_at,
        directory_stamp,
        read_directory,
        hold_directory,
        release_directory,
        entry_facts,
        open_file,
        path_facts,
        file_read,
        file_write,
        file_seek,
        file_size,
        file_close,
        each_search_directory,
        search_candidate,
        program_candidate,
    };
    return table;
  }

 private:
  struct open_entry {
    // Not owned: the tree owns the node, and null marks a closed handle.
    fake_node* node = nullptr;
    // The read position, moved by reads and seeks; writes go to the end of the data without it.
    std::uint64_t at = 0;
    bool append = false;
  };

  // Empty names and "." are dropped and ".." is kept: "/a//b/./c" gives a, b, c. The views point
  // into `path`, which must outlive them.
  static std::vector<std::string_view> parts(std::string_view path) {
    std::vector<std::string_view> out;
    while (!path.empty()) {
      std::size_t s = path.find('/');
      std::string_view c = path.substr(0, s);
      if (!c.empty() && c != ".") out.push_back(c);
      path = s == std::string_view::npos ? std::string_view{} : path.substr(s + 1);
    }
    return out;
  }
  // Returns strings, not views, because callers pass the temporary that absolute() returns. "/a/b"
  // gives "/a" and "b".
  static std::pair<std::string, std::string> split_whole(const std::string& path) {
    std::size_t s = path.rfind('/');
    if (s == std::string::npos) return {{}, path};
    return {path.substr(0, s), path.substr(s + 1)};
  }
  static std::pair<std::string_view, std::string_view> split(std::string_view path) {
    std::size_t s = path.rfind('/');
    if (s == std::string_view::npos) return {{}, path};
    return {path.substr(0, s), path.substr(s + 1)};
  }
  fake_node* add(fake_node& dir, std::string_view name, bool is_dir) {
    auto n = std::make_unique<fake_node>();
    n->dir = is_dir;
    n->id = ++ids_;
    // Taken before the move empties `n`.
    fake_node* p = n.get();
    dir.entries[std::string(name)] = std::move(n);
    ++dir.changes;
    return p;
  }
  // What a test set is added to the directory or archive bit and cannot take it away.
  static std::uint8_t attributes_of(const fake_node& n, std::string_view name) {
    std::uint8_t a = n.dir ? dos_attr_directory : dos_attr_archive;
    a = static_cast<std::uint8_t>(a | n.attributes);
    if (!name.empty() && name[0] == '.') a |= dos_attr_hidden;
    return a;
  }
  static std::string_view name_of(std::string_view path) { return split(path).second; }
  static std::uint64_t size_of(const fake_node& n) { return n.data.size() + n.hole; }

  static fake_host& self() { return *current(); }

  // Works in three passes: gathers the roots, picks the drive that holds the current directory,
  // then mounts each drive with its own current directory. Drive 1 is A.
  static void load_drives() {
    fake_host& h = self();
    char name[] = "MORVIK_DRIVE_A";
    std::string roots[27];
    bool have[27] = {};
    bool any = false;
    for (int d = 1; d <= 26; ++d) {
      // The array's size counts the closing NUL, so the last letter stands at size - 2.
      name[sizeof name - 2] = static_cast<char>('A' + d - 1);
      const char* v = dos_getenv(name);
      if (v == nullptr || *v == '\0') continue;
      std::string root;
      // Rebuilt without doubled or trailing slashes, which the prefix comparison below relies on;
      // "/" becomes the empty root.
      for (std::string_view c : parts(v)) {
        root.push_back('/');
        root.append(c);
      }
      fake_node* n = h.find(root);
      // A setting that names no directory counts as not set.
      if (n == nullptr || !n->dir) continue;
      roots[d] = root;
      have[d] = true;
      any = true;
    }
    // Drive 3 is C; its root is still empty, which is the top.
    if (!any) have[3] = true;
    std::string cwd;
    for (std::string_view c : parts(h.cwd)) {
      cwd.push_back('/');
      cwd.append(c);
    }
    // Stays 0 when no drive's root holds the current directory.
    int current = 0;
    std::size_t best = 0;
    for (int d = 1; d <= 26; ++d) {
      if (!have[d]) continue;
      const std::string& r = roots[d];
      // The root must end at a name's end: "/a" holds "/a/b" but not "/ab". The empty root holds
      // every path.
      const bool holds = cwd.compare(0, r.size(), r) == 0 && (cwd.size() == r.size() || cwd[r.size()] == '/');
      // The deepest root wins, and of equal roots the first letter. With C on "/" and D on "/d",
      // the current directory "/d/x" is on D.
      if (holds && (current == 0 || r.size() > best)) {
        current = d;
        best = r.size();
      }
    }
    for (int d = 1; d <= 26; ++d) {
      if (!have[d]) continue;
      // The part after the root and its slash: "/d/x" on root "/d" gives "x". The other drives
      // start at their roots.
      std::string below = d == current && cwd.size() > roots[d].size() ? cwd.substr(roots[d].size() + 1) : std::string();
      dosfs::mount_drive(d, roots[d], below);
    }
    dosfs::set_current(current, h.find(cwd) == nullptr);  // a removed directory has no name
  }
  // A variable set to nothing still counts as a label, an empty one; false means that none is set.
  static bool volume_label(int drive, const host_path_text&, text_base& label) {
    char name[] = "MORVIK_LABEL_A";
    name[sizeof name - 2] = static_cast<char>('A' + drive - 1);
    const char* v = dos_getenv(name);
    if (v == nullptr) return false;
    label.assign(v);
    return true;
  }
  static bool disk_space(int, const host_path_text&, std::uint64_t& total, std::uint64_t& available) {
    total = self().total;
    available = self().available;
    return true;
  }
  // Only the text is joined; whether the entry exists is not looked at. False means the path did
  // not fit.
  static bool join(host_path_text& path, std::string_view name) {
    path.push_back('/');
    path.append(name);
    return !path.overflowed();
  }
  static bool holds_name(std::string_view) { return true; }
  static host::path_kind kind_at(const host_path_text& path, bool) {
    const fake_node* n = self().find(path.view());
    if (n == nullptr) return host::path_kind::missing;
    return n->dir ? host::path_kind::directory : host::path_kind::other;
  }
  static std::uint16_t directory_stamp(const host_path_text& dir, dosfs::dir_stamp& out) {
    const fake_node* n = self().find(dir.view());
    if (n == nullptr || !n->dir) return dos_err_path_not_found;
    // The id tells a directory from a later one made at the same path, whose count starts again;
    // the count tells that entries came, went or were renamed.
    out.v[0] = n->id;
    out.v[1] = n->changes;
    out.settled = true;
    return 0;
  }
  static std::uint16_t read_directory(const host_path_text& dir, dosfs::listing& l) {
    const fake_node* n = self().find(dir.view());
    if (n == nullptr || !n->dir) return dos_err_path_not_found;
    l.kinds_whole = true;
    for (const auto& [name, e] : n->entries) {
      l.add(name, attributes_of(*e, name));
      // One record for each add(), in the same order, because entry_facts finds an entry's record
      // by its `read_index`.
      l.records.push_back({e->dir ? 0 : size_of(*e), static_cast<std::uint64_t>(e->written)});
    }
    return 0;
  }
  static std::uint16_t hold_directory(const dosfs::resolved&, std::intptr_t& handle) {
    // The fake has nothing to keep open, and entry_facts does not use the handle.
    handle = -1;
    return 0;
  }
  static void release_directory(std::intptr_t& handle) { handle = -1; }
  static bool entry_facts(std::intptr_t, const dosfs::listing& l, const dosfs::dir_entry& e, std::uint8_t excluded,
                          dosfs::entry_facts& out) {
    // The facts come from the listing, not the tree, so a file changed after the directory was
    // read shows its old size and date until the next reading.
    const dosfs::entry_record& r = l.records[e.read_index];
    out.attributes = e.kind;
    out.size = r.size;
    out.written = dos_datetime_from_local(static_cast<std::int64_t>(r.written));
    // One excluded bit is enough to refuse the entry; `out` is filled in either way.
    return (out.attributes & excluded) == 0;
  }
  static std::uint16_t open_file(const char* path, dos_mode mode, bool create, std::intptr_t& handle, bool& created) {
    fake_host& h = self();
    fake_node* n = h.find(path);
    const bool append = mode == dos_mode::append_text;
    if (n == nullptr) {
      auto [dir, name] = split_whole(h.absolute(path));
      fake_node* d = h.find(dir);
      // A missing directory and a missing file give different errors, so the parent is looked up
      // first.
      if (d == nullptr || !d->dir) return dos_err_path_not_found;
      // Only an append that may create makes the file.
      if (!append || !create) return dos_err_file_not_found;
      n = h.add(*d, name, false);
      // Set only here; otherwise the caller's value is left alone.
      created = true;
    } else if (n->dir) {
      return dos_err_access_denied;
    } else if (append) {
      // The read-only bit stops appending, not reading.
      if ((n->attributes & dos_attr_readonly) != 0) return dos_err_access_denied;
      // Drops one closing Ctrl-Z, so that text added later does not stand behind the end mark a
      // text reader stops at. It goes at opening, even if nothing is then written.
      if (!n->data.empty() && n->data.back() == '\x1a') n->data.pop_back();
    }
    h.open_.push_back({n, 0, append});
    // The handle is the index in `open_`, so the first file opened gets 0.
    handle = static_cast<std::intptr_t>(h.open_.size() - 1);
    return 0;
  }
  static bool path_facts(const dosfs::resolved& r, bool, dosfs::entry_facts& out) {
    const fake_node* n = self().find(r.path.view());
    if (n == nullptr) return false;
    // A drive's root shows as a plain directory, even when its host directory is named ".x" or a
    // test gave it attributes.
    out.attributes = r.at_root() ? dos_attr_directory : attributes_of(*n, name_of(r.path.view()));
    out.size = n->dir ? 0 : size_of(*n);
    out.written = dos_datetime_from_local(n->written);
    return true;
  }
  static long long file_read(std::intptr_t handle, void* buf, std::size_t n) {
    open_entry& o = self().open_[static_cast<std::size_t>(handle)];
    const std::string& data = o.node->data;
    const std::uint64_t size = size_of(*o.node);
    // Also keeps `size - o.at` below from wrapping round after a seek past the end.
    if (o.at >= size) return 0;
    const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - o.at));
    // The read may cross from the data into the hole. With 3 bytes of data, a hole of 5 and `at`
    // 2, a read of 10 gives k = 6: one byte from the data, then five zeros.
    const std::size_t from_data = o.at < data.size() ? std::min(k, data.size() - o.at) : 0;
    std::memcpy(buf, data.data() + o.at, from_data);
    std::memset(static_cast<char*>(buf) + from_data, 0, k - from_data);
    o.at += k;
    return static_cast<long long>(k);
  }
  static bool file_write(std::intptr_t handle, const void* data, std::size_t n) {
    open_entry& o = self().open_[static_cast<std::size_t>(handle)];
    // Fails before anything is added, so a full file gets no part of the write.
    if (o.node->full) return false;
    o.node->data.append(static_cast<const char*>(data), n);
    return true;
  }
  static host::seek_result file_seek(std::intptr_t handle, std::uint32_t offset) {
    // A position past the end is accepted; a read there returns 0 bytes.
    self().open_[static_cast<std::size_t>(handle)].at = offset;
    return host::seek_result::done;
  }
  static bool file_size(std::intptr_t handle, std::uint64_t& size) {
    size = size_of(*self().open_[static_cast<std::size_t>(handle)].node);
    return true;
  }
  static bool file_close(std::intptr_t handle) {
    // The slot stays in the vector, since removing it would shift the handles of files still open.
    self().open_[static_cast<std::size_t>(handle)].node = nullptr;
    return true;
  }
  // The fake's search path: PATH's directories, separated by ':'.
  static bool each_search_directory(bool (*visit)(std::string_view dir, void* context), void* context) {
    const char* setting = dos_getenv("PATH");
    // An unset PATH visits nothing. "a::b" visits "a", "" and "b"; the empty one stands for the
    // current directory in search_candidate.
    for (const char* p = setting; p != nullptr;) {
      const char* colon = std::strchr(p, ':');
      const std::size_t n = colon != nullptr ? static_cast<std::size_t>(colon - p) : std::strlen(p);
      // A visitor that returns true ends the search, and the result tells the caller so.
      if (visit(std::string_view(p, n), context)) return true;
      p = colon != nullptr ? colon + 1 : nullptr;
    }
    return false;
  }
  static bool search_candidate(std::string_view dir, std::string_view name, host_path_text& path) {
    path.assign(dir.empty() ? std::string_view(self().cwd) : dir);
    path.push_back('/');
    path.append(name);
    return !path.overflowed();
  }
  static bool program_candidate(const host_path_text& path) {
    const fake_node* n = self().find(path.view());
    // The fake has no right to execute, so any file will do as a program.
    return n != nullptr && !n->dir;
  }

  fake_node top_;
  std::uint64_t ids_ = 0;
  std::vector<open_entry> open_;
};

}  // namespace morvik::testing
