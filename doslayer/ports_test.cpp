#include "doslayer/ports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doslayer/test_clock.h"

namespace morvik {
namespace {

using testing::set_setting;
namespace line = port_line;

port_reading answer(unsigned lines) { return {true, lines}; }

TEST(PortStatus, PrinterLinesTakeTheBiosLayout) {
  struct row {
    unsigned lines;
    unsigned bios;
  };
  // Single flags come one per row, so two swapped bits would show; all five together give 0x80 +
  // 0x40 + 0x20 + 0x10 + 0x08 = 0xF8.
  const row rows[] = {
      {line::not_busy | line::selected, 0x90},  // ready
      {0, 0x00},
      {line::not_busy, 0x80},
      {line::acknowledge, 0x40},
      {line::paper_out, 0x20},
      {line::selected, 0x10},
      {line::io_error, 0x08},
      {line::not_busy | line::acknowledge | line::paper_out | line::selected | line::io_error, 0xF8},
      // A serial port's lines mean nothing to a printer.
      {line::clear_to_send | line::carrier | line::data_ready | line::tx_empty | line::break_received, 0x00},
  };
  for (const row& r : rows) EXPECT_EQ(bios_port_status(dos_port::printer, answer(r.lines)), r.bios) << r.lines;
  EXPECT_EQ(bios_port_status(dos_port::printer, port_reading{}), 0x01);  // no answer: time-out
  // Lines count for nothing without an answer: not_busy would add 0x80 if it were looked at.
  EXPECT_EQ(bios_port_status(dos_port::printer, port_reading{false, line::not_busy}), 0x01);
}

TEST(PortStatus, SerialWordHoldsLineStatusAndModemLines) {
  struct row {
    unsigned lines;
    unsigned bios;
  };
  // Modem lines fill bits 4 to 7 and line status the high byte, so the long row adds up as 0x00F0
  // + 0x0100 + 0x6000 = 0x61F0.
  const row rows[] = {
      {line::clear_to_send, 0x0010},
      {line::data_set_ready, 0x0020},
      {line::ring, 0x0040},
      {line::carrier, 0x0080},
      {line::data_ready, 0x0100},
      {line::overrun, 0x0200},
      {line::parity_error, 0x0400},
      {line::framing_error, 0x0800},
      {line::break_received, 0x1000},
      {line::tx_empty, 0x6000},  // holding register and shift register empty
      {0, 0x0000},
      {line::clear_to_send | line::data_set_ready | line::ring | line::carrier | line::data_ready | line::tx_empty, 0x61F0},
      {line::overrun | line::parity_error | line::framing_error | line::break_received, 0x1E00},
      // A printer's lines mean nothing to a serial port.
      {line::not_busy | line::acknowledge | line::paper_out | line::selected | line::io_error, 0x0000},
  };
  for (const row& r : rows) EXPECT_EQ(bios_port_status(dos_port::serial, answer(r.lines)), r.bios) << r.bios;
  EXPECT_EQ(bios_port_status(dos_port::serial, port_reading{}), 0x8000);  // time-out
}

TEST(PortStatus, ABiosAnswerIsTakenAsItIs) {
  struct row {
    dos_port kind;
    std::uint16_t bios;
  };
  // DOSBox's LPT1 and COM1; a printer's time-out and unused bits; a serial
  // port's change bits and time-out, which no reading of lines carries.
  const row rows[] = {{dos_port::printer, 0x00},
                      {dos_port::serial, 0x600F},
                      {dos_port::printer, 0x97},
                      {dos_port::serial, 0x8000},
                      {dos_port::serial, 0xFFFF}};
  for (const row& r : rows) {
    port_reading reading = answer(line::not_busy | line::clear_to_send);
    reading.from_bios = true;
    reading.bios = r.bios;
    EXPECT_EQ(bios_port_status(r.kind, reading), r.bios) << r.bios;
  }
}

std::vector<std::string> probed;
port_reading fake_reading;
port_reading fake_probe(dos_port, const char* device) {
  probed.push_back(device);
  return fake_reading;
}
const port_calls fake_calls = {fake_probe};

class Ports : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v :
         {"MORVIK_LPT1", "MORVIK_LPT2", "MORVIK_LPT3", "MORVIK_COM1", "MORVIK_COM2", "MORVIK_COM3", "MORVIK_COM4"})
      set_setting(v, nullptr);
    probed.clear();
    dos_test_use_port_calls(&fake_calls);
  }
  void TearDown() override { dos_test_use_port_calls(nullptr); }
};

TEST_F(Ports, StatusComesFromTheNamedDevice) {
  set_setting("MORVIK_LPT2", "Office laser");
  set_setting("MORVIK_COM3", "COM7");
  fake_reading = answer(line::not_busy | line::selected);
  EXPECT_EQ(dos_port_status(dos_port::printer, 2), 0x90);
  fake_reading = answer(line::clear_to_send | line::data_set_ready | line::tx_empty);
  // 0x6000 for tx_empty, 0x0020 for data_set_ready and 0x0010 for clear_to_send.
  EXPECT_EQ(dos_port_status(dos_port::serial, 3), 0x6030);
  // Unset ports are the host's own devices.
  dos_port_status(dos_port::printer, 3);
  dos_port_status(dos_port::serial, 1);
  dos_port_status(dos_port::serial, 4);
  set_setting("MORVIK_COM2", "");  // empty counts as unset
  dos_port_status(dos_port::serial, 2);
#ifdef _WIN32
  // A printer port without a setting has no printer (but LPT1, the default
  // printer): it is not asked, and does not answer.
  const std::vector<std::string> want = {"Office laser", "COM7", "\\\\.\\COM1", "\\\\.\\COM4", "\\\\.\\COM2"};
  fake_reading = answer(line::not_busy);
  // Had the probe been asked, not_busy would give 0x80 here, and the comparison below would find a
  // sixth name.
  EXPECT_EQ(dos_port_status(dos_port::printer, 3), 0x01);
#else
  // DOS ports count from 1 and these devices from 0, so printer 3 is lp2 and serial port 4 is
  // ttyS3.
  const std::vector<std::string> want = {"Office laser", "COM7", "/dev/lp2", "/dev/ttyS0", "/dev/ttyS3", "/dev/ttyS1"};
#endif
  EXPECT_EQ(probed, want);
}

TEST_F(Ports, NoPortBeyondTheBiosOnes) {
  // The real ports have settings and the probe would answer, so a number wrongly mapped to a
  // neighbouring port would show up in probed.
  for (const char* v : {"MORVIK_LPT1", "MORVIK_LPT2", "MORVIK_LPT3", "MORVIK_COM1", "MORVIK_COM4"}) set_setting(v, "x");
  fake_reading = answer(line::not_busy);
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 0));
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 4));  // three printer ports at most
  EXPECT_FALSE(dos_port_exists(dos_port::serial, 0));
  EXPECT_FALSE(dos_port_exists(dos_port::serial, 5));  // four serial ports at most
  EXPECT_EQ(dos_port_status(dos_port::printer, 4), 0x01);
  EXPECT_EQ(dos_port_status(dos_port::serial, 5), 0x8000);
  EXPECT_TRUE(probed.empty());
}

}  // namespace
}  // namespace morvik
