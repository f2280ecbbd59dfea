// Facts about the machine: the DOS version.
#pragma once

#include <cstdint>

namespace morvik {

// MORVIK_DOSVER=M.N when it is set and well formed (3.30 is major 3, minor
// 30), else the host kernel's release, major and minor.
void dos_version(std::uint8_t& major, std::uint8_t& minor);

}  // namespace morvik
