// The master environment: the environment block of the command interpreter,
// kept by one of three hosts chosen at start-up.
//
//  * a block file (MORVIK_MASTER=FILE): the block in its DOS layout, edited
//    atomically under a lock;
//  * the calling shell (`morvik --init SHELL`): a copy of the shell's
//    exported environment; every change is reported back to the shell as
//    code that only assigns quoted values;
//  * nothing: a copy of the program's own environment that can be read but
//    not changed.
//
// The editing rules themselves live in core/ and work on the block handed
// out here, whatever stands behind it.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace morvik {

struct env_block {
  char* data = nullptr;          // entries "NAME=value\0", then one more NUL
  std::uint32_t capacity = 0;    // bytes
};

enum class master_access { read, edit };

// Chooses the host from the start-up environment. Cheap: nothing is opened
// until the first access.
void master_select();

// Opens the block for reading or for an edit. Returns 0 and fills `blk`, or
// writes a message and returns -1 (a block file that cannot be used, or an
// edit without a master environment). Every successful call is ended by
// master_commit (edits) or master_release.
int find_master_env(master_access access, env_block& blk);

// For the shell host: whether the shell can hold a variable of this name.
// Writes a message and returns false when it cannot.
bool master_name_storable(std::string_view name);

// Makes an edit permanent: the bytes [from, to) of the block changed; the
// variable `name` now has `value` (empty: removed). Returns 0, or writes a
// message and returns -1 with the block left as it was.
int master_commit(std::string_view name, std::string_view value, std::uint32_t from, std::uint32_t to);

// Ends an access without changing anything.
void master_release();

// For a program about to be started (`exec`): an entry "NAME=value" to add
// to its environment so that a MORVIK it runs edits this same master
// environment, or empty text when it needs none. Returns 0, or writes a
// message and returns -1.
int master_child_setting(text_base& entry);

// What the host is, for --help and tests.
const char* master_host_name();

// Test seam: use `data` (capacity bytes, a well-formed block) as the master
// environment; `editable` decides whether edits are allowed.
void master_attach_memory(char* data, std::uint32_t capacity, bool editable);

}  // namespace morvik
