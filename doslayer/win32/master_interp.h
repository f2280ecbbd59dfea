// Inside the layer: the environment of the command interpreter that runs the
// program, edited in place in that process (win32/master_interp.cpp), for
// win32/master.cpp, which gives it to the shared part (master.cpp) as the
// interpreter's kind of master environment.
#pragma once

#include <cstdint>
#include <string_view>

#include "doslayer/master.h"

namespace morvik::interp {

// Finds the interpreter on first use: up the chain of parent processes past
// every running MORVIK to the first other process, which must be a command
// interpreter that is still running and started before its child. 0, or -1
// when there is none that can be edited; with `say`, after a message that
// says why (a run that only reads goes on without one, quietly).
int attach(bool say);

// Takes the interpreter's lock (kept until let_go), reads its block (once
// while the lock is held) and fills `store` (room for
// 1 MiB) with the block's DOS-layout view: the entries that are variables,
// names upper case, texts in the code page. The entries of cmd.exe's own
// (names beginning with "=") and the room of MORVIK_ROOM are not in the view.
// The capacity is `setting`, or more when the view needs it (4096 bytes are
// then kept free), and never more than the block can be given in place where
// it cannot move. 0, or -1 after a message with the lock given back.
int load(char* store, std::uint32_t setting, env_block& blk);

// Writes the edit of `name` (the view's name; `value` empty: removed) into
// the interpreter's block: every other entry as it was, its UTF-16
// untouched. 0, or -1 after a message with the block as it was.
int commit(std::string_view name, std::string_view value);

// Ends an access without a change (the lock is kept).
void release();

// Gives the lock back, before the program starts another that may edit the
// block (a MORVIK that `exec` runs) or waits, and at its end; the next
// access reads the block again.
void let_go();

// The image name of the process that was refused, or of the interpreter.
const char* interpreter_name();

}  // namespace morvik::interp

namespace morvik {

// Test seam: the interpreter's host edits the block described by a parameter
// record at `params` in this very process (the Environment pointer at its
// offset 0x80, the EnvironmentSize at 0x3F0), as the host `wine_host` says
// (true: in place within the size only; false: in place within the region,
// else a new one).
void dos_test_use_interpreter_record(void* params, bool wine_host);

}  // namespace morvik
