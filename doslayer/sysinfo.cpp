// The version numbers that ver reports, as the hosts read them.
#include "doslayer/sysinfo.h"

#include "base/text.h"
#include "doslayer/process.h"

namespace morvik {

// The minor number is an integer, not a fraction: "3.30" gives 3 and 30, "3.3" gives 3 and 3. With
// `whole` false, "6.8.0" gives 6 and 8. Both outputs stay untouched on failure.
bool dos_parse_version(const char* s, bool whole, std::uint8_t& major, std::uint8_t& minor) {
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

// A malformed setting counts as an absent one, so the caller falls back the same way.
bool dos_version_setting(std::uint8_t& major, std::uint8_t& minor) {
  const char* v = dos_getenv("MORVIK_DOSVER");
  return v != nullptr && dos_parse_version(v, true, major, minor);
}

}  // namespace morvik
