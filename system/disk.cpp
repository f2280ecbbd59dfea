// free, used and total: disk space of a drive, in true byte counts.
#include "doslayer/drives.h"
#include "system/system.h"

namespace morvik {

namespace {

enum class space { free_bytes, used_bytes, total_bytes };

status disk_space(text& args, space which) {
  std::uint16_t drive = 0;
  if (!args.empty()) {
    drive = static_cast<std::uint16_t>(to_upper_ascii(args[0]) - 64);
  } else {
    std::uint32_t map = 0;
    DosQCurDisk(&drive, &map);
  }
  std::uint64_t total = 0, available = 0;
  // A drive that does not exist or cannot be asked has no figures to give.
  if (dos_disk_space(drive, total, available) != 0) return fail_invalid(args.view());
  std::uint64_t v = which == space::free_bytes ? available : which == space::used_bytes ? total - available : total;
  result_buf.clear();
  append_unsigned(result_buf, v);
  return ok;
}

}  // namespace

status fn_free(text& args) { return disk_space(args, space::free_bytes); }
status fn_used(text& args) { return disk_space(args, space::used_bytes); }
status fn_total(text& args) { return disk_space(args, space::total_bytes); }

}  // namespace morvik
