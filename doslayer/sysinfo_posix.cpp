#include <sys/utsname.h>

#include "base/text.h"
#include "doslayer/process.h"
#include "doslayer/sysinfo.h"

namespace morvik {

namespace {

// Reads "M.N" at the start of `s` (N may have more digits, as in 3.30).
// `whole` demands that nothing follows.
bool parse_version(const char* s, bool whole, std::uint8_t& major, std::uint8_t& minor) {
  std::string_view rest(s);
  std::uint64_t m = 0, n = 0;
  std::size_t k = read_decimal(rest, 255, m);
  if (k == 0 || m > 255 || k == rest.size() || rest[k] != '.') return false;
  rest.remove_prefix(k + 1);
  k = read_decimal(rest, 255, n);
  if (k == 0 || n > 255 || (whole && k != rest.size())) return false;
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
