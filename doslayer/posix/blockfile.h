// The block-file host of the master environment on a POSIX system, for
// posix/master.cpp: a file named by MORVIK_MASTER, or a pair of anonymous
// files shared between a shell-linked run and the MORVIKs it starts.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "doslayer/master.h"

namespace morvik::blockfile {

// The file named by MORVIK_MASTER.
void use_path(const char* path);

// MORVIK_MASTER_FD: the anonymous pair a parent run made. True when the
// setting names descriptors that really are that pair.
bool use_shared(const char* setting);

// Moves the `capacity` bytes at `data` into a new anonymous pair that a
// child inherits, and works on it from now on. False (errno set) on failure.
bool share(const char* data, std::uint32_t capacity);

// Whether this run works on an anonymous pair.
bool shared();

// The setting that hands the anonymous pair to a child: "MORVIK_MASTER_FD=...".
bool child_setting(text_base& entry);

// Locks the block (the lock is kept until let_go; waiting for it is bounded
// by MORVIK_LOCK_WAIT), completes a pending journal and reads the block into
// `store` (room for 1 MiB). For an edit the block's space is allocated first,
// so that the edit cannot meet a full disk half way. Returns 0, or writes a
// message and returns -1 with the block unlocked and unchanged.
int load(char* store, bool edit, env_block& blk);

// Writes the bytes [from, to) of `blk` into the file (the lock is kept).
// Returns 0, or writes a message and returns -1 with the file as it was and
// the lock given back.
int commit(const env_block& blk, std::uint32_t from, std::uint32_t to);

// Ends an access without a change (the lock is kept).
void release();

// Gives the lock back: before the run starts a program that may edit the
// block, before it waits, and at its end. The next access takes it again
// and reads the block afresh.
void let_go();

}  // namespace morvik::blockfile
