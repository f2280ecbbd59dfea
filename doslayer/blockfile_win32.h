// The block-file host of the master environment on Windows, for
// master_win32.cpp: a file named by MORVIK_MASTER.
#pragma once

#include <cstdint>

#include "doslayer/master.h"

namespace morvik::blockfile {

// The file named by MORVIK_MASTER (code-page bytes).
void use_path(const char* path);

// Locks the block, completes a pending journal and reads the block into
// `store` (room for 1 MiB). Returns 0, or writes a message and returns -1
// with the block unlocked and unchanged.
int load(char* store, bool edit, env_block& blk);

// Writes the bytes [from, to) of `blk` into the file and unlocks it. Returns
// 0, or writes a message and returns -1 with the file as it was.
int commit(const env_block& blk, std::uint32_t from, std::uint32_t to);

// Unlocks without a change.
void release();

}  // namespace morvik::blockfile
