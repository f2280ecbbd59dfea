// The Windows ports: what the spooler and the serial driver answer, as a
// reading and in the BIOS layout; which printer is opened and what it is
// asked; devices that are not there.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <string>
#include <vector>

#include "doslayer/ports.h"
#include "doslayer/test_clock.h"
#include "doslayer/win32/codepage.h"
#include "doslayer/win32/ports.h"

namespace morvik {
namespace {

using testing::set_setting;

// Tests the conversion alone, with no spooler asked. A ready printer gives 0x80 (not busy) plus
// 0x10 (selected), which is 0x90. Paper out adds 0x20 and an error adds 0x08. The combined row
// loses both 0x80 and 0x10, because it is printing and working off line, and keeps 0x20 + 0x08 =
// 0x28.
TEST(Win32Ports, PrinterStateBecomesTheBiosByte) {
  struct row {
    DWORD status;
    DWORD attributes;
    unsigned bios;
  };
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
    EXPECT_EQ(bios_port_status(dos_port::printer, host::printer_reading(r.status, r.attributes)), r.bios)
        << std::hex << r.status << " " << r.attributes;
  }
}

// The modem lines fill the low byte, the line status the high one. Most rows keep one byte in the
// output queue so that 0x6000 stays out and a single bit shows by itself. The last row adds up to
// 0x00F0 for the modem lines, 0x0100 for waiting data, 0x1E00 for the four errors and 0x6000 for
// the empty queue, 0x7FF0 in all.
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
    // Zeroed first, so the structure's flag bits are all clear and just the two queue counts
    // differ between rows.
    COMSTAT queues{};
    queues.cbInQue = r.in_queue;
    queues.cbOutQue = r.out_queue;
    port_reading reading{true, host::serial_lines(r.modem, r.errors, queues)};
    EXPECT_EQ(bios_port_status(dos_port::serial, reading), r.bios) << std::hex << r.bios;
  }
}

// A spooler of the test's own: its printers, its default printer, what each
// level of GetPrinterW answers; what it was asked.
struct fake_spooler {
  std::wstring default_name;  // empty: no default printer
  // The names fake_open accepts. A printer's handle is its index here plus one, so the list must
  // not be reordered while a handle is open.
  std::vector<std::wstring> printers;
  // Reported by levels 2 and 6; the attributes below come from levels 2, 4 and 5.
  DWORD status = 0;
  DWORD attributes = 0;
  DWORD level_error[7] = {};  // levels 0 to 6: 0 answers, else the call fails with it
  DWORD level2_size = 70000;  // its device mode with a driver's large private data
  // Names in the order they were tried, including those that no printer answers to.
  std::vector<std::wstring> opened;
  std::vector<DWORD> asked;
  // Opens that succeeded less closes; anything but zero after a query means a handle was leaked or
  // closed twice.
  int open_handles = 0;
};
// Global because the spooler functions are plain function pointers with no context argument; the
// tests reset it by assigning a new fake_spooler.
fake_spooler fake;

// Matches the name exactly, case included, so a name damaged on its way through a code page fails
// to open. The handle is index + 1, which keeps the first printer's handle from being null.
BOOL WINAPI fake_open(LPWSTR name, LPHANDLE h, LPPRINTER_DEFAULTSW) {
  fake.opened.push_back(name);
  for (std::size_t i = 0; i < fake.printers.size(); ++i) {
    if (fake.printers[i] == name) {
      *h = reinterpret_cast<HANDLE>(i + 1);
      ++fake.open_handles;
      return TRUE;
    }
  }
  ::SetLastError(ERROR_INVALID_PRINTER_NAME);
  return FALSE;
}

BOOL WINAPI fake_close(HANDLE) {
  --fake.open_handles;
  return TRUE;
}

// Follows the two-call form of GetDefaultPrinterW: the size counts wide characters with the
// terminator, and a buffer that is too small fails but learns the size it needs. A name of 18
// characters asks for 19.
BOOL WINAPI fake_default(LPWSTR out, LPDWORD size) {
  if (fake.default_name.empty()) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const DWORD units = static_cast<DWORD>(fake.default_name.size() + 1);
  // Compared before the size is overwritten below with the number needed.
  const bool fits = *size >= units;
  *size = units;
  if (!fits) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(out, fake.default_name.c_str(), units * sizeof(wchar_t));
  return TRUE;
}

// Levels 2, 4, 5 and 6 as the spooler lays them out: the structure, then
// its strings (the printer's name, a server's, a port's), in the room given.
BOOL WINAPI fake_get(HANDLE h, DWORD level, LPBYTE out, DWORD room, LPDWORD needed) {
  // Noted before any check, so a level that is refused still appears in the list the tests
  // compare.
  fake.asked.push_back(level);
  const bool known = level == 2 || level == 4 || level == 5 || level == 6;
  // Testing known first also keeps an unlisted level, such as 7, from indexing past the seven
  // entries of level_error.
  if (!known || fake.level_error[level] != 0) {
    ::SetLastError(known ? fake.level_error[level] : ERROR_INVALID_LEVEL);
    return FALSE;
  }
  // at() throws for a handle that fake_open did not give out; a null one wraps round to a huge
  // index.
  const std::wstring& name = fake.printers.at(reinterpret_cast<std::size_t>(h) - 1);
  const std::wstring other = level == 4 ? L"\\\\print-server" : L"USB001";
  // In bytes, with both terminators: "Office laser" and "USB001" take (12 + 6 + 2) * 2 = 40.
  const DWORD strings = static_cast<DWORD>((name.size() + other.size() + 2) * sizeof(wchar_t));
  DWORD size = static_cast<DWORD>(sizeof(PRINTER_INFO_6));
  // Level 2's size is whatever the test sets, not a sum of its parts, so it can be made larger
  // than the caller's room.
  if (level == 2) size = fake.level2_size;
  if (level == 4) size = static_cast<DWORD>(sizeof(PRINTER_INFO_4W)) + strings;
  if (level == 5) size = static_cast<DWORD>(sizeof(PRINTER_INFO_5W)) + strings;
  *needed = size;
  // The size needed is already stored, so a caller turned away here knows how much to bring.
  if (room < size) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(out, 0, size);  // the whole of what it says it takes
  if (level == 6) {
    reinterpret_cast<PRINTER_INFO_6*>(out)->dwStatus = fake.status;
  } else if (level == 2) {
    // The strings and the device mode stay null from the memset; just these two members carry an
    // answer.
    auto* p = reinterpret_cast<PRINTER_INFO_2W*>(out);
    p->Status = fake.status;
    p->Attributes = fake.attributes;
  } else {
    const std::size_t head = level == 4 ? sizeof(PRINTER_INFO_4W) : sizeof(PRINTER_INFO_5W);
    auto* first = reinterpret_cast<wchar_t*>(out + head);
    // Starts after the first string's terminator, which is the + 1.
    auto* second = first + name.size() + 1;
    std::memcpy(first, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    std::memcpy(second, other.c_str(), (other.size() + 1) * sizeof(wchar_t));
    if (level == 4) {
      *reinterpret_cast<PRINTER_INFO_4W*>(out) = {first, second, fake.attributes};
    } else {
      *reinterpret_cast<PRINTER_INFO_5W*>(out) = {first, second, fake.attributes, 15000, 45000};
    }
  }
  return TRUE;
}

const host::spooler_calls fake_calls = {fake_open, fake_get, fake_close, fake_default};

class Win32Spooler : public ::testing::Test {
 protected:
  // Settings from the environment of whoever runs the tests would otherwise name printers the fake
  // does not have.
  void SetUp() override {
    for (const char* v : {"MORVIK_LPT1", "MORVIK_LPT2", "MORVIK_LPT3"}) set_setting(v, nullptr);
    fake = fake_spooler{};
    host::dos_test_use_spooler(&fake_calls);
  }
  void TearDown() override {
    EXPECT_EQ(fake.open_handles, 0);  // every printer opened is closed again
    host::dos_test_use_spooler(nullptr);
    // The default printer test switches to code page 437; this keeps that choice from reaching
    // later tests.
    win32::use_code_page(0);
    for (const char* v : {"MORVIK_LPT1", "MORVIK_LPT2", "MORVIK_LPT3"}) set_setting(v, nullptr);
  }
};

// Fixes the order of asking: level 6 for the status, then 4 for the attributes, with 5 tried when
// 4 is refused or not supported. Level 2 stands in when 6 is refused. An unanswered call ends the
// asking, since another level would meet the same silence. With 4 and 5 both refused, the off-line
// attribute goes unseen and the byte is 0x90.
TEST_F(Win32Spooler, StatusAndAttributesComeFromTheSmallLevels) {
  constexpr DWORD refused = ERROR_INVALID_LEVEL;
  constexpr DWORD unsupported = ERROR_NOT_SUPPORTED;
  constexpr DWORD unanswered = RPC_S_SERVER_UNAVAILABLE;
  constexpr DWORD paper_out = PRINTER_STATUS_PAPER_OUT;
  constexpr DWORD work_off_line = PRINTER_ATTRIBUTE_WORK_OFFLINE;
  constexpr DWORD big = 70000;  // level 2's size with the device mode
  // Fits the room the port code offers, while 70000 does not, so the two sizes tell a level 2
  // answer from a time-out.
  constexpr DWORD small = 2000;
  struct row {
    const char* what;
    DWORD status;
    DWORD attributes;
    // In the order the levels are asked, not in numeric order; the rows below depend on it.
    DWORD error6, error4, error5, error2;
    DWORD level2_size;
    unsigned bios;
    std::vector<DWORD> asked;
  };
  const row rows[] = {
      {"ready, whatever its device mode", 0, 0, 0, 0, 0, 0, big, 0x90, {6, 4}},
      {"paper out", paper_out, 0, 0, 0, 0, 0, big, 0xB0, {6, 4}},
      {"working off line", 0, work_off_line, 0, 0, 0, 0, big, 0x80, {6, 4}},
      {"not available: no more asked", PRINTER_STATUS_NOT_AVAILABLE, 0, 0, 0, 0, 0, big, 0x01, {6}},
      {"4 refused: 5", 0, work_off_line, 0, refused, 0, 0, big, 0x80, {6, 4, 5}},
      {"4 not supported: 5", 0, work_off_line, 0, unsupported, 0, 0, big, 0x80, {6, 4, 5}},
      {"4 and 5 refused: the status alone", 0, work_off_line, 0, refused, refused, 0, big, 0x90, {6, 4, 5}},
      {"4 unanswered: the status alone", PRINTER_STATUS_OFFLINE, 0, 0, unanswered, 0, 0, big, 0x80, {6, 4}},
      {"6 refused: 2", paper_out, work_off_line, refused, 0, 0, 0, small, 0xA0, {6, 2}},
      {"6 refused, 2 beyond the room", 0, 0, refused, 0, 0, 0, big, 0x01, {6, 2}},
      {"6 and 2 refused", 0, 0, refused, 0, 0, refused, small, 0x01, {6, 2}},
      {"6 unanswered: not asked again", 0, 0, unanswered, 0, 0, 0, small, 0x01, {6}},
  };
  set_setting("MORVIK_LPT1", "Office laser");
  for (const row& r : rows) {
    // Clears what the last row recorded along with its errors; the setting lies outside the fake
    // and lasts through the loop.
    fake = fake_spooler{};
    fake.printers = {L"Office laser"};
    fake.status = r.status;
    fake.attributes = r.attributes;
    fake.level_error[6] = r.error6;
    fake.level_error[4] = r.error4;
    fake.level_error[5] = r.error5;
    fake.level_error[2] = r.error2;
    fake.level2_size = r.level2_size;
    EXPECT_EQ(dos_port_status(dos_port::printer, 1), r.bios) << r.what;
    EXPECT_EQ(fake.asked, r.asked) << r.what;
    // Checked in each row, because the next reset would wipe a leaked handle's count before
    // TearDown could see it.
    EXPECT_EQ(fake.open_handles, 0) << r.what;
  }
}

// The default printer must be opened by its UTF-16 name. Passed through code page 437, the en dash
// would become '?', and the fake would not find the printer.
TEST_F(Win32Spooler, TheDefaultPrinterOpensByItsOwnName) {
  win32::use_code_page(437);  // has no en dash: the name's bytes hold a '?'
  const std::wstring office = L"HP LaserJet \u2013 B\u00FCro";
  const char* in_bytes = "HP LaserJet ? B\x81ro";  // a setting of its bytes names another
  // What the setting's bytes become when read back: 0x81 is u-umlaut in code page 437, but the '?'
  // stays a '?'.
  const std::wstring from_bytes = L"HP LaserJet ? B\u00FCro";
  // Not among the fake's printers, so a setting with this name hides the default printer and LPT1
  // does not exist.
  const std::wstring other = L"Office laser";
  struct row {
    const char* what;
    const char* lpt1;  // MORVIK_LPT1, MORVIK_LPT2
    const char* lpt2;
    const wchar_t* default_name;
    bool exists;                       // LPT1 (LPT2 has no printer but by its setting)
    // Four queries are made below, two for each port, so a port with a name to try appears twice.
    std::vector<std::wstring> opened;  // by each port's existence and status
  };
  const row rows[] = {
      {"the default printer", nullptr, nullptr, office.c_str(), true, {office, office}},
      {"a setting names another", "Office laser", nullptr, office.c_str(), false, {other, other}},
      {"LPT2 set to its bytes", nullptr, in_bytes, office.c_str(), true, {office, office, from_bytes, from_bytes}},
      {"no default printer", nullptr, nullptr, L"", false, {}},
  };
  for (const row& r : rows) {
    fake = fake_spooler{};
    fake.default_name = r.default_name;
    fake.printers = {office};
    set_setting("MORVIK_LPT1", r.lpt1);
    set_setting("MORVIK_LPT2", r.lpt2);
    EXPECT_EQ(dos_port_exists(dos_port::printer, 1), r.exists) << r.what;
    // The fake's status and attributes are zero here, so a printer that opens reads as ready,
    // 0x90; one that does not gives the time-out, 0x01.
    EXPECT_EQ(dos_port_status(dos_port::printer, 1), r.exists ? 0x90 : 0x01) << r.what;
    EXPECT_FALSE(dos_port_exists(dos_port::printer, 2)) << r.what;
    EXPECT_EQ(dos_port_status(dos_port::printer, 2), 0x01) << r.what;
    EXPECT_EQ(fake.opened, r.opened) << r.what;
  }
}

// Installs no fake, so these tests reach the system's own spooler and devices.
class Win32PortDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v :
         {"MORVIK_LPT1", "MORVIK_LPT2", "MORVIK_LPT3", "MORVIK_COM1", "MORVIK_COM2", "MORVIK_COM3", "MORVIK_COM4"})
      set_setting(v, nullptr);
  }
  void TearDown() override { SetUp(); }
};

TEST_F(Win32PortDevices, WhatIsNotThereDoesNotExist) {
  set_setting("MORVIK_LPT1", "No such printer of this test");
  set_setting("MORVIK_COM1", "\\\\.\\COM250");
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 1));
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 2));  // no setting: no printer
  EXPECT_FALSE(dos_port_exists(dos_port::printer, 3));
  EXPECT_FALSE(dos_port_exists(dos_port::serial, 1));
  EXPECT_EQ(dos_port_status(dos_port::printer, 1), 0x01);
  // The time-out is bit 15 of the serial word, but bit 0 of the printer's byte.
  EXPECT_EQ(dos_port_status(dos_port::serial, 1), 0x8000);
}

// Existence and status are separate questions: a path that is there counts as an existing port,
// even when it cannot be read as one.
TEST_F(Win32PortDevices, AFileThatIsNoPortTimesOut) {
  char dir[MAX_PATH];
  ASSERT_GT(::GetTempPathA(MAX_PATH, dir), 0u);
  // The process id keeps test runs going on at the same time from sharing a file.
  std::string path = std::string(dir) + "morvik_port_" + std::to_string(::GetCurrentProcessId());
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ::CloseHandle(h);
  set_setting("MORVIK_COM2", path.c_str());
  EXPECT_TRUE(dos_port_exists(dos_port::serial, 2));
  EXPECT_EQ(dos_port_status(dos_port::serial, 2), 0x8000);
  // Held open by another handle that shares nothing: there, but in use.
  h = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Opening now fails with a sharing violation, which must not be taken for a missing port.
  EXPECT_TRUE(dos_port_exists(dos_port::serial, 2));
  EXPECT_EQ(dos_port_status(dos_port::serial, 2), 0x8000);
  ::CloseHandle(h);
  ::DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace morvik
