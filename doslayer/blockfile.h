// The block file of the master environment, as the hosts' master code uses
// it: a file named by MORVIK_MASTER that holds the block in its DOS layout
// (its size is the capacity). A host may add kinds of block of its own
// (posix/blockfile.h: the pair shared with a child).
#pragma once

#include <cstdint>

#include "doslayer/master.h"

namespace morvik::blockfile {

// The file named by MORVIK_MASTER (as the host's calls take a name).
void use_path(const char* path);

// Locks the block (the lock is kept until let_go; waiting for it is bounded
// by MORVIK_LOCK_WAIT), completes a pending journal and reads the block into
// `store` (room for env_block_max bytes). For an edit the block's space is allocated first,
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
