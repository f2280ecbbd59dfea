// The kinds of master environment on a POSIX system: the calling shell
// (posix/master_shell.cpp), a block file (posix/blockfile.cpp), the pair of
// anonymous files that a shell-linked run shares with the MORVIKs it starts
// (a block file too), or nothing. This file links a run to them and hands
// programs that a run starts what they need to share its block.
#include <cerrno>
#include <cstring>

#include "doslayer/console.h"
#include "doslayer/master_host.h"
#include "doslayer/posix/blockfile.h"
#include "doslayer/posix/master_shell.h"
#include "doslayer/process.h"
#include "doslayer/shell.h"

namespace morvik {

namespace {

using host::master_kind;

// The settings by which a shell function or a parent program links a run to
// its master environment: they belong to this run, never to its copy of the
// environment nor to the programs it starts.
bool is_control_variable(const char* entry) {
  return std::strncmp(entry, "MORVIK_SHELL=", 13) == 0 || std::strncmp(entry, "MORVIK_MASTER_FD=", 17) == 0;
}

// A send that failed makes the run fail at its end, whatever came after it.
bool send_failed = false;

// Brings the shell up to date with the block. 0, or -1 with a message.
int send_to_shell(master_kind kind) {
  if (!shellhost::behind()) return 0;
  env_block blk;
  bool from_file = kind == master_kind::file;
  if (from_file && blockfile::load(host::master_store(), false, blk) != 0) return -1;
  if (!from_file && !host::master_copy_current()) return 0;
  errno = 0;
  bool ok = shellhost::tell(host::master_store());
  if (from_file) blockfile::release();
  if (ok) return 0;
  send_failed = true;
  // A value that was not sent has said so itself.
  if (errno != 0)
    con_say({"morvik: the shell did not take the changes of the master environment (", std::strerror(errno), ")\n"});
  return -1;
}

char* const* cannot_share() {
  con_say({"morvik: the master environment cannot be shared with the program (", std::strerror(errno), ")\n"});
  return nullptr;
}

// The environment of a program to be started.
constexpr std::size_t max_child_env = 8192;
char* child_envp[max_child_env + 2];
bounded_text<80> child_entry;

}  // namespace

master_kind host::master_choose_linked() {
  if (const char* s = dos_getenv("MORVIK_SHELL"); s != nullptr && *s != '\0') {
    if (shellhost::link(s)) return master_kind::shell;
    con_say({"morvik: MORVIK_SHELL is set but names no open shell channel; use the function of morvik --init\n"});
  }
  // A program that a MORVIK started shares that MORVIK's block, when the
  // descriptors it names really are the pair that MORVIK made.
  if (const char* f = dos_getenv("MORVIK_MASTER_FD"); f != nullptr && blockfile::use_shared(f)) return master_kind::file;
  return master_kind::unchosen;
}

bool host::master_use_block_file(const char* path) {
  blockfile::use_path(path);
  return true;
}

master_kind host::master_otherwise() { return master_kind::none; }

std::string_view host::master_advice() {
  return "connect the shell with eval \"$(morvik --init bash)\" (also zsh and sh; fish: morvik --init fish | source) "
         "or name a block file with MORVIK_MASTER=FILE";
}

std::string_view host::master_room_advice(master_kind) { return {}; }

bool host::master_copy_leaves_out(const char* entry) { return is_control_variable(entry); }

void host::master_copy_made(std::uint32_t bytes, bool dropped) {
  if (shellhost::linked()) shellhost::holds(master_store(), bytes);
  if (dropped)
    con_say({"morvik: the environment is larger than 1 MiB; some variables were left out of the master environment\n"});
}

int host::master_load(master_kind, master_access access, env_block& blk) {
  return blockfile::load(master_store(), access == master_access::edit, blk);
}

int host::master_commit(master_kind kind, const env_block& blk, std::string_view, std::string_view, std::uint32_t from,
                        std::uint32_t to) {
  if (kind == master_kind::file && blockfile::commit(blk, from, to) != 0) return -1;
  // The store is made: a periodic send that fails (it says why) fails the
  // run at its end, not this store.
  if (shellhost::linked() && shellhost::store_made()) send_to_shell(kind);
  return 0;
}

void host::master_release(master_kind kind) {
  if (kind == master_kind::file) blockfile::release();
}

void host::master_let_go(master_kind kind) {
  if (kind == master_kind::file) blockfile::let_go();
}

int host::master_tell(master_kind kind, bool end) {
  int st = send_to_shell(kind);
  return end && send_failed ? -1 : st;
}

char* const* host::master_child_environ(master_kind& kind, const env_block& blk) {
  child_entry.clear();
  if (kind == master_kind::shell) {
    // Move the block into a pair of anonymous files that the child inherits;
    // from now on this run reads and edits it there too, and tells the shell
    // what the child changed.
    if (!blockfile::share(master_store(), blk.capacity)) return cannot_share();
    kind = master_kind::file;
  }
  if (kind == master_kind::file && blockfile::shared()) {
    if (send_to_shell(kind) != 0) return nullptr;
    if (!blockfile::child_setting(child_entry)) return cannot_share();
    if (shellhost::linked()) shellhost::mark_changed();
  }
  // A block file is named in the inherited environment; no host stays no host.
  std::size_t k = 0;
  for (char* const* e = dos_startup_environ(); *e != nullptr && k < max_child_env; ++e) {
    if (!is_control_variable(*e)) child_envp[k++] = *e;
  }
  if (!child_entry.empty()) child_envp[k++] = child_entry.data();
  child_envp[k] = nullptr;
  return child_envp;
}

// Any program may write the environment here, in any case.
bool host::master_names_as_written() { return true; }

bool host::master_name_storable(std::string_view name) {
  if (!shellhost::linked() || shell_name_valid(name)) return true;
  con_say({"morvik: \"", name, "\" cannot be a shell variable; it was not exported\n"});
  return false;
}

}  // namespace morvik
