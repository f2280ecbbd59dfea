// The console streams on DOS: handles 1 and 2, written with INT 21h 40h
// through the transfer buffer, in pieces of its size.
#include <cstring>

#include "doslayer/console_host.h"
#include "doslayer/dos/realmode.h"
#include "doslayer/dosname.h"

namespace morvik {

namespace {

// A write that moved fewer bytes than it was given: the disk is full (a
// redirection to a file).
constexpr int dos_err_disk_full = 39;

}  // namespace

int host::console_write(con_stream stream, const char* data, std::size_t n) {
  const std::uint16_t handle = stream == con_stream::out ? 1 : 2;
  const std::size_t piece_max = dos::start().tb_size;
  while (n > 0) {
    const std::size_t piece = n < piece_max ? n : piece_max;
    std::memcpy(dos::transfer_buffer(), data, piece);
    dos::rm_regs r{};
    r.eax = 0x4000;
    r.ebx = handle;
    r.ecx = static_cast<std::uint32_t>(piece);
    r.edx = 0;
    r.ds = dos::start().tb_seg;
    dos::rm_int(0x21, r);
    if ((r.flags & dos::rm_carry) != 0) return static_cast<int>(r.eax & 0xFFFF);
    if ((r.eax & 0xFFFF) != piece) return dos_err_disk_full;
    data += piece;
    n -= piece;
  }
  return 0;
}

const char* host::console_error_text(int err) {
  switch (err) {
    case dos_err_access_denied: return "access denied";
    case dos_err_invalid_handle: return "invalid handle";
    case dos_err_write_fault: return "write fault";
    case dos_err_disk_full: return "disk full";
    default: return "DOS error";
  }
}

}  // namespace morvik
