// The hosts of the master environment on Windows: a block file named by
// MORVIK_MASTER (win32/blockfile.cpp), else the environment of the command
// interpreter that runs the program, edited in place in that process
// (win32/master_interp.cpp). A run whose parent is no interpreter reads a
// copy of its own environment and cannot store.
#include <cstring>

#include "doslayer/blockfile.h"
#include "doslayer/console.h"
#include "doslayer/master.h"
#include "doslayer/process.h"
#include "doslayer/win32/master_interp.h"

namespace morvik {

namespace {

constexpr std::uint32_t max_block = env_block_max;
constexpr std::uint32_t default_capacity = 32768;
constexpr std::uint32_t keep_free = 4096;

enum class host { unchosen = 1, file, interpreter, memory };

alignas(4096) char block_store[max_block];
host the_host = host::unchosen;
env_block the_block;
bool copy_built = false;
bool copy_editable = false;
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

// The program's own environment, for a run that has no interpreter to read:
// its variables only, as the interpreter's view would show them.
void build_copy() {
  std::uint32_t used = 0;
  for (char* const* e = dos_startup_environ(); *e != nullptr; ++e) {
    if (**e == '\0' || **e == '=' || std::strncmp(*e, "MORVIK_ROOM=", 12) == 0) continue;
    std::size_t len = std::strlen(*e) + 1;
    if (used + len + 1 > max_block - keep_free) continue;
    std::memcpy(block_store + used, *e, len);
    used += static_cast<std::uint32_t>(len);
  }
  block_store[used] = '\0';
  std::uint32_t cap = capacity_setting();
  if (used + 1 + keep_free > cap) cap = used + 1 + keep_free;
  the_block.data = block_store;
  the_block.capacity = cap;
  copy_built = true;
}

// Gives the host's lock back; the next access takes it again.
void let_go() {
  if (the_host == host::interpreter) interp::let_go();
  if (the_host == host::file) blockfile::let_go();
}

}  // namespace

void master_select() {
  if (the_host != host::unchosen) return;
  if (const char* f = dos_getenv("MORVIK_MASTER"); f != nullptr && *f != '\0') {
    the_host = host::file;
    blockfile::use_path(f);
    return;
  }
  the_host = host::interpreter;
}

int find_master_env(master_access access, env_block& blk) {
  master_select();
  reading_copy = false;
  switch (the_host) {
    case host::file:
      if (blockfile::load(block_store, access == master_access::edit, the_block) != 0) return -1;
      break;
    case host::interpreter:
      // Reading works without an interpreter, on the program's own copy.
      if (access == master_access::read && interp::attach(false) != 0) {
        if (!copy_built) build_copy();
        reading_copy = true;
        break;
      }
      copy_built = false;  // the block store holds the interpreter's view from now on
      if (interp::load(block_store, capacity_setting(), the_block) != 0) return -1;
      break;
    case host::memory:
      if (access == master_access::edit && !copy_editable) {
        con_say({"morvik: the master environment cannot be changed\n"});
        return -1;
      }
      break;
    case host::unchosen: return -1;
  }
  blk = the_block;
  return 0;
}

bool master_name_storable(std::string_view) { return true; }

int master_commit(std::string_view name, std::string_view value, std::uint32_t from, std::uint32_t to) {
  switch (the_host) {
    case host::file: return blockfile::commit(the_block, from, to);
    case host::interpreter: return interp::commit(name, value);
    default: return 0;
  }
}

void master_release() {
  if (the_host == host::file) blockfile::release();
  if (the_host == host::interpreter && !reading_copy) interp::release();
}

// A MORVIK that `exec` starts finds the same interpreter up its chain of
// parents, or the same block file in its environment: it needs nothing more.
// The lock is given back first: the child edits the block, and
// this run reads it again afterwards.
char* const* master_child_environ() {
  master_select();
  let_go();
  return dos_startup_environ();
}

// Before a wait: other MORVIKs may edit the block meanwhile.
int master_send() {
  let_go();
  return 0;
}

int master_finish() {
  let_go();
  return 0;
}

const char* master_host_name() {
  switch (the_host) {
    case host::file: return "block file";
    case host::interpreter: return "command interpreter";
    case host::memory: return "memory";
    default: return "none";
  }
}

void dos_test_attach_master_memory(char* data, std::uint32_t capacity, bool editable) {
  the_host = host::memory;
  the_block.data = data;
  the_block.capacity = capacity;
  copy_editable = editable;
}

}  // namespace morvik
