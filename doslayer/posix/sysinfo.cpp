// The POSIX host's version: the kernel's release, major and minor.
#include <sys/utsname.h>

#include "doslayer/sysinfo.h"

namespace morvik {

void dos_version(std::uint8_t& major, std::uint8_t& minor) {
  if (dos_version_setting(major, minor)) return;
  struct utsname u {};
  if (::uname(&u) == 0 && dos_parse_version(u.release, false, major, minor)) return;
  major = 0;
  minor = 0;
}

}  // namespace morvik
