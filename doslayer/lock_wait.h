// How long a run waits for a master environment that another program holds
// locked, and what it says when the wait runs out. Both hosts' locks (the
// block file's, the command interpreter's) follow these rules.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvik {

// The longest a run waits: MORVIK_LOCK_WAIT in whole seconds (0: not at
// all), else 60 seconds; any other value counts as unset. At most
// lock_wait_max seconds, so that the wait fits any host's timers in
// milliseconds.
inline constexpr std::uint32_t lock_wait_default = 60;
inline constexpr std::uint32_t lock_wait_max = 4'294'966;
std::uint32_t lock_wait_seconds();

// The message of a wait that ran out, about the master environment `what`.
// `taken_before`: this run held the lock before (it let go for a program it
// started, or for a wait), so what it stored then stays. Returns -1.
int say_lock_wait_ran_out(std::string_view what, std::uint32_t waited, bool taken_before);

}  // namespace morvik
