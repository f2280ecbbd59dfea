// The printer and serial ports are not driven on Windows yet: prn and comm
// fail before they ask (dos_service_available). A port answers nothing.
#include "doslayer/ports.h"

namespace morvik {

namespace {

constexpr std::uint16_t printer_time_out = 0x01;
constexpr std::uint16_t serial_time_out = 0x8000;

}  // namespace

void dos_test_use_port_probe(port_probe) {}

std::uint16_t bios_port_status(dos_port kind, const port_reading&) {
  return kind == dos_port::printer ? printer_time_out : serial_time_out;
}

bool dos_port_exists(dos_port, unsigned) { return false; }

std::uint16_t dos_port_status(dos_port kind, unsigned) { return bios_port_status(kind, port_reading{}); }

}  // namespace morvik
