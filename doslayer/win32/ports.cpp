// The Windows host's ports. A printer port is a printer of the spooler, by
// name: MORVIK_LPTn names it, and LPT1 is the default printer (LPT2 and LPT3
// have none of their own); it exists when the printer can be opened, and
// the spooler reports no acknowledge. A serial port is a communications
// device (\\.\COMn); it exists when it opens, or when it is there but in
// use or denied to this user. The spooler's DLL is loaded at the first printer query only,
// so that a run that asks for no printer does not load it.
#include "doslayer/win32/ports.h"

#include <winspool.h>

#include "doslayer/ports_host.h"
#include "doslayer/win32/codepage.h"

namespace morvik::host {

namespace {

// What stops a printer from taking the next byte, what keeps it off line,
// and what needs a person before it prints again.
constexpr DWORD printer_busy = PRINTER_STATUS_BUSY | PRINTER_STATUS_PRINTING | PRINTER_STATUS_PROCESSING |
                               PRINTER_STATUS_INITIALIZING | PRINTER_STATUS_WARMING_UP;
constexpr DWORD printer_off_line = PRINTER_STATUS_OFFLINE | PRINTER_STATUS_PAUSED;
constexpr DWORD printer_error = PRINTER_STATUS_ERROR | PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_PAPER_PROBLEM |
                                PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_NO_TONER | PRINTER_STATUS_USER_INTERVENTION;
constexpr DWORD printer_silent = PRINTER_STATUS_NOT_AVAILABLE | PRINTER_STATUS_SERVER_UNKNOWN;

// The spooler's calls, from winspool.drv on first use; a test's own instead.
struct loaded_spooler {
  bool tried = false;
  spooler_calls calls;
};
loaded_spooler system_spooler;
const spooler_calls* test_spooler = nullptr;

template <typename F>
void take(HMODULE dll, const char* name, F& f) {
  f = reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(dll, name)));
}

// Null when the system has no spooler.
const spooler_calls* spooler() {
  if (test_spooler != nullptr) return test_spooler;
  loaded_spooler& l = system_spooler;
  spooler_calls& s = l.calls;
  if (!l.tried) {
    l.tried = true;
    // From the system's directory only, never from beside the program.
    HMODULE dll = ::LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (dll == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
      dll = ::LoadLibraryW(L"winspool.drv");  // a system without that search
    }
    if (dll != nullptr) {
      take(dll, "OpenPrinterW", s.open);
      take(dll, "GetPrinterW", s.get);
      take(dll, "ClosePrinter", s.close);
      take(dll, "GetDefaultPrinterW", s.get_default);
    }
  }
  return s.open != nullptr && s.get != nullptr && s.close != nullptr ? &s : nullptr;
}

// A printer's or a device's name in UTF-16.
wchar_t name_wide[win32::wide_max + 1];
bool wide_name(const char* name) {
  std::string_view s = name;
  return win32::to_wide(s, name_wide, win32::wide_max) <= win32::wide_max;
}

// The default printer's name as the spooler gave it (port_default_device): its
// bytes in the code page may have lost characters, so it is opened by this.
wchar_t default_printer[win32::wide_max + 1];

// The printer by that name (the default printer when `own`), opened; null
// when there is none.
HANDLE open_printer(const spooler_calls& s, const char* name, bool own) {
  wchar_t* w = default_printer;
  if (!own) {
    if (!wide_name(name)) return nullptr;
    w = name_wide;
  }
  HANDLE h = nullptr;
  if (!s.open(w, &h, nullptr)) return nullptr;
  return h;
}

HANDLE open_serial(const char* name) {
  if (!wide_name(name)) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(name_wide, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The spooler, or the printer's provider, has no such level.
bool level_refused() {
  const DWORD error = ::GetLastError();
  return error == ERROR_INVALID_LEVEL || error == ERROR_NOT_SUPPORTED;
}

// The printer's status and attributes; false when it does not tell them.
// The status is level 6, which holds it alone; the attributes are level 4
// (level 5 where a provider refuses that), which hold them beside two of the
// printer's names. Attributes it does not tell count as none: off line is
// then the status's alone. Level 2 would bring every string of the printer
// and its device mode with the driver's private data, of any size, all of
// it from the server for a printer on one: it serves only a provider
// without level 6.
bool printer_state(const spooler_calls& s, HANDLE h, DWORD& status, DWORD& attributes) {
  DWORD needed = 0;
  PRINTER_INFO_6 p6{};
  if (s.get(h, 6, reinterpret_cast<BYTE*>(&p6), sizeof p6, &needed)) {
    status = p6.dwStatus;
    attributes = 0;
    if ((status & printer_silent) != 0) return true;  // no more to ask
    // Room for the names of any ordinary printer, server and ports.
    alignas(8) static BYTE names[8192];
    if (s.get(h, 4, names, sizeof names, &needed)) {
      attributes = reinterpret_cast<const PRINTER_INFO_4W*>(names)->Attributes;
    } else if (level_refused() && s.get(h, 5, names, sizeof names, &needed)) {
      attributes = reinterpret_cast<const PRINTER_INFO_5W*>(names)->Attributes;
    }
    return true;
  }
  if (!level_refused()) return false;  // no answer: asking again costs as much
  // Room for an ordinary driver's device mode.
  alignas(8) static BYTE info[65536];
  if (!s.get(h, 2, info, sizeof info, &needed)) return false;
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info);
  status = p2->Status;
  attributes = p2->Attributes;
  return true;
}

port_reading read_printer(const char* name, bool own) {
  port_reading r;
  const spooler_calls* s = spooler();
  if (s == nullptr) return r;
  HANDLE h = open_printer(*s, name, own);
  if (h == nullptr) return r;
  DWORD status = 0;
  DWORD attributes = 0;
  if (printer_state(*s, h, status, attributes)) r = printer_reading(status, attributes);
  s->close(h);
  return r;
}

port_reading read_serial(const char* name) {
  port_reading r;
  HANDLE h = open_serial(name);
  if (h == INVALID_HANDLE_VALUE) return r;  // in use, denied: no answer
  DWORD modem = 0;
  if (::GetCommModemStatus(h, &modem)) {
    r.answered = true;
    DWORD errors = 0;
    COMSTAT queues{};
    if (!::ClearCommError(h, &errors, &queues)) {
      errors = 0;
      queues = COMSTAT{};
      queues.cbOutQue = 1;  // unknown: not reported as empty
    }
    r.lines = serial_lines(modem, errors, queues);
  }
  ::CloseHandle(h);
  return r;
}

}  // namespace

port_reading printer_reading(DWORD status, DWORD attributes) {
  port_reading r;
  if ((status & printer_silent) != 0) return r;
  r.answered = true;
  if ((status & printer_busy) == 0) r.lines |= port_line::not_busy;
  if ((status & PRINTER_STATUS_PAPER_OUT) != 0) r.lines |= port_line::paper_out;
  if ((status & printer_off_line) == 0 && (attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) == 0) r.lines |= port_line::selected;
  if ((status & printer_error) != 0) r.lines |= port_line::io_error;
  return r;
}

unsigned serial_lines(DWORD modem, DWORD errors, const COMSTAT& queues) {
  struct rule {
    DWORD bit;
    unsigned line;
  };
  static constexpr rule modem_rules[] = {
      {MS_CTS_ON, port_line::clear_to_send},
      {MS_DSR_ON, port_line::data_set_ready},
      {MS_RING_ON, port_line::ring},
      {MS_RLSD_ON, port_line::carrier},
  };
  static constexpr rule error_rules[] = {
      {CE_OVERRUN, port_line::overrun},
      {CE_RXPARITY, port_line::parity_error},
      {CE_FRAME, port_line::framing_error},
      {CE_BREAK, port_line::break_received},
  };
  unsigned lines = 0;
  for (const rule& m : modem_rules)
    if ((modem & m.bit) != 0) lines |= m.line;
  for (const rule& e : error_rules)
    if ((errors & e.bit) != 0) lines |= e.line;
  if (queues.cbInQue > 0) lines |= port_line::data_ready;
  if (queues.cbOutQue == 0) lines |= port_line::tx_empty;
  return lines;
}

const bool port_settings = true;

bool port_default_device(dos_port kind, unsigned n, text_base& out) {
  if (kind == dos_port::serial) {
    out.assign("\\\\.\\COM");
    append_unsigned(out, n);
    return true;
  }
  if (n != 1) return false;
  const spooler_calls* s = spooler();
  if (s == nullptr || s->get_default == nullptr) return false;
  DWORD size = win32::wide_max;
  if (!s->get_default(default_printer, &size) || size == 0) return false;
  return win32::append_bytes(default_printer, size - 1, out);
}

void dos_test_use_spooler(const spooler_calls* calls) { test_spooler = calls; }

bool port_device_exists(dos_port kind, const char* device, bool own) {
  if (kind == dos_port::printer) {
    const spooler_calls* s = spooler();
    HANDLE h = s != nullptr ? open_printer(*s, device, own) : nullptr;
    if (h == nullptr) return false;
    s->close(h);
    return true;
  }
  HANDLE h = open_serial(device);
  if (h != INVALID_HANDLE_VALUE) {
    ::CloseHandle(h);
    return true;
  }
  const DWORD error = ::GetLastError();
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

port_reading port_read_device(dos_port kind, const char* device, bool own) {
  return kind == dos_port::printer ? read_printer(device, own) : read_serial(device);
}

}  // namespace morvik::host
