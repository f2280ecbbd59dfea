// The console streams on DOS: handles 1 and 2 in DOS's text mode (a line
// feed written as CR LF, on the screen as in a file they are redirected
// to), written with INT 21h 40h through the transfer buffer in pieces of its
// size, as files are.
#include "doslayer/console_host.h"
#include "doslayer/dos/fs.h"
#include "doslayer/dosname.h"
#include "doslayer/text_mode.h"

namespace morvik {

int host::console_write(con_stream stream, const char* data, std::size_t n) {
  std::uint16_t handle = stream == con_stream::out ? 1 : 2;
  const bool ok = text_mode_write(
      {data, n},
      [](void* ctx, const char* p, std::size_t k) { return dos::write_handle(*static_cast<std::uint16_t*>(ctx), p, k); },
      &handle);
  return ok ? 0 : dos::last_error();
}

// A handle on a device is taken for the screen, as DOS programs take it (a
// file or a pipe's file is none).
bool host::console_is_terminal(con_stream stream) { return dos::device_handle(stream == con_stream::out ? 1 : 2); }

const char* host::console_error_text(int err) {
  switch (err) {
    case dos_err_access_denied: return "access denied";
    case dos_err_invalid_handle: return "invalid handle";
    case dos_err_write_fault: return "write fault";
    case dos::dos_err_disk_full: return "disk full";
    default: return "DOS error";
  }
}

}  // namespace morvik
