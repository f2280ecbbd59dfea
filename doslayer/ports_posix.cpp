#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/lp.h>
#endif

#include "doslayer/host_path.h"
#include "doslayer/ports.h"
#include "doslayer/process.h"

namespace morvik {

namespace {

#ifndef __linux__
// The parallel-port status bits as the Linux lp driver reports them.
constexpr unsigned LP_PBUSY = 0x80, LP_PACK = 0x40, LP_POUTPA = 0x20, LP_PSELECD = 0x10, LP_PERRORP = 0x08;
#endif
#ifndef TIOCSER_TEMT
constexpr unsigned TIOCSER_TEMT = 0x01;
#endif

// Where each BIOS bit comes from. The parallel port's status register gives
// BUSY already inverted (set when not busy) and ACK and ERROR active low, as
// the BIOS turns them round (it reports them active high). The serial word
// takes the modem lines into its low byte and the line status into its high
// byte; an empty transmitter sets both of the BIOS's transmitter bits.
enum class source : std::uint8_t { printer_lines, modem_lines, data_ready, tx_empty };
struct bit_rule {
  dos_port kind;
  source from;
  unsigned device_bit;  // for the lines: the driver's bit
  bool active_low;
  std::uint16_t bios_bits;
};
constexpr bit_rule bit_rules[] = {
    {dos_port::printer, source::printer_lines, LP_PBUSY, false, 0x80},    // not busy
    {dos_port::printer, source::printer_lines, LP_PACK, true, 0x40},      // acknowledge
    {dos_port::printer, source::printer_lines, LP_POUTPA, false, 0x20},   // out of paper
    {dos_port::printer, source::printer_lines, LP_PSELECD, false, 0x10},  // selected
    {dos_port::printer, source::printer_lines, LP_PERRORP, true, 0x08},   // I/O error
    {dos_port::serial, source::modem_lines, TIOCM_CTS, false, 0x0010},    // clear to send
    {dos_port::serial, source::modem_lines, TIOCM_DSR, false, 0x0020},    // data set ready
    {dos_port::serial, source::modem_lines, TIOCM_RI, false, 0x0040},     // ring indicator
    {dos_port::serial, source::modem_lines, TIOCM_CD, false, 0x0080},     // carrier detect
    {dos_port::serial, source::data_ready, 0, false, 0x0100},             // data ready
    {dos_port::serial, source::tx_empty, 0, false, 0x6000},               // transmitter empty
};
constexpr std::uint16_t printer_time_out = 0x01;
constexpr std::uint16_t serial_time_out = 0x8000;

#ifndef TIOCINQ
#define TIOCINQ FIONREAD
#endif

port_reading read_device(dos_port kind, const char* device) {
  port_reading r;
  // No blocking on a printer that is off line, no controlling terminal.
  int fd = ::open(device, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return r;
  int v = 0;
  if (kind == dos_port::printer) {
#ifdef __linux__
    if (::ioctl(fd, LPGETSTATUS, &v) == 0) {
      r.answered = true;
      r.lines = static_cast<unsigned>(v);
    }
#endif
  } else if (::ioctl(fd, TIOCMGET, &v) == 0) {
    r.answered = true;
    r.lines = static_cast<unsigned>(v);
    int waiting = 0;
    r.data_ready = ::ioctl(fd, TIOCINQ, &waiting) == 0 && waiting > 0;
    int lsr = 0;
#ifdef TIOCSERGETLSR
    if (::ioctl(fd, TIOCSERGETLSR, &lsr) == 0) {
      r.tx_empty = (static_cast<unsigned>(lsr) & TIOCSER_TEMT) != 0;
    } else
#endif
    {
      // Drivers without the line status register: nothing queued to send.
      int queued = 0;
      r.tx_empty = ::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued == 0;
    }
    (void)lsr;
  }
  ::close(fd);
  return r;
}

port_probe probe_in_use = read_device;

constexpr unsigned port_limit(dos_port kind) { return kind == dos_port::printer ? 3 : 4; }

// The host name of port n's device (made afresh at each call).
const char* device_name(dos_port kind, unsigned n) {
  static host_path_text out(uncleared);
  char var[] = "MORVIK_LPTn";
  if (kind == dos_port::serial) {
    var[7] = 'C';
    var[8] = 'O';
    var[9] = 'M';
  }
  var[10] = static_cast<char>('0' + n);
  const char* v = dos_getenv(var);
  if (v != nullptr && *v != '\0') {
    out.assign(v);
  } else {
    out.assign(kind == dos_port::printer ? "/dev/lp" : "/dev/ttyS");
    append_unsigned(out, n - 1);
  }
  return out.c_str();
}

}  // namespace

void dos_test_use_port_probe(port_probe probe) { probe_in_use = probe != nullptr ? probe : read_device; }

std::uint16_t bios_port_status(dos_port kind, const port_reading& r) {
  if (!r.answered) return kind == dos_port::printer ? printer_time_out : serial_time_out;
  std::uint16_t status = 0;
  for (const bit_rule& rule : bit_rules) {
    if (rule.kind != kind) continue;
    bool on = false;
    switch (rule.from) {
      case source::printer_lines:
      case source::modem_lines: on = ((r.lines & rule.device_bit) != 0) != rule.active_low; break;
      case source::data_ready: on = r.data_ready; break;
      case source::tx_empty: on = r.tx_empty; break;
    }
    if (on) status = static_cast<std::uint16_t>(status | rule.bios_bits);
  }
  return status;
}

bool dos_port_exists(dos_port kind, unsigned n) {
  if (n < 1 || n > port_limit(kind)) return false;
  struct stat st {};
  return ::stat(device_name(kind, n), &st) == 0;
}

std::uint16_t dos_port_status(dos_port kind, unsigned n) {
  return bios_port_status(kind, probe_in_use(kind, device_name(kind, n)));
}

}  // namespace morvik
