#include "doslayer/codepage_win32.h"

#include <windows.h>

namespace morvik::win32 {

namespace {

unsigned chosen = 0;

}  // namespace

unsigned code_page() {
  if (chosen == 0) {
    chosen = ::GetConsoleCP();
    if (chosen == 0) chosen = ::GetOEMCP();
  }
  return chosen;
}

bool append_bytes(const wchar_t* w, std::size_t n, text_base& out) {
  if (n == 0) return true;
  const unsigned cp = code_page();
  // UTF-8 and UTF-7 take no replacement character of their own choosing:
  // the system puts U+FFFD's bytes for what cannot be converted.
  // Elsewhere no "best fit" either: a character the code page lacks is '?',
  // never a look-alike.
  const bool utf = cp == CP_UTF8 || cp == CP_UTF7;
  const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
  const char question = '?';
  const int room = static_cast<int>(out.room());
  char* at = out.data() + out.size();
  int made = 0;
  if (room > 0) {
    made = ::WideCharToMultiByte(cp, flags, w, static_cast<int>(n), at, room, utf ? nullptr : &question, nullptr);
  }
  if (made > 0 || room == 0) {
    // The bytes went straight behind the text; let it count them.
    at[made] = '\0';
    out.resync();
    if (made > 0) return true;
  }
  // Not enough room: convert piece by piece what fits, then mark the rest.
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t units = (w[i] >= 0xD800 && w[i] < 0xDC00 && i + 1 < n) ? 2 : 1;
    char piece[8];
    int k =
        ::WideCharToMultiByte(cp, flags, w + i, static_cast<int>(units), piece, sizeof piece, utf ? nullptr : &question, nullptr);
    if (k <= 0) {
      piece[0] = '?';
      k = 1;
    }
    if (!out.append(std::string_view(piece, static_cast<std::size_t>(k)))) return false;
    i += units - 1;
  }
  return true;
}

std::size_t to_wide(std::string_view s, wchar_t* out, std::size_t room) {
  if (s.empty()) {
    out[0] = L'\0';
    return 0;
  }
  int n = ::MultiByteToWideChar(code_page(), 0, s.data(), static_cast<int>(s.size()), out, static_cast<int>(room));
  if (n <= 0) {
    out[0] = L'\0';
    return room + 1;
  }
  out[n] = L'\0';
  return static_cast<std::size_t>(n);
}

}  // namespace morvik::win32
