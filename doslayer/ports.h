// Printer ports LPT1 to LPT3 and serial ports COM1 to COM4.
//
// Port n's device is named by MORVIK_LPTn or MORVIK_COMn (an empty value
// counts as unset), else it is /dev/lp(n-1) or /dev/ttyS(n-1). A port exists
// when its device does. Its status is read from the device's driver each
// time and given in the layout of the BIOS services:
//   printer (INT 17h, get status), one byte: 7 not busy, 6 acknowledge,
//     5 out of paper, 4 selected, 3 I/O error, 0 time-out;
//   serial port (INT 14h, get status), one word: the line status in the high
//     byte (8 data ready, 13 transmitter holding register empty, 14
//     transmitter empty, 15 time-out), the modem lines in the low byte
//     (4 CTS, 5 DSR, 6 RI, 7 DCD; the change bits 0 to 3 stay 0).
// A device that exists but does not answer (it cannot be opened, or it is
// no such port) reports a time-out: 1 for a printer, 32768 for a serial port.
#pragma once

#include <cstdint>

namespace morvik {

enum class dos_port : std::uint8_t { printer, serial };

// True when port n (counted from 1) of that kind exists.
bool dos_port_exists(dos_port kind, unsigned n);
// The status of port n in the BIOS layout (see above).
std::uint16_t dos_port_status(dos_port kind, unsigned n);

// What a port's driver answers, before it is put into the BIOS layout.
struct port_reading {
  bool answered = false;    // the device could be opened and queried
  unsigned lines = 0;       // printer: LPGETSTATUS; serial: TIOCMGET
  bool data_ready = false;  // serial: bytes wait to be read
  bool tx_empty = false;    // serial: nothing is left to send
};
// The BIOS layout of a reading.
std::uint16_t bios_port_status(dos_port kind, const port_reading& r);

// Test seam: read the devices through `probe` (called with the device's host
// name); nullptr goes back to the drivers.
using port_probe = port_reading (*)(dos_port kind, const char* device);
void dos_test_use_port_probe(port_probe probe);

}  // namespace morvik
