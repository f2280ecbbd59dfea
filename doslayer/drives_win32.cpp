// The drives on Windows: until they are done here, the machine's drives are
// known (GetLogicalDrives) and drive C is current at its root; directories,
// labels and disk space are not available.
#include <windows.h>

#include "doslayer/dosname.h"
#include "doslayer/drives.h"

namespace morvik {

std::uint16_t DosQCurDir(std::uint16_t, char*, std::int16_t*) { return dos_err_path_not_found; }

std::uint16_t DosQCurDisk(std::uint16_t* drive, std::uint32_t* map) {
  *map = static_cast<std::uint32_t>(::GetLogicalDrives());
  *drive = 3;
  return 0;
}

std::uint16_t DosQFSInfo(std::uint16_t drive, std::uint16_t level, void*, std::uint16_t size) {
  if (size < fsinfo_size) return dos_err_buffer_overflow;
  if (drive > 26) return dos_err_invalid_drive;
  if (level != 2) return dos_err_invalid_level;
  return dos_err_no_volume_label;
}

std::uint16_t dos_disk_space(std::uint16_t, std::uint64_t&, std::uint64_t&) { return dos_err_invalid_drive; }

void dos_drives_reset() {}

std::uint64_t dos_directory_reads() { return 0; }

}  // namespace morvik
