// Directory searches with the OS/2 1.x calls DosFindFirst, DosFindNext and
// DosFindClose: one search at a time, known by the handle 1.
//
// The pattern is a DOS path whose last component may hold '*' and '?'. It
// is checked before any directory is read (3, 206, 208: see
// dos_pattern_check), then the directory is searched: entries in byte order
// of their DOS names (short names for host names that are no 8.3 name or
// have a case twin), "." and ".." in every directory but a drive's root,
// matched as DOS matches (AB? matches AB, * matches names without an
// extension, *.* everything). An entry is found when each of its hidden,
// system and directory bits is also in the attribute mask: mask 0 finds
// normal files only (read-only and archive files included).
//
// Records (FILEFINDBUF) are packed one behind the other, each 23 bytes plus
// the name and its NUL; fields little-endian:
//   0 creation date, 2 creation time, 4 access date, 6 access time: 0
//   8 last-write date, 10 last-write time (DOS packed, local time)
//   12 size (32 bits; a larger file shows 0xFFFFFFFF), 16 allocated size: 0
//   20 attributes (low byte), 22 name length, 23 name, NUL
// A call stops when fewer than 36 bytes are left (111 when no record was
// stored yet). Count 0 or mask bits outside 37h give 87; a handle that is
// not 1, no active search, or a new handle (FFFFh) asked for while one is
// active give 6; the end of the search 18 (DosFindFirst: 18 when nothing
// matches, 3 for a missing directory, 15 for a missing drive). Every failure
// but DosFindNext's count check reports a count of 0 and leaves the search
// failed; DosFindClose then still ends it with 0, a second close gives 6.
#pragma once

#include <cstdint>

namespace morvik {

inline constexpr std::uint16_t findbuf_fixed = 23;  // bytes before the name
inline constexpr std::uint16_t findbuf_min = 36;    // room needed for a record
inline constexpr std::uint16_t find_new_handle = 0xFFFF;

std::uint16_t DosFindFirst(const char* pattern, std::uint16_t* handle, std::uint16_t attributes, void* buffer, std::uint16_t size,
                           std::uint16_t* count, std::uint32_t reserved);
std::uint16_t DosFindNext(std::uint16_t handle, void* buffer, std::uint16_t size, std::uint16_t* count);
std::uint16_t DosFindClose(std::uint16_t handle);

}  // namespace morvik
