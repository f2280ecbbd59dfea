#include "doslayer/win32/codepage.h"

#include <windows.h>

#include <cstring>

namespace morvik::win32 {

namespace {

unsigned chosen = 0;

constexpr std::size_t piece_units = 4096;

char scratch[4 * piece_units];

// The bytes of the first piece of `w` (at most piece_units units, ending on
// a whole character) in `scratch`; sets `units` to the units it took.
std::size_t piece_bytes(const wchar_t* w, std::size_t n, std::size_t& units) {
  const unsigned cp = code_page();
  // UTF-8 and UTF-7 take no replacement character of their own choosing
  // (the system puts U+FFFD's bytes for what cannot be converted), the
  // others no "best fit" either: a character the code page lacks is '?',
  // never a look-alike.
  const bool utf = cp == CP_UTF8 || cp == CP_UTF7;
  const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
  const char question = '?';
  units = 0;
  if (!utf && is_surrogate(w[0])) {
    // No code page but UTF's has a character beyond U+FFFF: a pair is one
    // character, one '?' (the system would give one for each unit).
    units = n >= 2 && is_high_surrogate(w[0]) && is_low_surrogate(w[1]) ? 2 : 1;
    scratch[0] = '?';
    return 1;
  }
  // A unit gives at most three bytes, a pair four; in a code page but UTF's,
  // a piece ends before a surrogate.
  while (units < n && units < piece_units && (utf || !is_surrogate(w[units]))) ++units;
  if (utf && units < n && is_high_surrogate(w[units - 1])) --units;
  if (units == 0) units = 1;
  int k =
      ::WideCharToMultiByte(cp, flags, w, static_cast<int>(units), scratch, sizeof scratch, utf ? nullptr : &question, nullptr);
  if (k <= 0) {
    scratch[0] = '?';
    k = 1;
  }
  return static_cast<std::size_t>(k);
}

}  // namespace

unsigned code_page() {
  if (chosen == 0) {
    chosen = ::GetConsoleCP();
    if (chosen == 0) chosen = ::GetOEMCP();
  }
  return chosen;
}

void use_code_page(unsigned cp) { chosen = cp; }

bool append_bytes(const wchar_t* w, std::size_t n, text_base& out) {
  while (n > 0) {
    std::size_t units = 0;
    const std::size_t k = piece_bytes(w, n, units);
    if (!out.append(std::string_view(scratch, k))) return false;
    w += units;
    n -= units;
  }
  return true;
}

std::size_t to_bytes(const wchar_t* w, std::size_t n, char* out, std::size_t room) {
  std::size_t made = 0;
  while (n > 0) {
    std::size_t units = 0;
    const std::size_t k = piece_bytes(w, n, units);
    if (k > room - made) return room + 1;
    std::memcpy(out + made, scratch, k);
    made += k;
    w += units;
    n -= units;
  }
  out[made] = '\0';
  return made;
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

bool to_wide_path(std::string_view path, wchar_t* out, std::size_t room) {
  static wchar_t given[wide_max + 1];
  const std::size_t n = to_wide(path, given, wide_max);
  if (n > wide_max) return false;
  const bool prefixed = n >= 4 && given[0] == L'\\' && given[1] == L'\\' && given[2] == L'?' && given[3] == L'\\';
  if (n < MAX_PATH - 12 || prefixed) {
    if (n > room) return false;
    std::memcpy(out, given, (n + 1) * sizeof(wchar_t));
    return true;
  }
  static wchar_t full[wide_max + 1];
  const DWORD f = ::GetFullPathNameW(given, wide_max + 1, full, nullptr);
  if (f == 0 || f > wide_max) return false;
  // \\server\share\... becomes \\?\UNC\server\share\...
  const bool unc = f >= 2 && full[0] == L'\\' && full[1] == L'\\';
  const wchar_t* prefix = unc ? L"\\\\?\\UNC" : L"\\\\?\\";
  const std::size_t p = wcslen(prefix);
  const wchar_t* rest = unc ? full + 1 : full;
  const std::size_t r = wcslen(rest);
  if (p + r > room) return false;
  std::memcpy(out, prefix, p * sizeof(wchar_t));
  std::memcpy(out + p, rest, (r + 1) * sizeof(wchar_t));
  return true;
}

}  // namespace morvik::win32
