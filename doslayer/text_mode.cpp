/*
 * Expands line feeds in a fixed buffer that is handed on whenever it fills.
 */
#include "doslayer/text_mode.h"

namespace morvik {

bool text_mode_write(std::string_view text, bool (*put)(void* ctx, const char* data, std::size_t n), void* ctx) {
  char chunk[1024];
  std::size_t n = 0;
  bool ok = true;
  for (char c : text) {
    // Leaves room for two bytes, so a CR and its LF always go out in one piece.
    if (n + 2 > sizeof chunk) {
      // `put` comes before `&& ok`, or a failure would skip the later pieces.
      ok = put(ctx, chunk, n) && ok;
      n = 0;
    }
    if (c == '\n') chunk[n++] = '\r';
    chunk[n++] = c;
  }
  if (n > 0) ok = put(ctx, chunk, n) && ok;
  return ok;
}

}  // namespace morvik
