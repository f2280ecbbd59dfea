// Files by host path on DOS (host_file.h): made with INT 21h 3Ch, written
// through the transfer buffer (40h), patched after a move (42h) and moved
// back, closed (3Eh); DOS's error code in words.
#include "doslayer/host_file.h"
#include "doslayer/dos/fs.h"

namespace morvik {

bool host_file_create(const char* path, host_file& f) {
  f.handle = -1;
  dos::rm_regs r{};
  r.eax = 0x3C00;
  r.ecx = 0;
  if (!dos::name_arg(path, r) || !dos::int21(r)) return false;
  f.handle = static_cast<std::intptr_t>(r.eax & 0xFFFF);
  return true;
}

bool host_file_write(host_file f, const void* data, std::size_t n) {
  return dos::write_handle(static_cast<std::uint16_t>(f.handle), data, n);
}

// The handle is put back where it stood, so that the next host_file_write
// goes on at the end of what was written before.
bool host_file_write_at(host_file f, const void* data, std::size_t n, std::uint64_t offset) {
  const auto h = static_cast<std::uint16_t>(f.handle);
  std::uint32_t here = 0, at = 0;
  if (offset > 0xFFFFFFFFu || !dos::move_handle(h, 1, 0, here) || !dos::move_handle(h, 0, static_cast<std::uint32_t>(offset), at))
    return false;
  const bool written = dos::write_handle(h, data, n);
  return dos::move_handle(h, 0, here, at) && written;
}

void host_file_close(host_file& f) {
  if (f.is_open()) dos::close_handle(static_cast<std::uint16_t>(f.handle));
  f.handle = -1;
}

const char* host_error_text() {
  switch (dos::last_error()) {
    case dos_err_file_not_found: return "file not found";
    case dos_err_path_not_found: return "path not found";
    case dos_err_too_many_open: return "too many open files";
    case dos_err_access_denied: return "access denied";
    case dos_err_invalid_drive: return "invalid drive";
    case dos::dos_err_disk_full: return "disk full";
    case 0x13: return "disk write-protected";
    case 0x15: return "drive not ready";
    case 0x53: return "disk error";
    default: return "DOS error";
  }
}

}  // namespace morvik
