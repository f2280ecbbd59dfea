// Console streams: the standard output (listing of the master environment,
// `echo`) and the standard error stream (messages, prompts, banner, colours).
#pragma once

#include <initializer_list>
#include <string_view>

namespace morvik {

enum class con_stream { out = 1, err = 2 };

// Writes all of `s`. The standard output is buffered; writing to the error
// stream first flushes it, so the two appear in the order they were written.
void con_write(con_stream stream, std::string_view s);
void con_flush();

// A message of the layer itself, given as pieces, on the standard error
// stream (written at once when it is short).
void con_say(std::initializer_list<std::string_view> parts);

}  // namespace morvik
