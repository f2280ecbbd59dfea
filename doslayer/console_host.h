// Inside the layer only: what the console streams' portable part
// (console.cpp: the buffer, the order of the streams, lost output) asks of
// the host.
#pragma once

#include <cstddef>

#include "doslayer/console.h"

namespace morvik::host {

// Writes all `n` bytes on the stream: 0 when they were written, else the
// host's code of the error that stopped the write.
int console_write(con_stream stream, const char* data, std::size_t n);
// The host's words for an error code of `console_write`, for the message.
const char* console_error_text(int err);
// Whether the stream is a terminal or the console.
bool console_is_terminal(con_stream stream);

}  // namespace morvik::host
