#include "doslayer/listing.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace morvik::dosfs {

namespace {

struct key12 {
  char c[dos_name_max];
};

// Byte order of two 12-byte names. The compiler makes big-endian word
// compares of it where the processor has them, and the DOS image, built for
// a 386 without byte swaps, calls memcmp.
bool key_less(const char* a, const char* b) { return std::memcmp(a, b, dos_name_max) < 0; }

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

void sort_by_dos(std::vector<dir_entry>& e) {
  std::sort(e.begin(), e.end(), [](const dir_entry& a, const dir_entry& b) { return key_less(a.dos, b.dos); });
}

void assign_short_names(name_listing& l) {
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
    dir_entry& e = entries[idx];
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
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const dir_entry& e) { return e.dos_len == 0; }),
                  entries.end());
  sort_by_dos(entries);
}

}  // namespace

const dir_entry* name_listing::find_dos(std::string_view dos) const {
  if (dos.empty() || dos.size() > dos_name_max) return nullptr;
  key12 k{};
  std::memcpy(k.c, dos.data(), dos.size());
  auto it = std::lower_bound(entries.begin(), entries.end(), k,
                             [](const dir_entry& e, const key12& key) { return key_less(e.dos, key.c); });
  if (it == entries.end() || std::memcmp(it->dos, k.c, dos_name_max) != 0) return nullptr;
  return &*it;
}

const dir_entry* name_listing::find_host(std::string_view host) const {
  for (const dir_entry& e : entries)
    if (host_name(e) == host) return &e;
  return nullptr;
}

const dir_entry* name_listing::find_host_nocase(std::string_view name) const {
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

void name_listing::clear() {
  names.clear();
  entries.clear();
}

void name_listing::add(std::string_view host, std::uint8_t kind, std::string_view fs_short) {
  dir_entry e{};
  e.name_off = static_cast<std::uint32_t>(names.size());
  e.name_len = static_cast<std::uint16_t>(host.size());
  e.kind = kind;
  e.read_index = static_cast<std::uint32_t>(entries.size());
  names.insert(names.end(), host.begin(), host.end());
  names.push_back('\0');
  std::string_view own = dos_is_83(host) ? host : dos_is_83(fs_short) ? fs_short : std::string_view{};
  if (!own.empty()) {
    dos_short_name s = dos_upper_83(own);
    std::memcpy(e.dos, s.c, dos_name_max);
    e.dos_len = s.len;
  }
  entries.push_back(e);
}

void name_listing::finish() { assign_short_names(*this); }

dos_short_name dos_name_in(const name_listing* l, std::string_view host) {
  if (const dir_entry* e = l != nullptr ? l->find_host(host) : nullptr; e != nullptr) return dos_upper_83(e->dos_name());
  return dos_is_83(host) ? dos_upper_83(host) : dos_alias(dos_make_alias_basis(host), 1);
}

}  // namespace morvik::dosfs
