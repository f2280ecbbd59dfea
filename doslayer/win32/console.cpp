// The console streams on Windows. The texts are bytes in the code page of
// the program's texts: a console whose output code page is another one is
// written in UTF-16, converted from it; a file or a pipe gets the bytes.
//
// Escape sequences go to a console as they are where it interprets them. A
// console that does not yet is told to for the write that holds them (its
// mode is changed only then) and restored afterwards; one that cannot
// gets the text with the sequences taken out, their colours set as its text
// attribute.
#include "doslayer/win32/console.h"

#include <windows.h>

#include <cstring>

#include "doslayer/ansi_colours.h"
#include "doslayer/console_host.h"
#include "doslayer/win32/codepage.h"
#include "doslayer/win32/errors.h"

namespace morvik {

namespace {

wchar_t wide_buf[4096];

// The error of a call that failed, never 0.
int last_error() {
  DWORD err = ::GetLastError();
  return err != 0 ? static_cast<int>(err) : ERROR_WRITE_FAULT;
}

HANDLE std_handle(con_stream stream) {
  HANDLE h = ::GetStdHandle(stream == con_stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

bool host_get_mode(con_stream stream, std::uint32_t& mode) {
  HANDLE h = std_handle(stream);
  DWORD m = 0;
  if (h == nullptr || !::GetConsoleMode(h, &m)) return false;
  mode = m;
  return true;
}

bool host_set_mode(con_stream stream, std::uint32_t mode) {
  HANDLE h = std_handle(stream);
  return h != nullptr && ::SetConsoleMode(h, mode);
}

bool host_get_attribute(con_stream stream, std::uint16_t& attribute) {
  HANDLE h = std_handle(stream);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (h == nullptr || !::GetConsoleScreenBufferInfo(h, &info)) return false;
  attribute = info.wAttributes;
  return true;
}

bool host_set_attribute(con_stream stream, std::uint16_t attribute) {
  HANDLE h = std_handle(stream);
  return h != nullptr && ::SetConsoleTextAttribute(h, attribute);
}

int host_write(con_stream stream, std::string_view bytes, bool console) {
  HANDLE h = std_handle(stream);
  if (h == nullptr) return ERROR_INVALID_HANDLE;  // no stream to write on
  const char* data = bytes.data();
  std::size_t n = bytes.size();
  if (console && ::GetConsoleOutputCP() != win32::code_page()) {
    while (n > 0) {
      // Pieces that surely fit the wide buffer: a byte gives one unit at most.
      std::size_t piece = n < sizeof wide_buf / sizeof wide_buf[0] - 1 ? n : sizeof wide_buf / sizeof wide_buf[0] - 1;
      std::size_t units = win32::to_wide(std::string_view(data, piece), wide_buf, piece);
      if (units > piece) return ERROR_NO_UNICODE_TRANSLATION;
      DWORD done = 0;
      if (!::WriteConsoleW(h, wide_buf, static_cast<DWORD>(units), &done, nullptr)) return last_error();
      data += piece;
      n -= piece;
    }
    return 0;
  }
  while (n > 0) {
    DWORD done = 0;
    DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    if (!::WriteFile(h, data, chunk, &done, nullptr)) return last_error();
    if (done == 0) return ERROR_WRITE_FAULT;
    data += done;
    n -= done;
  }
  return 0;
}

constexpr win32::console_calls host_calls = {host_get_mode, host_set_mode, host_get_attribute, host_set_attribute, host_write};
const win32::console_calls* calls = &host_calls;

// Where each stream is in the escape sequences written to it: a sequence
// split across two writes is still one.
ansi_scanner scanners[2];
// The colours of a console that cannot interpret the sequences, from the
// attribute it had when they first came.
ansi_colours colours;
bool colours_known = false;
// A console refused to interpret them: the program does not ask again.
bool vt_refused = false;

constexpr std::uint32_t vt_mode = ENABLE_VIRTUAL_TERMINAL_PROCESSING | ENABLE_PROCESSED_OUTPUT;

ansi_scanner& scanner_of(con_stream stream) { return scanners[stream == con_stream::out ? 0 : 1]; }

// Follows the sequences that go to the console as they are.
void follow(ansi_scanner& scanner, std::string_view bytes) {
  ansi_colours unused;
  while (!bytes.empty()) {
    ansi_piece p = ansi_next(scanner, unused, bytes);
    bytes.remove_prefix(p.text + p.skip);
  }
}

// The text with the sequences taken out, each colour sequence setting the
// attribute where it stood.
int write_shown(con_stream stream, ansi_scanner& scanner, std::string_view bytes) {
  if (!colours_known) {
    std::uint16_t start = 0x07;
    calls->get_attribute(stream, start);
    ansi_reset(colours, start);
    colours_known = true;
  }
  while (!bytes.empty()) {
    ansi_piece p = ansi_next(scanner, colours, bytes);
    if (p.text > 0) {
      int err = calls->write(stream, bytes.substr(0, p.text), true);
      if (err != 0) return err;
    }
    if (p.sgr) calls->set_attribute(stream, ansi_attribute(colours));
    bytes.remove_prefix(p.text + p.skip);
  }
  return 0;
}

}  // namespace

int host::console_write(con_stream stream, const char* data, std::size_t n) {
  std::string_view bytes(data, n);
  std::uint32_t mode = 0;
  if (!calls->get_mode(stream, mode)) return calls->write(stream, bytes, false);
  ansi_scanner& scanner = scanner_of(stream);
  if (!scanner.inside() && std::memchr(data, '\x1b', n) == nullptr) return calls->write(stream, bytes, true);
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    follow(scanner, bytes);
    return calls->write(stream, bytes, true);
  }
  if (!vt_refused) {
    if (calls->set_mode(stream, mode | vt_mode)) {
      follow(scanner, bytes);
      int err = calls->write(stream, bytes, true);
      calls->set_mode(stream, mode);
      return err;
    }
    vt_refused = true;
  }
  return write_shown(stream, scanner, bytes);
}

const char* host::console_error_text(int err) { return win32::error_text(static_cast<unsigned long>(err)); }

// A stream is a console when it has a console mode (a pipe, a file or a
// batch file's log has none).
bool host::console_is_terminal(con_stream stream) {
  std::uint32_t mode = 0;
  return calls->get_mode(stream, mode);
}

void dos_test_use_console_calls(const win32::console_calls* replacement) {
  calls = replacement != nullptr ? replacement : &host_calls;
  scanners[0] = ansi_scanner{};
  scanners[1] = ansi_scanner{};
  colours = ansi_colours{};
  colours_known = false;
  vt_refused = false;
  con_forget_errors();
}

}  // namespace morvik
