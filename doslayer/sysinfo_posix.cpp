#include <sys/utsname.h>

#include "doslayer/process.h"
#include "doslayer/sysinfo.h"

namespace morvik {

namespace {

// Reads "M.N" at the start of `s` (N may have more digits, as in 3.30).
// `whole` demands that nothing follows.
bool parse_version(const char* s, bool whole, std::uint8_t& major, std::uint8_t& minor) {
  unsigned m = 0, n = 0;
  const char* p = s;
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9' && m <= 255) m = m * 10 + static_cast<unsigned>(*p++ - '0');
  if (*p++ != '.' || *p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9' && n <= 255) n = n * 10 + static_cast<unsigned>(*p++ - '0');
  if (m > 255 || n > 255 || (whole && *p != '\0')) return false;
  major = static_cast<std::uint8_t>(m);
  minor = static_cast<std::uint8_t>(n);
  return true;
}

}  // namespace

void dos_version(std::uint8_t& major, std::uint8_t& minor) {
  if (const char* v = dos_getenv("MORVIK_DOSVER"); v != nullptr && parse_version(v, true, major, minor)) return;
  struct utsname u {};
  if (::uname(&u) == 0 && parse_version(u.release, false, major, minor)) return;
  major = 0;
  minor = 0;
}

}  // namespace morvik
