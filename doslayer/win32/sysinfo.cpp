// The Windows host's version: Windows's own, major and minor.
#include <windows.h>

#include "doslayer/sysinfo.h"

namespace morvik {

namespace {

using rtl_get_version = LONG(WINAPI*)(OSVERSIONINFOW*);

}  // namespace

// RtlGetVersion tells the version as it is; GetVersionEx answers what the
// program's manifest claims to know.
void dos_version(std::uint8_t& major, std::uint8_t& minor) {
  if (dos_version_setting(major, minor)) return;
  major = 0;
  minor = 0;
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return;
  auto get = reinterpret_cast<rtl_get_version>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (get == nullptr || get(&info) != 0) return;
  major = static_cast<std::uint8_t>(info.dwMajorVersion > 255 ? 255 : info.dwMajorVersion);
  minor = static_cast<std::uint8_t>(info.dwMinorVersion > 255 ? 255 : info.dwMinorVersion);
}

}  // namespace morvik
