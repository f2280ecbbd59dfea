// A message line in one piece, whatever the host.
#include <cstring>

#include "doslayer/console.h"

namespace morvik {

void con_say(std::initializer_list<std::string_view> parts) {
  char line[1024];
  std::size_t n = 0;
  for (std::string_view s : parts) {
    if (s.empty()) continue;
    // A piece that does not fit sends the gathered text first, which keeps the order; one longer
    // than 1024 bytes then goes out directly.
    if (s.size() > sizeof line - n) {
      con_write(con_stream::err, std::string_view(line, n));
      n = 0;
      if (s.size() > sizeof line) {
        con_write(con_stream::err, s);
        continue;
      }
    }
    std::memcpy(line + n, s.data(), s.size());
    n += s.size();
  }
  // Even with nothing gathered, this flushes the standard output.
  con_write(con_stream::err, std::string_view(line, n));
}

}  // namespace morvik
