// The DOS host's version: what INT 21h 30h answered when the program
// started (the start asks it), unless MORVIK_DOSVER sets one.
#include "doslayer/sysinfo.h"
#include "doslayer/dos/realmode.h"

namespace morvik {

void dos_version(std::uint8_t& major, std::uint8_t& minor) {
  if (dos_version_setting(major, minor)) return;
  const std::uint16_t v = dos::start().dos_version;
  major = static_cast<std::uint8_t>(v & 0xFF);
  minor = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace morvik
