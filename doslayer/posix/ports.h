// Inside the POSIX layer only: what the drivers answer, as a reading's
// lines (see doslayer/ports.h).
#pragma once

namespace morvik::host {

// The lp driver's status register (LPGETSTATUS).
unsigned printer_lines(unsigned lp_status);
// The modem lines of TIOCMGET, whether bytes wait to be read, whether
// nothing is left to send.
unsigned serial_lines(unsigned tiocm, bool data_waiting, bool sent_all);

}  // namespace morvik::host
