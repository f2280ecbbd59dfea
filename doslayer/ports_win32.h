// Inside the Win32 layer only: what the spooler and the serial driver answer,
// as a reading (see doslayer/ports.h).
#pragma once

#include <windows.h>

#include "doslayer/ports.h"

namespace morvik::host_ports {

// A printer's Status and Attributes (GetPrinterW, level 2). A printer that
// is not available, or whose server is unknown, has not answered.
port_reading printer_reading(DWORD status, DWORD attributes);
// A serial port's modem lines (GetCommModemStatus), its errors and queues
// (ClearCommError).
unsigned serial_lines(DWORD modem, DWORD errors, const COMSTAT& queues);

}  // namespace morvik::host_ports
