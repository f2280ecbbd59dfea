// Printer ports LPT1 to LPT3 and serial ports COM1 to COM4.
//
// Port n's device is named by MORVIK_LPTn or MORVIK_COMn (an empty value
// counts as unset; DOS reads neither), else it is the host's own, if the
// host has one for that port. Whether a port exists is the host's to say of its device (each host
// folder's ports.cpp says what its devices are and when they exist). Its
// status is read from the host each time and given in the layout of the
// BIOS services:
//   printer (INT 17h, get status), one byte: 7 not busy, 6 acknowledge,
//     5 out of paper, 4 selected, 3 I/O error, 0 time-out;
//   serial port (INT 14h, get status), one word: the line status in the high
//     byte (8 data ready, 9 overrun, 10 parity error, 11 framing error, 12
//     break, 13 transmitter holding register empty, 14 transmitter empty, 15
//     time-out), the modem lines in the low byte (4 CTS, 5 DSR, 6 RI, 7 DCD;
//     the change bits 0 to 3 stay 0).
// A port that exists but does not answer (its device cannot be opened or
// is no such port, a printer that does not answer, a serial port in use)
// reports a time-out: 1 for a printer, 32768 for a serial port. A line or
// condition that a host does not report stays 0.
#pragma once

#include <cstdint>

namespace morvik {

enum class dos_port : std::uint8_t { printer, serial };

// True when port n (counted from 1) of that kind exists.
bool dos_port_exists(dos_port kind, unsigned n);
// The status of port n in the BIOS layout (see above).
std::uint16_t dos_port_status(dos_port kind, unsigned n);

// What a host reads of a port, in the port's own terms, before it is put into
// the BIOS layout: each line or condition that holds, active high.
namespace port_line {
// A printer.
inline constexpr unsigned not_busy = 1u << 0;
inline constexpr unsigned acknowledge = 1u << 1;
inline constexpr unsigned paper_out = 1u << 2;
inline constexpr unsigned selected = 1u << 3;
inline constexpr unsigned io_error = 1u << 4;
// A serial port's modem lines.
inline constexpr unsigned clear_to_send = 1u << 5;
inline constexpr unsigned data_set_ready = 1u << 6;
inline constexpr unsigned ring = 1u << 7;
inline constexpr unsigned carrier = 1u << 8;
// A serial port's line status.
inline constexpr unsigned data_ready = 1u << 9;
inline constexpr unsigned overrun = 1u << 10;
inline constexpr unsigned parity_error = 1u << 11;
inline constexpr unsigned framing_error = 1u << 12;
inline constexpr unsigned break_received = 1u << 13;
inline constexpr unsigned tx_empty = 1u << 14;  // nothing is left to send
}  // namespace port_line

struct port_reading {
  bool answered = false;  // the port could be opened and queried
  unsigned lines = 0;     // port_line flags
  // A host whose BIOS answers (DOS): the status as the BIOS gave it, in its
  // own layout already and taken as it is, every bit kept.
  bool from_bios = false;
  std::uint16_t bios = 0;
};
// The BIOS layout of a reading.
std::uint16_t bios_port_status(dos_port kind, const port_reading& r);

// Test seam: read the ports through `calls` (`read` is called with the
// device's host name); nullptr goes back to the host's own reading.
struct port_calls {
  port_reading (*read)(dos_port kind, const char* device);
};
void dos_test_use_port_calls(const port_calls* calls);

}  // namespace morvik
