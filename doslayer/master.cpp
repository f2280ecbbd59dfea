// The master environment on every host: the choice of the host, the block
// and its capacity, the copy of the start-up environment that the hosts
// without a block of their own work on, a test's block in memory and the
// host's name. What each host keeps and how it loads, commits and lets go is
// its folder's master.cpp (master_host.h).
#include <cstring>

#include "doslayer/console.h"
#include "doslayer/master.h"
#include "doslayer/master_host.h"
#include "doslayer/process.h"

namespace morvik {

namespace {

using host::master_kind;

constexpr std::uint32_t max_block = env_block_max;
constexpr std::uint32_t default_capacity = 32768;
constexpr std::uint32_t keep_free = 4096;
static_assert(default_capacity <= max_block, "the default capacity is one a host can keep");

// The block, on pages of its own: the small state below lies together on
// the page before it.
alignas(store_alignment) MORVIK_UNZEROED char block_store[max_block];
master_kind the_kind = master_kind::unchosen;
env_block the_block;
bool copy_built = false;
bool copy_editable = false;
// The last access of the interpreter's kind read the copy: there is nothing
// to release.
bool reading_copy = false;

std::uint32_t capacity_setting() {
  const char* s = dos_getenv("MORVIK_ENVSIZE");
  if (s == nullptr || *s == '\0') return default_capacity;
  std::string_view setting(s);
  std::uint64_t v = 0;
  std::size_t n = read_decimal(setting, max_block, v);
  if (v > max_block) return max_block;
  if (n != setting.size()) return default_capacity;
  return v < 2 ? 2 : static_cast<std::uint32_t>(v);
}

// The program's own environment as the block: its variables, without the
// settings the host leaves out, at least keep_free bytes and the capacity
// of MORVIK_ENVSIZE.
void build_copy() {
  std::uint32_t used = 0;
  bool dropped = false;
  for (char* const* e = dos_startup_environ(); *e != nullptr; ++e) {
    if (**e == '\0' || host::master_copy_leaves_out(*e)) continue;
    std::size_t len = std::strlen(*e) + 1;
    if (used + len + 1 > max_block - keep_free) {
      dropped = true;
      continue;
    }
    std::memcpy(block_store + used, *e, len);
    used += static_cast<std::uint32_t>(len);
  }
  block_store[used] = '\0';
  std::uint32_t cap = capacity_setting();
  if (used + 1 + keep_free > cap) cap = used + 1 + keep_free;
  the_block.data = block_store;
  the_block.capacity = cap;
  copy_built = true;
  host::master_copy_made(used + 1, dropped);
}

void use_copy() {
  if (!copy_built) build_copy();
}

}  // namespace

char* host::master_store() { return block_store; }

bool host::master_copy_current() { return copy_built; }

std::uint32_t host::master_capacity_setting() { return capacity_setting(); }

void master_select() {
  if (the_kind != master_kind::unchosen) return;
  the_kind = host::master_choose_linked();
  if (the_kind != master_kind::unchosen) return;
  if (const char* f = dos_getenv("MORVIK_MASTER"); f != nullptr && *f != '\0' && host::master_use_block_file(f)) {
    the_kind = master_kind::file;
    return;
  }
  the_kind = host::master_otherwise();
}

int find_master_env(master_access access, env_block& blk) {
  master_select();
  reading_copy = false;
  switch (the_kind) {
    case master_kind::file:
    case master_kind::interpreter: {
      int st = host::master_load(the_kind, access, the_block);
      if (st > 0) {
        use_copy();
        reading_copy = true;
        break;
      }
      copy_built = false;  // the store holds the host's block from now on
      if (st < 0) return -1;
      break;
    }
    case master_kind::shell: use_copy(); break;
    case master_kind::memory:
      if (access == master_access::edit && !copy_editable) {
        con_say({"morvik: the master environment cannot be changed\n"});
        return -1;
      }
      break;
    case master_kind::unchosen:
    case master_kind::none:
      use_copy();
      if (access == master_access::edit) {
        con_say({"morvik: no master environment to store into: ", host::master_advice(), "\n"});
        return -1;
      }
      break;
  }
  blk = the_block;
  return 0;
}

bool master_name_storable(std::string_view name) {
  master_select();
  return host::master_name_storable(name);
}

bool master_names_as_written() { return host::master_names_as_written(); }

int master_commit(std::string_view name, std::string_view value, std::uint32_t from, std::uint32_t to) {
  return host::master_commit(the_kind, the_block, name, value, from, to);
}

void master_release() {
  if (!reading_copy) host::master_release(the_kind);
}

void master_report_full() {
  static bool advised = false;
  con_say({"Not enough environment space\n"});
  if (advised) return;
  advised = true;
  if (std::string_view advice = host::master_room_advice(the_kind); !advice.empty()) con_say({"morvik: ", advice, "\n"});
}

// Before a wait: what the run wrote on the standard output is shown (on
// DOS, before DOS echoes a line typed there), what keeps a copy learns of
// the stores so far, and other runs may use the block meanwhile.
int master_send() {
  con_flush();
  master_select();
  int st = host::master_tell(the_kind, false);
  host::master_let_go(the_kind);
  return st;
}

int master_finish() {
  if (the_kind == master_kind::unchosen) return 0;
  int st = host::master_tell(the_kind, true);
  host::master_let_go(the_kind);
  return st;
}

char* const* master_child_environ() {
  master_select();
  // The shell's copy is the block that the child is handed.
  if (the_kind == master_kind::shell) use_copy();
  char* const* env = host::master_child_environ(the_kind, the_block);
  // The program may run a MORVIK on the same block: the lock is given back,
  // and this run reads the block afresh afterwards.
  if (env != nullptr) host::master_let_go(the_kind);
  return env;
}

const char* master_host_name() {
  switch (the_kind) {
    case master_kind::file: return "block file";
    case master_kind::shell: return "shell";
    case master_kind::interpreter: return "command interpreter";
    case master_kind::memory: return "memory";
    default: return "none";
  }
}

void dos_test_use_master_memory(char* data, std::uint32_t capacity, bool editable) {
  the_kind = master_kind::memory;
  the_block.data = data;
  the_block.capacity = capacity;
  copy_editable = editable;
}

}  // namespace morvik
