#include <unistd.h>
#include <cerrno>

#include <cstring>

#include "doslayer/console_host.h"
#include "doslayer/posix/io.h"

namespace morvik {

// A reader that closed its pipe ends the program by SIGPIPE, as it ends
// any tool; where SIGPIPE is ignored the write fails with EPIPE instead.
int host::console_write(con_stream stream, const char* data, std::size_t n) {
  if (posix_io::write_all(stream == con_stream::out ? 1 : 2, data, n)) return 0;
  return errno != 0 ? errno : EIO;
}

const char* host::console_error_text(int err) { return std::strerror(err); }

bool host::console_is_terminal(con_stream stream) { return ::isatty(stream == con_stream::out ? 1 : 2) == 1; }

}  // namespace morvik
