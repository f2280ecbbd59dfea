// The master environment: the environment block of the command interpreter,
// kept by one of the hosts that the system offers, chosen at start-up from
// the start-up environment:
//
//  * a block file (MORVIK_MASTER=FILE), where the host keeps them: the block
//    in its DOS layout, edited atomically under a lock;
//  * the calling shell, where a shell is linked to the run: a copy of the
//    shell's environment, whose changes the shell is told;
//  * the command interpreter's own block, edited in place;
//  * nothing: a copy of the program's own environment that can be read but
//    not changed.
//
// Which of these a host has, and how they are reached, is the host's own
// (docs/master-environment.md); the choice, the capacity, the copy and the
// names are shared (master.cpp). The editing rules themselves live in core/
// and work on the block handed out here, whatever stands behind it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/sizes.h"
#include "base/text.h"

namespace morvik {

// The largest block any host keeps is env_block_max (base/sizes.h): 1 MiB,
// 32 KB on DOS.

struct env_block {
  char* data = nullptr;        // entries "NAME=value\0", then one more NUL
  std::uint32_t capacity = 0;  // bytes
};

enum class master_access { read, edit };

// Chooses the host from the start-up environment. Cheap: nothing is opened
// until the first access.
void master_select();

// Opens the block for reading or for an edit. Returns 0 and fills `blk`, or
// writes a message and returns -1 (a block that cannot be used, another
// program holding it past the wait of MORVIK_LOCK_WAIT, or an edit without a
// master environment). Every successful call is ended by master_commit
// (edits) or master_release. A host shared with other programs is held from
// the first access of a run until master_child_environ, master_send or
// master_finish lets it go: the run is one unit.
int find_master_env(master_access access, env_block& blk);

// Whether the host can hold a variable of this name (a linked shell may
// not). Writes a message and returns false when it cannot.
bool master_name_storable(std::string_view name);

// Whether a look-up of a name (trans) that finds no entry of the name
// upper-cased then takes the entry named exactly as written: on a host where
// programs other than the command interpreter write the environment, and
// some write names in lower case (http_proxy). Stores are upper-cased on
// every host.
bool master_names_as_written();

// Makes an edit permanent: the bytes [from, to) of the block changed; the
// variable `name` now has `value` (empty: removed). Returns 0, or writes a
// message and returns -1 with the block left as it was.
int master_commit(std::string_view name, std::string_view value, std::uint32_t from, std::uint32_t to);

// Ends an access without changing anything.
void master_release();
// DOS's message for an edit that does not fit the block, followed, the first
// time a run writes it, by the host's line on how to give the block room
// (where it has one).
void master_report_full();

// For a program about to be started (`exec`): its environment, the one of
// the start-up without the settings that link this run to its master
// environment, plus what a MORVIK it runs needs to edit this same master
// environment. Nullptr after a message when the block cannot be shared.
char* const* master_child_environ();

// Before a wait: shows what the run wrote on the standard output so far,
// tells a host that keeps a copy (the shell) now what has changed, so that
// a run killed there loses nothing, and lets the block go. 0, or -1 after a
// message.
int master_send();

// At the end of the run: tells a host that keeps a copy what has changed and
// lets the block go. 0, or -1 after a message.
int master_finish();

// What the host is ("block file", "shell", "command interpreter", "memory",
// "none"), for tests.
const char* master_host_name();

// Test seam: use `data` (capacity bytes, a well-formed block) as the master
// environment; `editable` decides whether edits are allowed.
void dos_test_use_master_memory(char* data, std::uint32_t capacity, bool editable);

}  // namespace morvik
