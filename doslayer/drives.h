// Drives, current directories and volume labels, under the names and with
// the argument order, record layouts and status codes of the OS/2 1.x
// interface (0 for success, else a DOS error code; nothing is printed).
//
// The host names the drives, their roots and their current directories
// (host.md and host-windows.md say how each host does). The current drive
// and its current directory are the host's; every other drive stands where
// the host says, else at its root. When no drive holds the host's current
// directory, the lowest drive is current, at its root. A current directory
// that the host cannot name (deeper than its path limit, or removed) is
// still found on its drive, but has no name there and is never taken for
// the drive's root (when even its drive cannot be found, the lowest drive
// is current, without a name). Drive numbers: 0 the current drive, 1 A ..
// 26 Z.
//
// Volume labels and disk space are the host's (on a POSIX host a
// MORVIK_LABEL_L setting names a drive's label, set but empty none).
#pragma once

#include <cstdint>

namespace morvik {

// The current directory of a drive in the DOS form: upper case, short names,
// backslashes, no drive, no leading or trailing backslash ("" at the root).
// *length is the buffer's size on entry; when it is smaller than the text
// plus its NUL it receives the size needed and the status is 111 (buffer
// untouched). 15 for a drive that does not exist, 3 for a current
// directory that the host cannot name (buffer and length untouched).
std::uint16_t DosQCurDir(std::uint16_t drive, char* buffer, std::int16_t* length);

// The current drive (1 = A) and the drive map: bit n-1 set when drive n
// exists (A is bit 0 of the low word, Q bit 0 of the high word). Always 0.
std::uint16_t DosQCurDisk(std::uint16_t* drive, std::uint32_t* map);

// Level 2: the volume label as FSINFO (at least 17 bytes): offset 0 the
// label's date, 2 its time (DOS packed, 1980-01-01 00:00:00 here), 4 the
// length, 5 the text (at most 11 characters) and a NUL. 111 for a size below
// 17, 15 for a drive number above 26, 124 for another level, 125 when the
// drive has no label or does not exist. The record is untouched on failure.
inline constexpr std::uint16_t fsinfo_size = 17;
std::uint16_t DosQFSInfo(std::uint16_t drive, std::uint16_t level, void* buffer, std::uint16_t size);

// Disk space of the filesystem that holds a drive, in true byte counts.
// 0, or 15 for a drive that does not exist (or cannot be asked).
std::uint16_t dos_disk_space(std::uint16_t drive, std::uint64_t& total, std::uint64_t& available);

// Reads the drive settings and the host's current directory afresh, forgets
// cached directory listings and ends any search: for tests, and on DOS after
// a child, which shares the program's current directories.
void dos_drives_reset();
// For tests: how many host directories the layer has read so far.
std::uint64_t dos_directory_reads();

}  // namespace morvik
