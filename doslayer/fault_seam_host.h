// For tests only: what the fault seam (doslayer/fault_seam.cpp) shares with
// its host's part (each host folder's fault_seam.cpp), which makes the
// host's own errors and kills.
#pragma once

#include <cstdint>

#include "doslayer/fault_seam.h"

namespace morvik::fault {

// What the plan in place does to a call of `call` on a file of kind `kind`
// (counted when it matches): pass it, fail it, or cut it to half its bytes
// (and then kill the process).
enum class verdict { pass, fail, cut, cut_and_kill };
verdict judge(fault_call call, fault_file kind);

// The error of the plan in place.
fault_error error();

}  // namespace morvik::fault

namespace morvik::host {

// The host's error number for `e`; of an interrupted lock, what the host's
// lock says of one that was interrupted.
std::uint32_t fault_error_code(fault_error e, bool of_lock);

// Ends the process as a kill would (fault_killed_status).
[[noreturn]] void fault_kill();

// Makes `e` the host's last error (errno, the thread's last error), as a
// failing call of the host's leaves it.
void fault_error_current(fault_error e);

}  // namespace morvik::host
