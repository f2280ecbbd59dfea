// Directory searches over the layer's listings, the same on every host.
//
// DosFindFirst resolves the pattern's directory and holds its listing
// (entries already in DOS-name order), and walks it; "." and ".." are merged
// in at their place for every directory but a drive's root. The attribute
// filter uses what the listing's read tells of an entry, so entries that are
// excluded are never looked at; the host tells the facts of the others
// (find_host.h).
#include <cstring>

#include "doslayer/files_host.h"
#include "doslayer/find.h"
#include "doslayer/find_host.h"
#include "doslayer/fs_calls.h"

namespace morvik {

namespace {

enum class search_state : std::uint8_t { closed, active, failed };

struct found_entry {
  char name[dos_name_max + 1];
  std::uint8_t len;
  dosfs::entry_facts facts;
};

// The directory a search walks.
struct search_directory {
  dosfs::listing* list = nullptr;  // pinned until the search lets it go
  bool at_root = false;            // a drive's root: no "." and ".."
  dosfs::entry_facts facts;        // what "." and ".." report
  std::intptr_t handle = -1;       // the host's own hold on the directory
};

struct search {
  search_state state;
  search_directory dir;
  std::size_t next;  // next entry of the listing
  int dots;          // "." and ".." still to come: 0 both, 1 "..", 2 none
  bool match_all;    // the pattern matches every name
  dos_fcb fcb;
  std::uint16_t mask;
  bool held;  // an entry found but not delivered for want of room
  found_entry held_entry;
};
search the_search{search_state::closed, {}, 0, 2, false, {}, 0, false, {}};

void search_close(search_directory& d) {
  if (d.list != nullptr) dosfs::unpin(d.list);
  d.list = nullptr;
  host_fs.release_directory(d.handle);
}

// Opens the directory named by `dir` (a DOS name, "" for the current one)
// for a search: 0, or 3 (missing or no directory), 5 or 15. `entries`:
// its listing is wanted (else only the directory is checked, and nothing is
// held).
std::uint16_t search_open(std::string_view dir, bool entries, search_directory& d) {
  search_close(d);
  dosfs::resolved r;
  std::uint16_t st = dosfs::resolve(dir, r);
  if (st == dos_err_file_not_found) st = dos_err_path_not_found;
  if (st != 0) return st;
  dosfs::entry_facts facts;
  if (!host_fs.path_facts(r, false, facts) || (facts.attributes & dos_attr_directory) == 0) return dos_err_path_not_found;
  if (!entries) return 0;
  std::uint16_t err = dos_err_path_not_found;
  dosfs::listing* l = dosfs::list_directory(r.path, err);
  if (l == nullptr) return err;
  if (std::uint16_t held = host_fs.hold_directory(r, d.handle); held != 0) return held;
  dosfs::pin(l);
  d.list = l;
  d.at_root = r.at_root();
  d.facts = facts;
  d.facts.size = 0;
  d.facts.attributes = dos_attr_directory;
  return 0;
}

void release() {
  search_close(the_search.dir);
  the_search.held = false;
}

std::uint16_t fail(std::uint16_t* count, std::uint16_t code) {
  *count = 0;
  release();
  the_search.state = search_state::failed;
  return code;
}

constexpr std::uint8_t filtered_bits = dos_attr_hidden | dos_attr_system | dos_attr_directory;

// The next entry of the search, or false at its end.
bool next_entry(found_entry& out) {
  search& s = the_search;
  const auto& entries = s.dir.list->entries;
  for (;;) {
    std::string_view dot = s.dots == 0 ? std::string_view(".") : s.dots == 1 ? std::string_view("..") : std::string_view{};
    bool have_entry = s.next < entries.size();
    if (!dot.empty() && (!have_entry || dot < entries[s.next].dos_name())) {
      ++s.dots;
      if ((s.mask & dos_attr_directory) == 0 || !dos_fcb_match(s.fcb, dos_fcb_of_name(dot))) continue;
      std::memcpy(out.name, dot.data(), dot.size());
      out.len = static_cast<std::uint8_t>(dot.size());
      out.facts = s.dir.facts;
      return true;
    }
    if (!have_entry) return false;
    const dosfs::dir_entry& e = entries[s.next++];
    if (!s.match_all && !dos_fcb_match(s.fcb, dos_fcb_of_name(e.dos_name()))) continue;
    const auto excluded = static_cast<std::uint8_t>(filtered_bits & ~s.mask);
    if ((e.kind & excluded) != 0 || !host_fs.entry_facts(s.dir.handle, *s.dir.list, e, excluded, out.facts)) continue;
    std::memcpy(out.name, e.dos, e.dos_len);
    out.len = e.dos_len;
    return true;
  }
}

void put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* p, std::uint32_t v) {
  put16(p, static_cast<std::uint16_t>(v));
  put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

std::uint16_t put_record(unsigned char* p, const found_entry& e) {
  std::memset(p, 0, 8);
  put16(p + 8, dos_pack_date(e.facts.written));
  put16(p + 10, dos_pack_time(e.facts.written));
  put32(p + 12, e.facts.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(e.facts.size));
  put32(p + 16, 0);
  put16(p + 20, e.facts.attributes);
  p[22] = e.len;
  std::memcpy(p + 23, e.name, e.len);
  p[23 + e.len] = '\0';
  return static_cast<std::uint16_t>(findbuf_fixed + e.len + 1);
}

// Fills records until `wanted_count` are stored or the room runs out.
// `first`: the search has not found anything yet (DosFindFirst).
std::uint16_t fill(void* buffer, std::uint16_t size, std::uint16_t* count, bool first) {
  auto* p = static_cast<unsigned char*>(buffer);
  std::uint16_t want = *count;
  std::uint16_t stored = 0;
  std::size_t room = size;
  while (stored < want) {
    if (room < findbuf_min) {
      if (stored == 0) return fail(count, dos_err_buffer_overflow);
      break;
    }
    found_entry e;
    if (the_search.held) {
      e = the_search.held_entry;
      the_search.held = false;
    } else if (!next_entry(e)) {
      if (stored == 0) return fail(count, dos_err_no_more_files);
      break;
    }
    if (first) the_search.state = search_state::active;
    first = false;
    std::size_t need = findbuf_fixed + e.len + 1u;
    if (need > room) {
      if (stored == 0) return fail(count, dos_err_buffer_overflow);
      the_search.held_entry = e;
      the_search.held = true;
      break;
    }
    std::uint16_t used = put_record(p, e);
    p += used;
    room -= used;
    ++stored;
  }
  *count = stored;
  return 0;
}

}  // namespace

namespace dosfs {
void find_reset() {
  release();
  the_search.state = search_state::closed;
}
}  // namespace dosfs

std::uint16_t DosFindFirst(const char* pattern, std::uint16_t* handle, std::uint16_t attributes, void* buffer, std::uint16_t size,
                           std::uint16_t* count, std::uint32_t /*reserved*/) {
  if (*count == 0 || (attributes & ~0x37u) != 0) return fail(count, dos_err_invalid_parameter);
  std::string_view pat(pattern);
  if (std::uint16_t bad = dos_pattern_check(pat); bad != 0) return fail(count, bad);
  if (*handle != 1) {
    if (the_search.state == search_state::active || *handle != find_new_handle) return fail(count, dos_err_invalid_handle);
    *handle = 1;
  }
  release();
  the_search.state = search_state::closed;
  if (size < findbuf_min) return fail(count, dos_err_buffer_overflow);

  // The search proper: the directory, then the entries.
  const auto [dir, last] = dos_split_last(pat);
  search& s = the_search;
  if (std::uint16_t st = search_open(dir, !last.empty(), s.dir); st != 0) return fail(count, st);
  if (last.empty()) return fail(count, dos_err_no_more_files);
  s.next = 0;
  s.dots = s.dir.at_root ? 2 : 0;
  s.fcb = dos_fcb_of_pattern(last);
  s.match_all = true;
  for (char c : s.fcb.c) s.match_all = s.match_all && c == '?';
  s.mask = attributes;
  return fill(buffer, size, count, true);
}

std::uint16_t DosFindNext(std::uint16_t handle, void* buffer, std::uint16_t size, std::uint16_t* count) {
  if (*count == 0) return dos_err_invalid_parameter;
  if (handle != 1 || the_search.state != search_state::active) return fail(count, dos_err_invalid_handle);
  return fill(buffer, size, count, false);
}

std::uint16_t DosFindClose(std::uint16_t handle) {
  if (handle != 1 || the_search.state == search_state::closed) return dos_err_invalid_handle;
  release();
  the_search.state = search_state::closed;
  return 0;
}

}  // namespace morvik
