#include "core/master_env.h"

#include <cstring>

#include "doslayer/console.h"

namespace morvik {

namespace {

// An entry of `name` is one that starts with the name and an '='. The
// first byte is compared before the rest: most entries differ there.
bool entry_is(const char* entry, std::string_view name) {
  return (name.empty() || *entry == name[0]) && std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=';
}

// Whether any byte changed.
bool upper_in_place(text& t) {
  bool changed = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = to_upper_ascii(t[i]);
    changed = changed || c != t[i];
    t.data()[i] = c;
  }
  return changed;
}

}  // namespace

std::uint32_t block_in_use(const env_block& blk) {
  // The offset of the closing NUL is itself the sum: A=1 and BB=22 end at 4 + 6 = 10.
  std::uint32_t pos = 0;
  while (blk.data[pos] != '\0') pos += static_cast<std::uint32_t>(std::strlen(blk.data + pos)) + 1;
  return pos;
}

const char* block_lookup(const env_block& blk, std::string_view name) {
  for (std::uint32_t pos = 0; blk.data[pos] != '\0'; pos += static_cast<std::uint32_t>(std::strlen(blk.data + pos)) + 1) {
    // The pointer leads into the block itself, so fn_trans copies the value before it releases the
    // block.
    if (entry_is(blk.data + pos, name)) return blk.data + pos + name.size() + 1;
  }
  return nullptr;
}

status set_master_var(text& name, std::string_view value) {
  if (name.empty()) return failed;
  upper_in_place(name);
  if (!master_name_storable(name.view())) return ok;
  env_block blk;
  if (find_master_env(master_access::edit, blk) != ok) return failed;

  // Measure first: the bytes in use and those of the entries to be removed.
  std::uint64_t in_use = 0;
  std::uint64_t removed = 0;
  std::uint32_t first_change = UINT32_MAX;
  for (std::uint32_t pos = 0; blk.data[pos] != '\0';) {
    std::uint32_t len = static_cast<std::uint32_t>(std::strlen(blk.data + pos)) + 1;
    if (entry_is(blk.data + pos, name.view())) {
      removed += len;
      if (first_change == UINT32_MAX) first_change = pos;
    }
    in_use += len;
    pos += len;
  }
  if (!value.empty()) {
    // The entry, its NUL and the closing NUL must fit into the room left
    // once the old entries of the name are gone.
    std::uint64_t need = name.size() + value.size() + 3;
    if (blk.capacity - (in_use - removed) < need) {
      master_release();
      master_report_full();
      return failed;
    }
  } else if (removed == 0) {
    master_release();  // nothing to remove: the block stays as it is
    return ok;
  }
  if (first_change == UINT32_MAX) first_change = static_cast<std::uint32_t>(in_use);

  // Compact: copy every other entry down over the removed ones; when only
  // one is removed (the usual case), the entries after it in one move.
  std::uint32_t write = first_change;
  const std::uint32_t first_len = removed != 0 ? static_cast<std::uint32_t>(std::strlen(blk.data + first_change)) + 1 : 0;
  if (removed == first_len) {
    const auto end = static_cast<std::uint32_t>(in_use);
    std::memmove(blk.data + first_change, blk.data + first_change + first_len, end - first_change - first_len);
    write = end - first_len;
  } else {
    std::uint32_t read = first_change;
    while (blk.data[read] != '\0') {
      std::uint32_t len = static_cast<std::uint32_t>(std::strlen(blk.data + read)) + 1;
      if (!entry_is(blk.data + read, name.view())) {
        std::memmove(blk.data + write, blk.data + read, len);
        write += len;
      }
      read += len;
    }
  }
  if (!value.empty()) {
    std::memcpy(blk.data + write, name.data(), name.size());
    write += static_cast<std::uint32_t>(name.size());
    blk.data[write++] = '=';
    std::memcpy(blk.data + write, value.data(), value.size());
    write += static_cast<std::uint32_t>(value.size());
    blk.data[write++] = '\0';
  }
  blk.data[write] = '\0';
  return master_commit(name.view(), value, first_change, write + 1) == ok ? ok : failed;
}

status list_master_env() {
  env_block blk;
  if (find_master_env(master_access::read, blk) != ok) return failed;
  for (std::uint32_t pos = 0; blk.data[pos] != '\0';) {
    std::size_t len = std::strlen(blk.data + pos);
    con_write(con_stream::out, std::string_view(blk.data + pos, len));
    con_write(con_stream::out, "\n");
    pos += static_cast<std::uint32_t>(len) + 1;
  }
  master_release();
  return ok;
}

status fn_trans(text& args) {
  result_buf.clear();
  if (args.empty()) return ok;
  env_block blk;
  if (find_master_env(master_access::read, blk) != ok) return failed;
  // The entry of the upper-cased name; where the host has names in any
  // case, else the one named as written.
  const bool any_case = master_names_as_written();
  const char* value = any_case ? block_lookup(blk, args.view()) : nullptr;
  if (upper_in_place(args) || !any_case) {
    const char* upper = block_lookup(blk, args.view());
    if (upper != nullptr) value = upper;
  }
  if (value != nullptr) result_buf.assign(value);
  master_release();
  return ok;
}

status fn_env(text&) {
  env_block blk;
  if (find_master_env(master_access::read, blk) != ok) return failed;
  std::uint64_t free_bytes = blk.capacity - (static_cast<std::uint64_t>(block_in_use(blk)) + 1);
  master_release();
  result_buf.clear();
  append_unsigned(result_buf, free_bytes);
  return ok;
}

status fn_tenv(text&) {
  env_block blk;
  if (find_master_env(master_access::read, blk) != ok) return failed;
  std::uint32_t cap = blk.capacity;
  master_release();
  result_buf.clear();
  append_unsigned(result_buf, cap);
  return ok;
}

}  // namespace morvik
