/*
 * Turns a Win32 error code into message text held in a static buffer, falling back to its number.
 */
#include "doslayer/win32/errors.h"

#include <windows.h>

#include "base/text.h"
#include "doslayer/win32/codepage.h"

namespace morvik::win32 {

const char* error_text(unsigned long err) {
  static wchar_t w[512];
  static bounded_text<1024> out;
  // No arguments are passed, so inserts such as %1 must stay as they are.
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, w, 512, nullptr);
  while (n > 0 && (w[n - 1] == L'\n' || w[n - 1] == L'\r' || w[n - 1] == L' ' || w[n - 1] == L'.')) --n;
  out.clear();
  // Text that was all trimmed away counts as none: 5 gives "error 5".
  if (n == 0 || !append_bytes(w, n, out) || out.empty()) {
    out.assign("error ");
    append_unsigned(out, err);
  }
  return out.c_str();
}

}  // namespace morvik::win32
