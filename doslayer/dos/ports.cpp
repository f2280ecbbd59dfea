// The printer and serial ports on DOS: the BIOS's. The equipment word (INT
// 11h) says how many there are, printers in bits 14 and 15, serial ports in
// bits 9 to 11; port n is LPTn or COMn, BIOS port n - 1, and its status is
// what the BIOS answers, INT 17h 02h's byte for a printer, INT 14h 03h's
// word for a serial port, taken as it is.
#include "doslayer/dos/realmode.h"
#include "doslayer/ports_host.h"

namespace morvik::host {

namespace {

unsigned bios_ports(dos_port kind) {
  dos::rm_regs r{};
  dos::rm_int(0x11, r);
  const unsigned equipment = r.eax & 0xFFFF;
  return kind == dos_port::printer ? equipment >> 14 : (equipment >> 9) & 7;
}

}  // namespace

const bool port_settings = false;

bool port_default_device(dos_port kind, unsigned n, text_base& out) {
  if (n > bios_ports(kind)) return false;
  out.assign(kind == dos_port::printer ? "LPT" : "COM");
  append_unsigned(out, n);
  return true;
}

bool port_device_exists(dos_port, const char*, bool) { return true; }

port_reading port_read_device(dos_port kind, const char* device, bool) {
  dos::rm_regs r{};
  r.edx = static_cast<std::uint32_t>(device[3] - '1');
  port_reading reading;
  reading.answered = true;
  reading.from_bios = true;
  if (kind == dos_port::printer) {
    r.eax = 0x0200;
    dos::rm_int(0x17, r);
    reading.bios = static_cast<std::uint16_t>((r.eax >> 8) & 0xFF);
  } else {
    r.eax = 0x0300;
    dos::rm_int(0x14, r);
    reading.bios = static_cast<std::uint16_t>(r.eax & 0xFFFF);
  }
  return reading;
}

}  // namespace morvik::host
