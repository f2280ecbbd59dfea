// The Win32 calls behind the console streams, which a test replaces to play
// a console: one that interprets escape sequences, one that can be told to,
// one that cannot.
#pragma once

#include <cstdint>
#include <string_view>

#include "doslayer/console.h"

namespace morvik::win32 {

struct console_calls {
  // The stream's console output mode; false when the stream is no console
  // (a pipe, a file).
  bool (*get_mode)(con_stream stream, std::uint32_t& mode);
  bool (*set_mode)(con_stream stream, std::uint32_t mode);
  // The console's text attribute.
  bool (*get_attribute)(con_stream stream, std::uint16_t& attribute);
  bool (*set_attribute)(con_stream stream, std::uint16_t attribute);
  // Writes the bytes, converted for the console when `console`: 0 when they
  // were all written, else the error that stopped the write (GetLastError's).
  int (*write)(con_stream stream, std::string_view bytes, bool console);
};

}  // namespace morvik::win32

namespace morvik {

// Test seam: from now on the console streams make these calls (nullptr:
// Win32's), and start afresh: no attribute known yet, no sequence begun, no
// mode refused, no write failed.
void dos_test_use_console_calls(const win32::console_calls* calls);

}  // namespace morvik
