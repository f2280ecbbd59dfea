// The console streams on Windows. The texts are bytes in the code page of
// the program's texts: a console whose output code page is another one is
// written in UTF-16, converted from it; a file or a pipe gets the bytes.
#include <windows.h>

#include <cstring>

#include "doslayer/codepage_win32.h"
#include "doslayer/console.h"

namespace morvik {

namespace {

char out_buf[4096];
std::size_t out_len = 0;
wchar_t wide_buf[4096];

void write_bytes(DWORD which, const char* data, std::size_t n) {
  if (n == 0) return;
  HANDLE h = ::GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (::GetConsoleMode(h, &mode) && ::GetConsoleOutputCP() != win32::code_page()) {
    while (n > 0) {
      // Pieces that surely fit the wide buffer: a byte gives one unit at most.
      std::size_t piece = n < sizeof wide_buf / sizeof wide_buf[0] - 1 ? n : sizeof wide_buf / sizeof wide_buf[0] - 1;
      std::size_t units = win32::to_wide(std::string_view(data, piece), wide_buf, piece);
      if (units > piece) return;
      DWORD done = 0;
      if (!::WriteConsoleW(h, wide_buf, static_cast<DWORD>(units), &done, nullptr)) return;
      data += piece;
      n -= piece;
    }
    return;
  }
  while (n > 0) {
    DWORD done = 0;
    DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    if (!::WriteFile(h, data, chunk, &done, nullptr) || done == 0) return;
    data += done;
    n -= done;
  }
}

}  // namespace

void con_flush() {
  if (out_len == 0) return;
  write_bytes(STD_OUTPUT_HANDLE, out_buf, out_len);
  out_len = 0;
}

void con_write(con_stream stream, std::string_view s) {
  if (stream == con_stream::err) {
    con_flush();
    write_bytes(STD_ERROR_HANDLE, s.data(), s.size());
    return;
  }
  if (s.size() > sizeof out_buf - out_len) {
    con_flush();
    if (s.size() > sizeof out_buf) {
      write_bytes(STD_OUTPUT_HANDLE, s.data(), s.size());
      return;
    }
  }
  std::memcpy(out_buf + out_len, s.data(), s.size());
  out_len += s.size();
}

}  // namespace morvik
