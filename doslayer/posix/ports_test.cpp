// The POSIX ports: the drivers' bits as a reading's lines, and devices by
// path.
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/ioctl.h>

#include "doslayer/ports.h"
#include "doslayer/posix/ports.h"
#include "doslayer/test_clock.h"

namespace morvik {
namespace {

using testing::set_setting;
namespace line = port_line;

// Each row is checked in two steps, register to lines and then lines to the BIOS status byte, so a
// failure shows which mapping broke. The value 0 is not "no lines": the two active low bits count
// when clear, which gives acknowledge and io_error, 0x40 | 0x08 = 0x48.
TEST(PosixPorts, PrinterRegisterBecomesLines) {
  // The status register: BUSY inverted (set: not busy), ACK and ERROR
  // active low; the lines are all active high.
  struct row {
    unsigned lp_status;
    unsigned lines;
    unsigned bios;
  };
  // A row meant to raise a single active high line also sets LP_PACK and LP_PERRORP, since leaving
  // either clear would add acknowledge or io_error to the result.
  const row rows[] = {
      {LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP, line::not_busy | line::selected, 0x90},  // ready
      {0, line::acknowledge | line::io_error, 0x48},                                          // busy, acknowledge, I/O error
      {LP_PACK | LP_PERRORP, 0, 0x00},
      {LP_PBUSY | LP_PACK | LP_PERRORP, line::not_busy, 0x80},
      {LP_PACK | LP_PERRORP | LP_POUTPA, line::paper_out, 0x20},
      {LP_PACK | LP_PERRORP | LP_PSELECD, line::selected, 0x10},
      {LP_PERRORP, line::acknowledge, 0x40},
      {LP_PACK, line::io_error, 0x08},
      {0x07 | LP_PACK | LP_PERRORP, 0, 0x00},  // the low bits of the register carry nothing
      {0xFF, line::not_busy | line::paper_out | line::selected, 0xB0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(host::printer_lines(r.lp_status), r.lines) << r.lp_status;
    EXPECT_EQ(bios_port_status(dos_port::printer, {true, host::printer_lines(r.lp_status)}), r.bios) << r.lp_status;
  }
}

TEST(PosixPorts, ModemBitsAndQueuesBecomeLines) {
  struct row {
    unsigned tiocm;
    bool data_waiting;
    bool sent_all;
    unsigned bios;
  };
  // The single-bit rows fix each line's place in the status word, and the combined ones show that
  // they add up: 0x61F0 is 0x6000 for sent_all, 0x0100 for waiting data and 0x00F0 for the four
  // modem lines.
  const row rows[] = {
      {TIOCM_CTS, false, false, 0x0010},
      {TIOCM_DSR, false, false, 0x0020},
      {TIOCM_RI, false, false, 0x0040},
      {TIOCM_CD, false, false, 0x0080},
      {TIOCM_DTR | TIOCM_RTS | TIOCM_LE | TIOCM_ST | TIOCM_SR, false, false, 0x0000},  // our own lines
      {0, true, false, 0x0100},
      {0, false, true, 0x6000},
      {TIOCM_CTS | TIOCM_DSR | TIOCM_RI | TIOCM_CD, true, true, 0x61F0},
      {TIOCM_CTS | TIOCM_DSR | TIOCM_CD, false, true, 0x60B0},
  };
  for (const row& r : rows) {
    port_reading reading{true, host::serial_lines(r.tiocm, r.data_waiting, r.sent_all)};
    EXPECT_EQ(bios_port_status(dos_port::serial, reading), r.bios) << r.bios;  // no line errors from POSIX
  }
}

// Shared by the probe and the test that reads it; a test sets it to 0 before it counts.
int probes = 0;
port_reading counting_probe(dos_port, const char*) {
  ++probes;
  return {};
}
const port_calls counting_calls = {counting_probe};

class PosixPortDevices : public ::testing::Test {
 protected:
  // Device settings from the environment of the test run would otherwise decide the results; each
  // test then sets the ones it needs.
  void SetUp() override {
    for (const char* v :
         {"MORVIK_LPT1", "MORVIK_LPT2", "MORVIK_LPT3", "MORVIK_COM1", "MORVIK_COM2", "MORVIK_COM3", "MORVIK_COM4"})
      set_setting(v, nullptr);
  }
  // Runs after a failed test too, so counting_calls never stays in place for the next one.
  void TearDown() override { dos_test_use_port_calls(nullptr); }
};

// Existence rests on stat alone, so /dev/null passes for a port here. COM3 has no setting and is
// not asked about, because its default device depends on the machine.
TEST_F(PosixPortDevices, APortExistsWhenItsDeviceDoes) {
  set_setting("MORVIK_LPT1", "/nonexistent/lp");
  set_setting("MORVIK_LPT2", "/dev/null");
  set_setting("MORVIK_LPT3", "/dev/null");
  set_setting("MORVIK_COM1", "/dev/null");
  set_setting("MORVIK_COM4", "/dev/null");
  set_setting("MORVIK_COM2", "/nonexistent/tty");
  probes = 0;
  dos_test_use_port_calls(&counting_calls);
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 1));
  EXPECT_TRUE(dos_port_exists(dos_port::printer, 2));
  EXPECT_TRUE(dos_port_exists(dos_port::printer, 3));
  EXPECT_TRUE(dos_port_exists(dos_port::serial, 1));
  EXPECT_FALSE(dos_port_exists(dos_port::serial, 2));
  EXPECT_TRUE(dos_port_exists(dos_port::serial, 4));
  EXPECT_EQ(probes, 0);  // existence asks no driver
}

// /dev/null can be opened but refuses LPGETSTATUS and TIOCMGET, so the reading stays unanswered
// and the status is the time-out bit alone.
TEST_F(PosixPortDevices, ADeviceThatIsNoPortTimesOut) {
  set_setting("MORVIK_LPT1", "/dev/null");
  set_setting("MORVIK_COM1", "/dev/null");
  EXPECT_EQ(dos_port_status(dos_port::printer, 1), 0x01);
  EXPECT_EQ(dos_port_status(dos_port::serial, 1), 0x8000);
}

}  // namespace
}  // namespace morvik
