// The kinds of master environment on Windows: a block file named by
// MORVIK_MASTER (doslayer/blockfile.cpp), else the environment of the command
// interpreter that runs the program, edited in place in that process
// (win32/master_interp.cpp). A run whose parent is no interpreter reads a
// copy of its own environment and cannot store.
#include <cstring>

#include "doslayer/blockfile.h"
#include "doslayer/master_host.h"
#include "doslayer/process.h"
#include "doslayer/win32/master_interp.h"

namespace morvik {

using host::master_kind;

master_kind host::master_choose_linked() { return master_kind::unchosen; }

bool host::master_use_block_file(const char* path) {
  blockfile::use_path(path);
  return true;
}

master_kind host::master_otherwise() { return master_kind::interpreter; }

std::string_view host::master_advice() {
  return "run the program from a batch file of cmd.exe or name a block file with MORVIK_MASTER=FILE";
}

// The interpreter's block grows in place only as far as MORVIK_ROOM lets it
// (under Wine, always; on Windows, before a new region is taken).
std::string_view host::master_room_advice(master_kind kind) {
  if (kind != master_kind::interpreter) return {};
  return "make room on an earlier line: set MORVIK_ROOM= and as many characters as the values need";
}

// The copy shows the variables as the interpreter's view would: without
// cmd.exe's own entries (names beginning with "=") and the room of
// MORVIK_ROOM.
bool host::master_copy_leaves_out(const char* entry) { return *entry == '=' || std::strncmp(entry, "MORVIK_ROOM=", 12) == 0; }

void host::master_copy_made(std::uint32_t, bool) {}

int host::master_load(master_kind kind, master_access access, env_block& blk) {
  if (kind == master_kind::file) return blockfile::load(master_store(), access == master_access::edit, blk);
  // Reading works without an interpreter, on the program's own copy.
  if (access == master_access::read && interp::attach(false) != 0) return 1;
  return interp::load(master_store(), master_capacity_setting(), blk);
}

int host::master_commit(master_kind kind, const env_block& blk, std::string_view name, std::string_view value, std::uint32_t from,
                        std::uint32_t to) {
  switch (kind) {
    case master_kind::file: return blockfile::commit(blk, from, to);
    case master_kind::interpreter: return interp::commit(name, value);
    default: return 0;
  }
}

void host::master_release(master_kind kind) {
  if (kind == master_kind::file) blockfile::release();
  if (kind == master_kind::interpreter) interp::release();
}

void host::master_let_go(master_kind kind) {
  if (kind == master_kind::interpreter) interp::let_go();
  if (kind == master_kind::file) blockfile::let_go();
}

int host::master_tell(master_kind, bool) { return 0; }

// A MORVIK that `exec` starts finds the same interpreter up its chain of
// parents, or the same block file in its environment: it needs nothing more.
char* const* host::master_child_environ(master_kind&, const env_block&) { return dos_startup_environ(); }

bool host::master_names_as_written() { return false; }
bool host::master_name_storable(std::string_view) { return true; }

}  // namespace morvik
