#include "doslayer/ports.h"

#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/ioctl.h>

#include <string>
#include <vector>

#include "doslayer/test_clock.h"

namespace morvik {
namespace {

using testing::set_setting;

port_reading answer(unsigned lines, bool data_ready = false, bool tx_empty = false) {
  return {true, lines, data_ready, tx_empty};
}

TEST(PortStatus, PrinterBitsTakeTheBiosLayout) {
  // The driver gives the status register: BUSY inverted (set: not busy),
  // ACK and ERROR active low. The BIOS reports all of them active high.
  struct row {
    unsigned lines;
    unsigned bios;
  };
  const row rows[] = {
      {LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP, 0x90},  // ready: not busy, selected
      {0, 0x48},                                             // busy, acknowledge, I/O error
      {LP_PACK | LP_PERRORP, 0x00},
      {LP_PBUSY | LP_PACK | LP_PERRORP, 0x80},
      {LP_PACK | LP_PERRORP | LP_POUTPA, 0x20},
      {LP_PACK | LP_PERRORP | LP_PSELECD, 0x10},
      {LP_PERRORP, 0x40},
      {LP_PACK, 0x08},
      {0x07 | LP_PACK | LP_PERRORP, 0x00},  // the low bits of the register carry nothing
      {0xFF, 0xB0},
  };
  for (const row& r : rows) EXPECT_EQ(bios_port_status(dos_port::printer, answer(r.lines)), r.bios) << r.lines;
  EXPECT_EQ(bios_port_status(dos_port::printer, port_reading{}), 0x01);  // no answer: time-out
}

TEST(PortStatus, SerialWordHoldsLineStatusAndModemLines) {
  struct row {
    port_reading reading;
    unsigned bios;
  };
  const row rows[] = {
      {answer(TIOCM_CTS), 0x0010},
      {answer(TIOCM_DSR), 0x0020},
      {answer(TIOCM_RI), 0x0040},
      {answer(TIOCM_CD), 0x0080},
      {answer(TIOCM_DTR | TIOCM_RTS | TIOCM_LE | TIOCM_ST | TIOCM_SR), 0x0000},  // our own lines
      {answer(0, true, false), 0x0100},
      {answer(0, false, true), 0x6000},  // holding register and shift register empty
      {answer(TIOCM_CTS | TIOCM_DSR | TIOCM_RI | TIOCM_CD, true, true), 0x61F0},
      {answer(TIOCM_CTS | TIOCM_DSR | TIOCM_CD, false, true), 0x60B0},
  };
  for (const row& r : rows) EXPECT_EQ(bios_port_status(dos_port::serial, r.reading), r.bios) << r.bios;
  EXPECT_EQ(bios_port_status(dos_port::serial, port_reading{}), 0x8000);  // time-out
}

std::vector<std::string> probed;
port_reading fake_reading;
port_reading fake_probe(dos_port, const char* device) {
  probed.push_back(device);
  return fake_reading;
}

class Ports : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v :
         {"MORVIK_LPT1", "MORVIK_LPT2", "MORVIK_LPT3", "MORVIK_COM1", "MORVIK_COM2", "MORVIK_COM3", "MORVIK_COM4"})
      set_setting(v, nullptr);
    probed.clear();
    dos_test_use_port_probe(fake_probe);
  }
  void TearDown() override { dos_test_use_port_probe(nullptr); }
};

TEST_F(Ports, StatusComesFromTheNamedDevice) {
  set_setting("MORVIK_LPT2", "/dev/null");
  set_setting("MORVIK_COM3", "/dev/zero");
  fake_reading = answer(LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP);
  EXPECT_EQ(dos_port_status(dos_port::printer, 2), 0x90);
  fake_reading = answer(TIOCM_CTS | TIOCM_DSR, false, true);
  EXPECT_EQ(dos_port_status(dos_port::serial, 3), 0x6030);
  // Unset ports are the usual devices.
  dos_port_status(dos_port::printer, 1);
  dos_port_status(dos_port::printer, 3);
  dos_port_status(dos_port::serial, 1);
  dos_port_status(dos_port::serial, 4);
  set_setting("MORVIK_COM2", "");  // empty counts as unset
  dos_port_status(dos_port::serial, 2);
  EXPECT_EQ(probed, (std::vector<std::string>{"/dev/null", "/dev/zero", "/dev/lp0", "/dev/lp2", "/dev/ttyS0", "/dev/ttyS3",
                                              "/dev/ttyS1"}));
}

TEST_F(Ports, APortExistsWhenItsDeviceDoes) {
  set_setting("MORVIK_LPT1", "/nonexistent/lp");
  set_setting("MORVIK_LPT2", "/dev/null");
  set_setting("MORVIK_LPT3", "/dev/null");
  set_setting("MORVIK_COM1", "/dev/null");
  set_setting("MORVIK_COM4", "/dev/null");
  set_setting("MORVIK_COM2", "/nonexistent/tty");
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 0));
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 1));
  EXPECT_TRUE(dos_port_exists(dos_port::printer, 2));
  EXPECT_TRUE(dos_port_exists(dos_port::printer, 3));
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 4));  // three printer ports at most
  EXPECT_FALSE(dos_port_exists(dos_port::serial, 0));
  EXPECT_TRUE(dos_port_exists(dos_port::serial, 1));
  EXPECT_FALSE(dos_port_exists(dos_port::serial, 2));
  EXPECT_TRUE(dos_port_exists(dos_port::serial, 4));
  EXPECT_FALSE(dos_port_exists(dos_port::serial, 5));  // four serial ports at most
  EXPECT_TRUE(probed.empty());                         // existence asks no driver
}

TEST_F(Ports, ADeviceThatIsNoPortTimesOut) {
  dos_test_use_port_probe(nullptr);  // the real drivers
  set_setting("MORVIK_LPT1", "/dev/null");
  set_setting("MORVIK_COM1", "/dev/null");
  EXPECT_EQ(dos_port_status(dos_port::printer, 1), 0x01);
  EXPECT_EQ(dos_port_status(dos_port::serial, 1), 0x8000);
}

}  // namespace
}  // namespace morvik
