// For tests only: the Windows host's part of the fault seam. Its errors are
// the system's error codes, and a kill ends the process at once.
#include <windows.h>

#include "doslayer/fault_seam_host.h"

namespace morvik::host {

std::uint32_t fault_error_code(fault_error e, bool of_lock) {
  switch (e) {
    case fault_error::none: return 0;
    case fault_error::io_error: return ERROR_IO_DEVICE;
    case fault_error::no_space: return ERROR_DISK_FULL;
    // A lock that cannot be had at once, as a lock is refused that another holds.
    case fault_error::interrupted: return of_lock ? ERROR_LOCK_VIOLATION : ERROR_OPERATION_ABORTED;
    case fault_error::access_denied: return ERROR_ACCESS_DENIED;
    case fault_error::lock_refused: return ERROR_LOCK_FAILED;
  }
  return ERROR_IO_DEVICE;
}

void fault_kill() {
  TerminateProcess(GetCurrentProcess(), fault_killed_status);
  ExitProcess(fault_killed_status);
}

void fault_error_current(fault_error e) { SetLastError(fault_error_code(e, false)); }

}  // namespace morvik::host
