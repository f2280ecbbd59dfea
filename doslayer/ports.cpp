// The ports as every host has them: which device stands behind a port, and
// the one table that puts what a host reads into the BIOS layout.
#include "doslayer/ports.h"

#include "doslayer/host_path.h"
#include "doslayer/ports_host.h"
#include "doslayer/process.h"

namespace morvik {

namespace {

// Where each BIOS bit comes from. An empty transmitter sets both of the
// BIOS's transmitter bits (holding register and shift register).
struct bit_rule {
  dos_port kind;
  unsigned line;  // port_line
  std::uint16_t bios_bits;
};
constexpr bit_rule bit_rules[] = {
    {dos_port::printer, port_line::not_busy, 0x80},
    {dos_port::printer, port_line::acknowledge, 0x40},
    {dos_port::printer, port_line::paper_out, 0x20},
    {dos_port::printer, port_line::selected, 0x10},
    {dos_port::printer, port_line::io_error, 0x08},
    {dos_port::serial, port_line::clear_to_send, 0x0010},  // the modem lines
    {dos_port::serial, port_line::data_set_ready, 0x0020},
    {dos_port::serial, port_line::ring, 0x0040},
    {dos_port::serial, port_line::carrier, 0x0080},
    {dos_port::serial, port_line::data_ready, 0x0100},  // the line status
    {dos_port::serial, port_line::overrun, 0x0200},
    {dos_port::serial, port_line::parity_error, 0x0400},
    {dos_port::serial, port_line::framing_error, 0x0800},
    {dos_port::serial, port_line::break_received, 0x1000},
    {dos_port::serial, port_line::tx_empty, 0x6000},
};
constexpr std::uint16_t printer_time_out = 0x01;
constexpr std::uint16_t serial_time_out = 0x8000;

const port_calls* calls_in_use = nullptr;  // nullptr: the host's own reading

constexpr unsigned port_limit(dos_port kind) { return kind == dos_port::printer ? 3 : 4; }

// The host name of port n's device (made afresh at each call), or nullptr
// when the port has none; `own` tells whether it is the host's own device
// (no setting names one).
const char* device_name(dos_port kind, unsigned n, bool& own) {
  MORVIK_UNZEROED static host_path_text out(uncleared);
  char var[] = "MORVIK_LPTn";
  if (kind == dos_port::serial) {
    var[7] = 'C';
    var[8] = 'O';
    var[9] = 'M';
  }
  var[10] = static_cast<char>('0' + n);
  const char* v = host::port_settings ? dos_getenv(var) : nullptr;
  own = v == nullptr || *v == '\0';
  if (!own) {
    out.assign(v);
  } else {
    out.clear();
    if (!host::port_default_device(kind, n, out) || out.empty()) return nullptr;
  }
  return out.c_str();
}

}  // namespace

void dos_test_use_port_calls(const port_calls* calls) { calls_in_use = calls; }

std::uint16_t bios_port_status(dos_port kind, const port_reading& r) {
  if (r.from_bios) return r.bios;
  if (!r.answered) return kind == dos_port::printer ? printer_time_out : serial_time_out;
  std::uint16_t status = 0;
  for (const bit_rule& rule : bit_rules) {
    if (rule.kind == kind && (r.lines & rule.line) != 0) status = static_cast<std::uint16_t>(status | rule.bios_bits);
  }
  return status;
}

bool dos_port_exists(dos_port kind, unsigned n) {
  if (n < 1 || n > port_limit(kind)) return false;
  bool own = false;
  const char* device = device_name(kind, n, own);
  return device != nullptr && host::port_device_exists(kind, device, own);
}

std::uint16_t dos_port_status(dos_port kind, unsigned n) {
  bool own = false;
  const char* device = n >= 1 && n <= port_limit(kind) ? device_name(kind, n, own) : nullptr;
  port_reading r;
  if (device != nullptr)
    r = calls_in_use != nullptr ? calls_in_use->read(kind, device) : host::port_read_device(kind, device, own);
  return bios_port_status(kind, r);
}

}  // namespace morvik
