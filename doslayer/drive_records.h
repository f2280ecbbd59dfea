// Inside the layer only: the records of the drive calls (drives.h), filled
// the same way on every host.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvik::dosfs {

// DosQFSInfo's checks of its arguments, in its order: 0, or 111, 15, 124.
std::uint16_t fsinfo_check(std::uint16_t drive, std::uint16_t level, std::uint16_t size);
// A volume label into the FSINFO record, in the form DOS gives it back:
// 0, or 125 when no label is left (the record untouched).
std::uint16_t fsinfo_put(std::string_view label, void* buffer);
// A current directory in the DOS form into DosQCurDir's buffer: 0, or 111
// with the size needed in *length.
std::uint16_t curdir_put(std::string_view text, char* buffer, std::int16_t* length);

}  // namespace morvik::dosfs
