// The POSIX host's own kind of block file, for posix/master.cpp: a pair of
// anonymous files (block and journal) shared between a shell-linked run and
// the MORVIKs it starts. The block file named by MORVIK_MASTER and the
// accesses are doslayer/blockfile.h's.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "doslayer/blockfile.h"

namespace morvik::blockfile {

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

}  // namespace morvik::blockfile
