// The Windows ports: what the spooler and the serial driver answer, as a
// reading and in the BIOS layout; devices that are not there.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include "doslayer/ports.h"
#include "doslayer/ports_win32.h"
#include "doslayer/test_clock.h"

namespace morvik {
namespace {

using testing::set_setting;

// Each row runs through both steps, printer_reading and then bios_port_status, so a wrong flag in
// either one shows up in the final byte.
TEST(Win32Ports, PrinterStateBecomesTheBiosByte) {
  struct row {
    DWORD status;
    DWORD attributes;
    unsigned bios;
  };
  // The expected bytes are sums of the BIOS bits: 0xB0 is not busy (0x80), out of paper (0x20) and
  // selected (0x10). In the row that combines printing, paper out, error and work offline, the
  // first clears 0x80 and the last clears 0x10, which leaves 0x20 + 0x08 = 0x28.
  const row rows[] = {
      {0, 0, 0x90},  // ready: not busy, selected
      {PRINTER_STATUS_BUSY, 0, 0x10},
      {PRINTER_STATUS_PRINTING, 0, 0x10},
      {PRINTER_STATUS_PROCESSING, 0, 0x10},
      {PRINTER_STATUS_WARMING_UP, 0, 0x10},
      {PRINTER_STATUS_PAPER_OUT, 0, 0xB0},
      {PRINTER_STATUS_OFFLINE, 0, 0x80},  // off line: not selected
      {PRINTER_STATUS_PAUSED, 0, 0x80},
      {0, PRINTER_ATTRIBUTE_WORK_OFFLINE, 0x80},
      {0, PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK, 0x90},
      {PRINTER_STATUS_ERROR, 0, 0x98},
      {PRINTER_STATUS_PAPER_JAM, 0, 0x98},
      {PRINTER_STATUS_DOOR_OPEN, 0, 0x98},
      {PRINTER_STATUS_USER_INTERVENTION, 0, 0x98},
      {PRINTER_STATUS_TONER_LOW | PRINTER_STATUS_POWER_SAVE, 0, 0x90},  // it still prints
      {PRINTER_STATUS_PRINTING | PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_ERROR, PRINTER_ATTRIBUTE_WORK_OFFLINE, 0x28},
      // A printer that does not answer: a time-out, whatever else it says.
      {PRINTER_STATUS_NOT_AVAILABLE, 0, 0x01},
      {PRINTER_STATUS_SERVER_UNKNOWN | PRINTER_STATUS_PAPER_OUT, 0, 0x01},
  };
  for (const row& r : rows) {
    EXPECT_EQ(bios_port_status(dos_port::printer, host_ports::printer_reading(r.status, r.attributes)), r.bios)
        << std::hex << r.status << " " << r.attributes;
  }
}

TEST(Win32Ports, ModemStatusAndCommErrorsBecomeTheBiosWord) {
  struct row {
    DWORD modem;
    DWORD errors;
    DWORD in_queue;
    DWORD out_queue;
    unsigned bios;
  };
  const row rows[] = {
      {0, 0, 0, 1, 0x0000},
      {MS_CTS_ON, 0, 0, 1, 0x0010},
      {MS_DSR_ON, 0, 0, 1, 0x0020},
      {MS_RING_ON, 0, 0, 1, 0x0040},
      {MS_RLSD_ON, 0, 0, 1, 0x0080},
      {0, 0, 1, 1, 0x0100},     // data ready
      {0, 0, 4096, 7, 0x0100},  // anything waiting
      {0, 0, 0, 0, 0x6000},     // nothing left to send
      {0, CE_OVERRUN, 0, 1, 0x0200},
      {0, CE_RXPARITY, 0, 1, 0x0400},
      {0, CE_FRAME, 0, 1, 0x0800},
      {0, CE_BREAK, 0, 1, 0x1000},
      {0, CE_RXOVER | CE_TXFULL, 0, 1, 0x0000},  // the driver's own buffers are no line status
      {MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON, 0, 0, 0, 0x60B0},
      {MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON, CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK, 2, 0, 0x7FF0},
  };
  for (const row& r : rows) {
    COMSTAT queues{};
    queues.cbInQue = r.in_queue;
    queues.cbOutQue = r.out_queue;
    // from_bios stays false here, so the lines go through the bit table instead of being replaced
    // by a ready-made word.
    port_reading reading{true, host_ports::serial_lines(r.modem, r.errors, queues)};
    EXPECT_EQ(bios_port_status(dos_port::serial, reading), r.bios) << std::hex << r.bios;
  }
}

// Starts every test with no port settings, so that devices named in the environment of the machine
// cannot change the results.
class Win32PortDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v :
         {"MORVIK_LPT1", "MORVIK_LPT2", "MORVIK_LPT3", "MORVIK_COM1", "MORVIK_COM2", "MORVIK_COM3", "MORVIK_COM4"})
      set_setting(v, nullptr);
  }
  // Clears the settings again, so that none of them reaches a later test.
  void TearDown() override { SetUp(); }
};

TEST_F(Win32PortDevices, WhatIsNotThereDoesNotExist) {
  set_setting("MORVIK_LPT1", "No such printer of this test");
  set_setting("MORVIK_COM1", "\\\\.\\COM250");
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 1));
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 2));  // no setting: no printer
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 3));
  EXPECT_FALSE(dos_port_exists(dos_port::serial, 1));
  // Asking for the status of a port that does not exist is allowed: the reading stays unanswered
  // and becomes the time-out of its kind.
  EXPECT_EQ(dos_port_status(dos_port::printer, 1), 0x01);
  EXPECT_EQ(dos_port_status(dos_port::serial, 1), 0x8000);
}

TEST_F(Win32PortDevices, AFileThatIsNoPortTimesOut) {
  char dir[MAX_PATH];
  ASSERT_GT(::GetTempPathA(MAX_PATH, dir), 0u);
  // GetTempPathA ends the directory with a backslash, so the name is appended directly; the
  // process id keeps runs at the same time apart.
  std::string path = std::string(dir) + "morvik_port_" + std::to_string(::GetCurrentProcessId());
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ::CloseHandle(h);
  set_setting("MORVIK_COM2", path.c_str());
  // Existence and answering are separate: the file is there under its name, yet it has no modem
  // lines to report.
  EXPECT_TRUE(dos_port_exists(dos_port::serial, 2));
  EXPECT_EQ(dos_port_status(dos_port::serial, 2), 0x8000);
  // Held open by another handle that shares nothing: there, but in use.
  h = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A share mode of 0 makes further opens fail, and the port must still count as existing.
  EXPECT_TRUE(dos_port_exists(dos_port::serial, 2));
  EXPECT_EQ(dos_port_status(dos_port::serial, 2), 0x8000);
  ::CloseHandle(h);
  ::DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace morvik
