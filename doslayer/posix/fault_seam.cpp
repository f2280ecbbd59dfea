// For tests only: the POSIX host's part of the fault seam. Its errors are
// errno values, and a kill is SIGKILL.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "doslayer/fault_seam_host.h"

namespace morvik::host {

std::uint32_t fault_error_code(fault_error e, bool) {
  switch (e) {
    case fault_error::none: return 0;
    case fault_error::io_error: return EIO;
    case fault_error::no_space: return ENOSPC;
    case fault_error::interrupted: return EINTR;
    case fault_error::access_denied: return EACCES;
    case fault_error::lock_refused: return ENOLCK;
  }
  return EIO;
}

void fault_kill() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(fault_killed_status);
}

void fault_error_current(fault_error e) { errno = static_cast<int>(fault_error_code(e, false)); }

}  // namespace morvik::host
