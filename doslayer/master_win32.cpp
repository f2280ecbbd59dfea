// The master environment on Windows: until the interpreter's own block is
// edited here, the program reads a copy of its own environment and cannot
// store.
#include <cstring>

#include "doslayer/console.h"
#include "doslayer/master.h"
#include "doslayer/process.h"

namespace morvik {

namespace {

constexpr std::uint32_t default_capacity = 32768;
constexpr std::uint32_t keep_free = 4096;

char block_store[env_block_max];
env_block the_block;
bool copy_built = false;
bool memory_attached = false;
bool memory_editable = false;

// The copy: every entry but the interpreter's own (a name that begins with
// '='), which no function sees.
void build_copy() {
  std::uint32_t used = 0;
  for (char* const* e = dos_startup_environ(); *e != nullptr; ++e) {
    if (**e == '\0' || **e == '=') continue;
    std::size_t len = std::strlen(*e) + 1;
    if (used + len + 1 > env_block_max - keep_free) continue;
    std::memcpy(block_store + used, *e, len);
    used += static_cast<std::uint32_t>(len);
  }
  block_store[used] = '\0';
  std::uint32_t cap = default_capacity;
  if (used + 1 + keep_free > cap) cap = used + 1 + keep_free;
  the_block.data = block_store;
  the_block.capacity = cap;
  copy_built = true;
}

}  // namespace

void master_select() {}

int find_master_env(master_access access, env_block& blk) {
  if (memory_attached) {
    if (access == master_access::edit && !memory_editable) {
      con_say({"morvik: the master environment cannot be changed\n"});
      return -1;
    }
  } else {
    if (!copy_built) build_copy();
    if (access == master_access::edit) {
      con_say({"morvik: the interpreter's environment cannot be edited by this build\n"});
      return -1;
    }
  }
  blk = the_block;
  return 0;
}

bool master_name_storable(std::string_view) { return true; }

int master_commit(std::string_view, std::string_view, std::uint32_t, std::uint32_t) { return 0; }

void master_release() {}

char* const* master_child_environ() { return dos_startup_environ(); }

int master_send() { return 0; }

int master_finish() { return 0; }

const char* master_host_name() { return memory_attached ? "memory" : "none"; }

void dos_test_attach_master_memory(char* data, std::uint32_t capacity, bool editable) {
  memory_attached = true;
  the_block.data = data;
  the_block.capacity = capacity;
  memory_editable = editable;
}

}  // namespace morvik
