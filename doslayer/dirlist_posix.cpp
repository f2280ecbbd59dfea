// Directory listings with their DOS names.
//
// One read of a host directory gives every entry its DOS name: the upper-case
// form of an 8.3 name, or a generated short name for a host name that is no
// 8.3 name or has a case twin (another name with the same upper-case form).
// Short names are assigned in byte order of the host names, so they depend
// only on what the directory holds, never on the host's directory order.
// A few listings are cached; a cached one is used again only while the
// directory's modification time is unchanged and lies more than a few
// seconds before the read (a change within the timestamp's granularity
// could otherwise go unseen).
#include <dirent.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "doslayer/drives.h"
#include "doslayer/hostfs_posix.h"
#include "doslayer/syscalls_posix.h"

namespace morvik {

namespace {

std::uint64_t directory_reads = 0;

struct key12 {
  char c[dos_name_max];
};

// Byte order of two 12-byte names, compared as big-endian words.
std::uint64_t word8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}
std::uint32_t word4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return __builtin_bswap32(v);
}
bool key_less(const char* a, const char* b) {
  std::uint64_t x = word8(a), y = word8(b);
  if (x != y) return x < y;
  return word4(a + 8) < word4(b + 8);
}

// An open-addressing table of 12-byte keys (all-zero is "empty"): which
// DOS names are taken, and the next "~N" worth trying for each basis.
// bench/names.sh measures it (the short names of 100,000 long names of one
// basis, in user time a listing): about 100 ms with this table, about 115 ms
// with a std::map of strings in its place. The gain is small; the rest of
// the cost is the two sorts.
class key_table {
 public:
  explicit key_table(std::size_t n) {
    std::size_t cap = 16;
    while (cap < 2 * n + 16) cap *= 2;
    keys_.assign(cap, key12{});
    values_.assign(cap, 0);
  }
  // The value stored for k, inserting 0 when missing.
  std::uint32_t& at(const key12& k) {
    std::size_t mask = keys_.size() - 1;
    for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask) {
      if (is_empty(keys_[i])) {
        keys_[i] = k;
        if (++used_ * 2 > keys_.size()) {
          grow();
          return at(k);
        }
        return values_[i];
      }
      if (std::memcmp(keys_[i].c, k.c, dos_name_max) == 0) return values_[i];
    }
  }
  bool contains(const key12& k) const {
    std::size_t mask = keys_.size() - 1;
    for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask) {
      if (is_empty(keys_[i])) return false;
      if (std::memcmp(keys_[i].c, k.c, dos_name_max) == 0) return true;
    }
  }

 private:
  static bool is_empty(const key12& k) {
    for (char c : k.c)
      if (c != 0) return false;
    return true;
  }
  static std::size_t hash(const key12& k) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : k.c) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
  void grow() {
    std::vector<key12> old_keys;
    std::vector<std::uint32_t> old_values;
    old_keys.swap(keys_);
    old_values.swap(values_);
    keys_.assign(old_keys.size() * 2, key12{});
    values_.assign(old_keys.size() * 2, 0);
    used_ = 0;
    for (std::size_t i = 0; i < old_keys.size(); ++i)
      if (!is_empty(old_keys[i])) at(old_keys[i]) = old_values[i];
  }
  std::vector<key12> keys_;
  std::vector<std::uint32_t> values_;
  std::size_t used_ = 0;
};

key12 key_of(const char* dos) {
  key12 k;
  std::memcpy(k.c, dos, dos_name_max);
  return k;
}

key12 key_of(const dos_short_name& s) {
  key12 k{};
  std::memcpy(k.c, s.c, s.len);
  return k;
}

void sort_by_dos(std::vector<hostfs::dir_entry>& e) {
  std::sort(e.begin(), e.end(), [](const hostfs::dir_entry& a, const hostfs::dir_entry& b) { return key_less(a.dos, b.dos); });
}

void assign_short_names(hostfs::listing& l) {
  auto& entries = l.entries;
  sort_by_dos(entries);
  std::vector<key12> twins;
  bool any = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].dos_len == 0) {
      any = true;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < entries.size() && std::memcmp(entries[j + 1].dos, entries[i].dos, dos_name_max) == 0) ++j;
    if (j > i) {
      twins.push_back(key_of(entries[i].dos));
      for (std::size_t k = i; k <= j; ++k) {
        entries[k].dos_len = 0;
        std::memset(entries[k].dos, 0, dos_name_max);
      }
      any = true;
    }
    i = j;
  }
  if (!any) return;

  // Every name that keeps its own form, and the forms of case twins, are
  // taken; the rest get "~N" names in byte order of their host names.
  std::vector<std::uint32_t> pending;
  key_table taken(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].dos_len != 0) taken.at(key_of(entries[i].dos)) = 1;
    else pending.push_back(static_cast<std::uint32_t>(i));
  }
  for (const key12& k : twins) taken.at(k) = 1;
  std::sort(pending.begin(), pending.end(),
            [&](std::uint32_t a, std::uint32_t b) { return l.host_name(entries[a]) < l.host_name(entries[b]); });

  key_table next_number(pending.size());  // per prefix and extension: the next N worth trying
  bool gave_up = false;
  for (std::uint32_t idx : pending) {
    hostfs::dir_entry& e = entries[idx];
    dos_alias_basis b = dos_make_alias_basis(l.host_name(e));
    std::uint32_t n = 1;
    for (;;) {
      key12 counter{};
      std::size_t p = dos_alias_prefix_len(b, n);
      std::memcpy(counter.c, b.base, p);
      counter.c[p] = '\x01';
      std::memcpy(counter.c + p + 1, b.ext, b.ext_len);
      std::uint32_t& next = next_number.at(counter);
      if (next > n) {  // every number below it with this prefix is taken
        n = next;
        continue;
      }
      dos_short_name alias = dos_alias(b, n);
      if (alias.len == 0) {
        gave_up = true;  // more than 9,999,999 names of one basis
        break;
      }
      key12 k = key_of(alias);
      if (!taken.contains(k)) {
        taken.at(k) = 1;
        next = n + 1;
        std::memcpy(e.dos, alias.c, dos_name_max);
        e.dos_len = alias.len;
        break;
      }
      ++n;
    }
  }
  if (gave_up)
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const hostfs::dir_entry& e) { return e.dos_len == 0; }),
                  entries.end());
  sort_by_dos(entries);
}

constexpr int cache_slots = 4;
hostfs::listing* cache[cache_slots];
std::uint64_t cache_clock = 0;

bool same_time(const hostfs::listing& l, const struct stat& st) {
  return l.mtime_s == st.st_mtim.tv_sec && l.mtime_ns == st.st_mtim.tv_nsec;
}

bool read_listing(hostfs::listing& l, const char* dir, std::uint16_t& error) {
  l.names.clear();
  l.entries.clear();
  DIR* d = sys.opendir(dir);
  if (d == nullptr) {
    error = errno == EACCES ? dos_err_access_denied : dos_err_path_not_found;
    return false;
  }
  hostfs::count_directory_read();
  // The end of the directory and a failing read both end the walk; only
  // the failure sets errno. A listing cut short is no listing.
  for (;;) {
    errno = 0;
    dirent* de = sys.readdir(d);
    if (de == nullptr) break;
    const char* n = de->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    std::size_t len = std::strlen(n);
    hostfs::dir_entry e{};
    e.name_off = static_cast<std::uint32_t>(l.names.size());
    e.name_len = static_cast<std::uint16_t>(len);
    e.dtype = de->d_type;
    l.names.insert(l.names.end(), n, n + len + 1);
    std::string_view name(n, len);
    if (dos_is_83(name)) {
      dos_short_name s = dos_upper_83(name);
      std::memcpy(e.dos, s.c, dos_name_max);
      e.dos_len = s.len;
    }
    l.entries.push_back(e);
  }
  int read_errno = errno;
  sys.closedir(d);
  if (read_errno != 0) {
    l.names.clear();
    l.entries.clear();
    error = dos_err_access_denied;
    return false;
  }
  assign_short_names(l);
  return true;
}

}  // namespace

namespace hostfs {

const dir_entry* listing::find_dos(std::string_view dos) const {
  if (dos.empty() || dos.size() > dos_name_max) return nullptr;
  key12 k{};
  std::memcpy(k.c, dos.data(), dos.size());
  auto it = std::lower_bound(entries.begin(), entries.end(), k,
                             [](const dir_entry& e, const key12& key) { return key_less(e.dos, key.c); });
  if (it == entries.end() || std::memcmp(it->dos, k.c, dos_name_max) != 0) return nullptr;
  return &*it;
}

const dir_entry* listing::find_host(std::string_view host) const {
  for (const dir_entry& e : entries)
    if (host_name(e) == host) return &e;
  return nullptr;
}

const dir_entry* listing::find_host_nocase(std::string_view name) const {
  const dir_entry* best = nullptr;
  for (const dir_entry& e : entries) {
    std::string_view h = host_name(e);
    if (h.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < h.size() && same; ++i) same = to_upper_ascii(h[i]) == to_upper_ascii(name[i]);
    if (same && (best == nullptr || h < host_name(*best))) best = &e;
  }
  return best;
}

void count_directory_read() { ++directory_reads; }

listing* list_directory(const char* dir, std::uint16_t& error) {
  struct stat st;
  if (sys.stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = errno == EACCES ? dos_err_access_denied : dos_err_path_not_found;
    return nullptr;
  }
  std::string_view path(dir);
  listing* slot = nullptr;
  for (listing* l : cache) {
    if (l == nullptr || l->path.view() != path) continue;
    if (l->trusted && l->dev == st.st_dev && l->ino == st.st_ino && same_time(*l, st)) {
      l->used = ++cache_clock;
      return l;
    }
    if (!l->pinned) slot = l;
  }
  if (slot == nullptr) {
    for (listing*& l : cache) {
      if (l == nullptr) {
        l = new listing;
        slot = l;
        break;
      }
    }
  }
  if (slot == nullptr) {
    for (listing* l : cache)
      if (!l->pinned && (slot == nullptr || l->used < slot->used)) slot = l;
  }
  std::int64_t now = time(nullptr);
  slot->path.assign(path);
  slot->trusted = false;
  if (!read_listing(*slot, dir, error)) {
    slot->path.clear();
    return nullptr;
  }
  slot->dev = st.st_dev;
  slot->ino = st.st_ino;
  slot->mtime_s = st.st_mtim.tv_sec;
  slot->mtime_ns = st.st_mtim.tv_nsec;
  slot->trusted = !slot->path.overflowed() && st.st_mtim.tv_sec + 3 < now;
  slot->used = ++cache_clock;
  return slot;
}

void pin(listing* l) { l->pinned = true; }
void unpin(listing* l) { l->pinned = false; }

void forget_listings() {
  for (listing* l : cache)
    if (l != nullptr && !l->pinned) {
      l->path.clear();
      l->trusted = false;
    }
}

}  // namespace hostfs

std::uint64_t dos_directory_reads() { return directory_reads; }

}  // namespace morvik
