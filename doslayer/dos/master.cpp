// The master environment on DOS: the environment block of the command
// interpreter that runs the program, found by the walk from the program's
// PSP (env_walk.h) and edited in place, as COMMAND.COM's own SET edits it.
// The walk starts at the PSP's word at 10h as the program found it (the
// start puts its own Ctrl-Break handler there, and puts DOS's back before it
// runs a program), so a MORVIK that `exec` runs finds the same interpreter,
// never its parent MORVIK; under a secondary COMMAND that left that address
// as it was, the walk finds the secondary one (env_walk.h).
//
// Every access walks again: the block lies where the interpreter keeps it,
// and a MORVIK that `exec` ran may have changed it meanwhile. A walk that
// finds no interpreter's block refuses an edit, with the reason and nothing
// written; a read then reads the program's own copy. DOS keeps no block
// files: MORVIK_MASTER is a setting of the other editions, and is ignored.
#include "doslayer/console.h"
#include "doslayer/dos/env_walk.h"
#include "doslayer/dos/realmode.h"
#include "doslayer/master_host.h"
#include "doslayer/process.h"

namespace morvik {

using host::master_kind;

// The interpreter that runs the program is always its master: nothing is
// looked up to choose it.
master_kind host::master_choose_linked() { return master_kind::interpreter; }

bool host::master_use_block_file(const char*) { return false; }

master_kind host::master_otherwise() { return master_kind::interpreter; }

std::string_view host::master_advice() { return "run the program from COMMAND.COM or one of its batch files"; }

std::string_view host::master_room_advice(master_kind) { return {}; }

bool host::master_copy_leaves_out(const char*) { return false; }

void host::master_copy_made(std::uint32_t, bool) {}

int host::master_load(master_kind, master_access access, env_block& blk) {
  // Low memory, as far as low() reaches.
  const dos::low_memory dos_memory{reinterpret_cast<std::uintptr_t>(dos::low(0)), 0x110000};
  dos::interpreter_env found;
  bounded_text<160> why{uncleared};  // the walk fills it only when it refuses
  if (dos::walk_to_interpreter(dos_memory, dos::start().psp, dos::start().break_seg, found, why) != 0) {
    if (access == master_access::read) return 1;
    con_say({"morvik: the command interpreter's environment cannot be found: ", why.view(), "; nothing was changed\n"});
    return -1;
  }
  blk = dos::interpreter_block(dos_memory, found);
  return 0;
}

// The edit was made in the block itself.
int host::master_commit(master_kind, const env_block&, std::string_view, std::string_view, std::uint32_t, std::uint32_t) {
  return 0;
}

void host::master_release(master_kind) {}

void host::master_let_go(master_kind) {}

int host::master_tell(master_kind, bool) { return 0; }

// A MORVIK that `exec` starts finds the same interpreter: the program's own
// environment is all it needs.
char* const* host::master_child_environ(master_kind&, const env_block&) { return dos_startup_environ(); }

// Only COMMAND writes names, upper-cased.
bool host::master_names_as_written() { return false; }
bool host::master_name_storable(std::string_view) { return true; }

}  // namespace morvik
