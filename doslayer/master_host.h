// Inside the layer only: what the master environment's shared part
// (master.cpp: the choice of the host, the block and its capacity, the copy
// of the start-up environment, the test's block in memory, the host's name)
// asks of the host it is built for, and what it lends the host's part.
// Each host folder's master.cpp gives the functions below for the kinds of
// master environment that host has; the shared part never reaches a kind
// that the host's choice does not give.
#pragma once

#include <cstdint>
#include <string_view>

#include "doslayer/master.h"

namespace morvik::host {

// What keeps the master environment of a run.
enum class master_kind : std::uint8_t {
  // Before master_select. Not zero: the kind lies among the small data that
  // every start writes anyway, not on a page of its own.
  unchosen = 1,
  none,         // nothing: a copy of the start-up environment, read only
  file,         // a block in its DOS layout in a file, edited under a lock
  shell,        // the calling shell: a copy it is told the changes of
  interpreter,  // the command interpreter's own block, edited in place
  memory,       // a test's block (dos_test_use_master_memory)
};

// ---- lent by the shared part ----

// The block store, room for env_block_max bytes, into which a host loads
// its block.
char* master_store();
// Whether the store holds the copy of the start-up environment now (a
// block a host loaded since overwrites it).
bool master_copy_current();
// The capacity that MORVIK_ENVSIZE asks for (read when asked: a block file
// has the capacity of its size).
std::uint32_t master_capacity_setting();

// ---- given by the host ----

// The settings by which a parent links this run to its master environment
// (the shell of --init, a block a parent run shares): the kind they give,
// or unchosen when none does. Said first.
master_kind master_choose_linked();
// MORVIK_MASTER=`path`: true when the host keeps block files, which then
// uses this one.
bool master_use_block_file(const char* path);
// The kind of a run that nothing else chose.
master_kind master_otherwise();
// How to get a master environment, for the message of an edit that has none.
std::string_view master_advice();
// How to give the block of `kind` room, for the line after DOS's message of
// an edit that does not fit ("" when there is nothing to say).
std::string_view master_room_advice(master_kind kind);

// Whether the copy of the start-up environment leaves the entry out (the
// host's own settings and entries that are no variables).
bool master_copy_leaves_out(const char* entry);
// The copy has just been made in the store: `bytes` bytes, its entries and
// the closing NUL; `dropped` when entries did not fit.
void master_copy_made(std::uint32_t bytes, bool dropped);

// Opens the block that the host keeps for `kind` (file, interpreter) in the
// store. 0 with `blk`
// filled, -1 after a message, or 1 when a read finds no such block (before
// anything is written into the store) and reads the copy instead.
int master_load(master_kind kind, master_access access, env_block& blk);
// Makes the edit permanent where `kind` keeps it (master_commit's words).
int master_commit(master_kind kind, const env_block& blk, std::string_view name, std::string_view value, std::uint32_t from,
                  std::uint32_t to);
// Ends an access of `kind` without a change; the lock is kept.
void master_release(master_kind kind);
// Gives the lock of `kind` back; the next access takes it again.
void master_let_go(master_kind kind);
// Tells what keeps a copy (the shell) what has changed: 0, or -1 after a
// message; at the `end` of the run, -1 also when an earlier telling failed.
int master_tell(master_kind kind, bool end);
// The environment of a program to be started (master_child_environ's
// words); `kind` may change to where the block went for the child.
char* const* master_child_environ(master_kind& kind, const env_block& blk);
// Whether a look-up takes the entry named as written when there is none of
// the upper-cased name (master_names_as_written's words).
bool master_names_as_written();
// Whether `name` can be stored (master_name_storable's words).
bool master_name_storable(std::string_view name);

}  // namespace morvik::host
