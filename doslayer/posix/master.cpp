// The three hosts of the master environment on a POSIX system: a block file
// (posix/blockfile.cpp), the calling shell (posix/master_shell.cpp), or
// nothing. This file chooses the host, keeps the copies of the environment
// that the shell host and no host work on, and hands programs that a run
// starts what they need to share its block.
#include <cerrno>
#include <cstring>

#include "doslayer/console.h"
#include "doslayer/master.h"
#include "doslayer/posix/blockfile.h"
#include "doslayer/posix/master_shell.h"
#include "doslayer/process.h"
#include "doslayer/shell.h"

namespace morvik {

namespace {

constexpr std::uint32_t max_block = env_block_max;
constexpr std::uint32_t default_capacity = 32768;
constexpr std::uint32_t keep_free = 4096;

// `unchosen` until master_select: an initial value that is not zero keeps
// the host among the small data that every start writes anyway, not on a
// page of its own.
enum class host { unchosen = 1, none, file, shell, memory };

// The block, on pages of its own: the small state below lies together on
// the page before it.
alignas(4096) char block_store[max_block];
host the_host = host::unchosen;
env_block the_block;
bool copy_built = false;
bool copy_editable = false;

// ---- copies of an environment (shell host, no host) ----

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

// The settings by which a shell function or a parent program links a run to
// its master environment: they belong to this run, never to its copy of the
// environment nor to the programs it starts.
bool is_control_variable(const char* entry) {
  return std::strncmp(entry, "MORVIK_SHELL=", 13) == 0 || std::strncmp(entry, "MORVIK_MASTER_FD=", 17) == 0;
}

void build_copy() {
  std::uint32_t used = 0;
  bool dropped = false;
  for (char* const* e = dos_startup_environ(); *e != nullptr; ++e) {
    if (is_control_variable(*e) || **e == '\0') continue;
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
  if (shellhost::linked()) shellhost::holds(block_store, used + 1);
  if (dropped)
    con_say({"morvik: the environment is larger than 1 MiB; some variables were left out of the master environment\n"});
}

// Brings the shell up to date with the block. 0, or -1 with a message.
// A send that failed makes the run fail at its end, whatever came after it.
bool send_failed = false;

int send_to_shell() {
  if (!shellhost::behind()) return 0;
  env_block blk;
  bool from_file = the_host == host::file;
  if (from_file && blockfile::load(block_store, false, blk) != 0) return -1;
  if (!from_file && !copy_built) return 0;
  errno = 0;
  bool ok = shellhost::tell(block_store);
  if (from_file) blockfile::release();
  if (ok) return 0;
  send_failed = true;
  // A value that was not sent has said so itself.
  if (errno != 0)
    con_say({"morvik: the shell did not take the changes of the master environment (", std::strerror(errno), ")\n"});
  return -1;
}

// The environment of a program to be started.
constexpr std::size_t max_child_env = 8192;
char* child_envp[max_child_env + 2];
bounded_text<80> child_entry;

}  // namespace

void master_select() {
  if (the_host != host::unchosen) return;
  the_host = host::none;
  if (const char* s = dos_getenv("MORVIK_SHELL"); s != nullptr && *s != '\0') {
    if (shellhost::link(s)) {
      the_host = host::shell;
      return;
    }
    con_say({"morvik: MORVIK_SHELL is set but names no open shell channel; use the function of morvik --init\n"});
  }
  // A program that a MORVIK started shares that MORVIK's block, when the
  // descriptors it names really are the pair that MORVIK made.
  if (const char* f = dos_getenv("MORVIK_MASTER_FD"); f != nullptr && blockfile::use_shared(f)) {
    the_host = host::file;
    return;
  }
  if (const char* f = dos_getenv("MORVIK_MASTER"); f != nullptr && *f != '\0') {
    the_host = host::file;
    blockfile::use_path(f);
    return;
  }
  the_host = host::none;
}

int find_master_env(master_access access, env_block& blk) {
  master_select();
  switch (the_host) {
    case host::file:
      if (blockfile::load(block_store, access == master_access::edit, the_block) != 0) return -1;
      break;
    case host::shell:
      if (!copy_built) build_copy();
      break;
    case host::memory:
      if (access == master_access::edit && !copy_editable) {
        con_say({"morvik: the master environment cannot be changed\n"});
        return -1;
      }
      break;
    case host::unchosen:
    case host::none:
      if (!copy_built) build_copy();
      if (access == master_access::edit) {
        con_say(
            {"morvik: no master environment to store into: connect the shell with eval \"$(morvik --init bash)\" "
             "(also zsh and sh; fish: morvik --init fish | source) or name a block file with MORVIK_MASTER=FILE\n"});
        return -1;
      }
      break;
  }
  blk = the_block;
  return 0;
}

bool master_name_storable(std::string_view name) {
  master_select();
  if (!shellhost::linked() || shell_name_valid(name)) return true;
  con_say({"morvik: \"", name, "\" cannot be a shell variable; it was not exported\n"});
  return false;
}

int master_commit(std::string_view, std::string_view, std::uint32_t from, std::uint32_t to) {
  if (the_host == host::file && blockfile::commit(the_block, from, to) != 0) return -1;
  // The store is made: a periodic send that fails (it says why) fails the
  // run at its end, not this store.
  if (shellhost::linked() && shellhost::store_made()) send_to_shell();
  return 0;
}

// Before a wait: the shell learns of the stores so far, and other runs may
// use the block file meanwhile.
int master_send() {
  master_select();
  int st = send_to_shell();
  if (the_host == host::file) blockfile::let_go();
  return st;
}

int master_finish() {
  if (the_host == host::unchosen) return 0;
  int st = send_to_shell();
  if (the_host == host::file) blockfile::let_go();
  return send_failed ? -1 : st;
}

char* const* master_child_environ() {
  master_select();
  child_entry.clear();
  if (the_host == host::shell) {
    // Move the block into a pair of anonymous files that the child inherits;
    // from now on this run reads and edits it there too, and tells the shell
    // what the child changed.
    if (!copy_built) build_copy();
    if (!blockfile::share(block_store, the_block.capacity)) {
      con_say({"morvik: the master environment cannot be shared with the program (", std::strerror(errno), ")\n"});
      return nullptr;
    }
    the_host = host::file;
  }
  if (the_host == host::file && blockfile::shared()) {
    if (send_to_shell() != 0) return nullptr;
    if (!blockfile::child_setting(child_entry)) {
      con_say({"morvik: the master environment cannot be shared with the program (", std::strerror(errno), ")\n"});
      return nullptr;
    }
    if (shellhost::linked()) shellhost::mark_changed();
  }
  // A block file is named in the inherited environment; no host stays no host.
  std::size_t k = 0;
  for (char* const* e = dos_startup_environ(); *e != nullptr && k < max_child_env; ++e) {
    if (!is_control_variable(*e)) child_envp[k++] = *e;
  }
  if (!child_entry.empty()) child_envp[k++] = child_entry.data();
  child_envp[k] = nullptr;
  // The program may run a MORVIK on the same block: the lock is given back,
  // and this run reads the block afresh afterwards.
  if (the_host == host::file) blockfile::let_go();
  return child_envp;
}

void master_release() {
  if (the_host == host::file) blockfile::release();
}

const char* master_host_name() {
  switch (the_host) {
    case host::file: return "block file";
    case host::shell: return "shell";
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
