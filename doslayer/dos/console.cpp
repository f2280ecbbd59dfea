// The console streams on DOS: handles 1 and 2, written with INT 21h 40h
// through the transfer buffer in pieces of its size, as files are.
#include "doslayer/console_host.h"
#include "doslayer/dos/fs.h"
#include "doslayer/dosname.h"

namespace morvik {

int host::console_write(con_stream stream, const char* data, std::size_t n) {
  return dos::write_handle(stream == con_stream::out ? 1 : 2, data, n) ? 0 : dos::last_error();
}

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
