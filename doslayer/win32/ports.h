// Inside the Win32 layer only: what the spooler and the serial driver answer,
// as a reading (see doslayer/ports.h).
#pragma once

#include <windows.h>
#include <winspool.h>

#include "doslayer/ports.h"

namespace morvik::host {

// A printer's status (GetPrinterW, level 6) and attributes (level 4). A
// printer that is not available, or whose server is unknown, has not
// answered.
port_reading printer_reading(DWORD status, DWORD attributes);
// A serial port's modem lines (GetCommModemStatus), its errors and queues
// (ClearCommError).
unsigned serial_lines(DWORD modem, DWORD errors, const COMSTAT& queues);

// The spooler's calls that the printer ports make. get_default may be null
// (the printer ports then have no default printer).
struct spooler_calls {
  decltype(&::OpenPrinterW) open = nullptr;
  decltype(&::GetPrinterW) get = nullptr;
  decltype(&::ClosePrinter) close = nullptr;
  decltype(&::GetDefaultPrinterW) get_default = nullptr;
};
// Test seam: the printer ports call `calls` from now on; nullptr goes back to
// the system's spooler (winspool.drv, loaded at the first printer query).
void dos_test_use_spooler(const spooler_calls* calls);

}  // namespace morvik::host
