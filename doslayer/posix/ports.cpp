// The POSIX host's ports: devices by path, read through the lp driver's
// status register and the serial driver's modem lines and queues. Port n's
// own device is /dev/lp(n-1) or /dev/ttyS(n-1), and a port exists when its
// device does. The serial driver reports no line errors: they stay 0.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/lp.h>
#endif

#include "doslayer/ports_host.h"
#include "doslayer/posix/ports.h"

namespace morvik::host {

namespace {

#ifndef __linux__
// The parallel-port status bits as the Linux lp driver reports them.
constexpr unsigned LP_PBUSY = 0x80, LP_PACK = 0x40, LP_POUTPA = 0x20, LP_PSELECD = 0x10, LP_PERRORP = 0x08;
#endif
#ifndef TIOCSER_TEMT
constexpr unsigned TIOCSER_TEMT = 0x01;
#endif
#ifndef TIOCINQ
#define TIOCINQ FIONREAD
#endif

// The driver's bits. The parallel port's status register gives BUSY already
// inverted (set when not busy) and ACK and ERROR active low.
struct line_rule {
  unsigned driver_bit;
  bool active_low;
  unsigned line;
};
constexpr line_rule printer_rules[] = {
    {LP_PBUSY, false, port_line::not_busy},    // BUSY inverted by the register
    {LP_PACK, true, port_line::acknowledge},   // ACK, active low
    {LP_POUTPA, false, port_line::paper_out},  // PE
    {LP_PSELECD, false, port_line::selected},  // SLCT
    {LP_PERRORP, true, port_line::io_error},   // ERROR, active low
};
constexpr line_rule modem_rules[] = {
    {TIOCM_CTS, false, port_line::clear_to_send},
    {TIOCM_DSR, false, port_line::data_set_ready},
    {TIOCM_RI, false, port_line::ring},
    {TIOCM_CD, false, port_line::carrier},
};

template <std::size_t N>
unsigned lines_of(const line_rule (&rules)[N], unsigned bits) {
  unsigned lines = 0;
  for (const line_rule& rule : rules) {
    if (((bits & rule.driver_bit) != 0) != rule.active_low) lines |= rule.line;
  }
  return lines;
}

}  // namespace

unsigned printer_lines(unsigned lp_status) { return lines_of(printer_rules, lp_status); }

unsigned serial_lines(unsigned tiocm, bool data_waiting, bool sent_all) {
  unsigned lines = lines_of(modem_rules, tiocm);
  if (data_waiting) lines |= port_line::data_ready;
  if (sent_all) lines |= port_line::tx_empty;
  return lines;
}

const bool port_settings = true;

bool port_default_device(dos_port kind, unsigned n, text_base& out) {
  out.assign(kind == dos_port::printer ? "/dev/lp" : "/dev/ttyS");
  append_unsigned(out, n - 1);
  return true;
}

bool port_device_exists(dos_port, const char* device, bool) {
  struct stat st {};
  return ::stat(device, &st) == 0;
}

port_reading port_read_device(dos_port kind, const char* device, bool) {
  port_reading r;
  // No blocking on a printer that is off line, no controlling terminal.
  int fd = ::open(device, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return r;
  int v = 0;
  if (kind == dos_port::printer) {
#ifdef __linux__
    if (::ioctl(fd, LPGETSTATUS, &v) == 0) {
      r.answered = true;
      r.lines = printer_lines(static_cast<unsigned>(v));
    }
#endif
  } else if (::ioctl(fd, TIOCMGET, &v) == 0) {
    r.answered = true;
    int waiting = 0;
    bool data_waiting = ::ioctl(fd, TIOCINQ, &waiting) == 0 && waiting > 0;
    bool sent_all = false;
    int lsr = 0;
#ifdef TIOCSERGETLSR
    if (::ioctl(fd, TIOCSERGETLSR, &lsr) == 0) {
      sent_all = (static_cast<unsigned>(lsr) & TIOCSER_TEMT) != 0;
    } else
#endif
    {
      // Drivers without the line status register: nothing queued to send.
      int queued = 0;
      sent_all = ::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued == 0;
    }
    (void)lsr;
    r.lines = serial_lines(static_cast<unsigned>(v), data_waiting, sent_all);
  }
  ::close(fd);
  return r;
}

}  // namespace morvik::host
