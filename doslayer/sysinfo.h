// Facts about the machine: the DOS version.
#pragma once

#include <cstdint>

namespace morvik {

// MORVIK_DOSVER=M.N when it is set and well formed (3.30 is major 3, minor
// 30), else the host system's own version, major and minor (each host
// folder's sysinfo.cpp says which).
void dos_version(std::uint8_t& major, std::uint8_t& minor);

// Reads "M.N" at the start of `s` (N may have more digits, as in 3.30);
// `whole` demands that nothing follows.
bool dos_parse_version(const char* s, bool whole, std::uint8_t& major, std::uint8_t& minor);
// The version that MORVIK_DOSVER sets, when it is set and well formed.
bool dos_version_setting(std::uint8_t& major, std::uint8_t& minor);

}  // namespace morvik
