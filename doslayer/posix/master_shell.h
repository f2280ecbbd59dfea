// Inside the layer: the calling shell as the host of the master environment
// (posix/master_shell.cpp), for posix/master.cpp, which tells it what the
// block that the shared part holds (master.cpp) has become.
#pragma once

#include <cstdint>

namespace morvik::shellhost {

// MORVIK_SHELL=KIND:FD, as the function of --init passes it: true when it
// names a shell and an open descriptor, which from then on belongs to this
// run alone (no program it starts inherits it).
bool link(const char* setting);
// Whether this run is linked to a shell, whatever holds the block.
bool linked();

// The shell holds the `bytes` bytes at `block` (entries and the closing NUL).
void holds(const char* block, std::uint32_t bytes);
// The block may now differ from what the shell holds.
void mark_changed();
// A store was made: true when enough stores or time have gathered that the
// shell should be told now, and the periodic sends of the run have not yet
// carried twice the environment.
bool store_made();
// Whether the shell may hold less than the block (linked and changed).
bool behind();
// Tells the shell how the block `now` differs from what it holds; it holds
// `now` from then on. False (errno set) when the shell did not take it.
bool tell(const char* now);

}  // namespace morvik::shellhost
