// Files by host path, for what the layer writes of its own accord (the sound
// recording): made afresh, written in whole pieces, patched at an offset.
// Every host implements these few calls; what uses them is host-independent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvik {

struct host_file {
  std::intptr_t handle = -1;
  bool is_open() const { return handle >= 0; }
};

// Creates or empties the file. False when it cannot; host_error_text() says why.
bool host_file_create(const char* path, host_file& f);
// Writes all `n` bytes at the end of what was written (or at `offset`).
// False when they could not all be written (a full disk).
bool host_file_write(host_file f, const void* data, std::size_t n);
bool host_file_write_at(host_file f, const void* data, std::size_t n, std::uint64_t offset);
// Closes (nothing happens for a file that is not open).
void host_file_close(host_file& f);

// Why the last host call failed, in the host's words.
const char* host_error_text();

}  // namespace morvik
