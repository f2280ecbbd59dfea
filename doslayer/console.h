// Console streams: the standard output (listing of the master environment,
// `echo`) and the standard error stream (messages, prompts, banner, colours).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace morvik {

enum class con_stream { out = 1, err = 2 };

// Writes all of `s`. The standard output is buffered; writing to the error
// stream first flushes it, so the two appear in the order they were written.
// A stream that could not be written is written no more.
void con_write(con_stream stream, std::string_view s);
void con_flush();

// Whether the stream is a terminal or the console that a person reads (not
// a pipe, a file or a batch file's log); asked of the host once a run.
bool con_is_terminal(con_stream stream);

// A message of the layer itself, given as pieces, on the standard error
// stream (written at once when it is short).
void con_say(std::initializer_list<std::string_view> parts);

// The status the program ends with, once the standard output is flushed:
// `code`, or 255 when a write on either stream failed (the output is lost),
// said on the error stream when that one could still be written.
int con_finish(int code);
// Forgets the failed writes (a test's streams start afresh).
void con_forget_errors();

// Test seam: the error stream's writes go to `write` (0: written, else an
// error code) in place of the host's, byte for byte as the program writes
// them; nullptr puts the host's back.
void dos_test_use_error_stream(int (*write)(const char* data, std::size_t n));

}  // namespace morvik
