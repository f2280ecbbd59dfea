// Whole reads and writes on host descriptors, for the layer's own use:
// retried after EINTR and after short transfers. False when the transfer
// could not be completed (an error, or the end of the file for reads).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace morvik::posix_io {

// The largest descriptor number a setting may name (the host checks that it
// is open and what it is).
inline constexpr std::uint64_t descriptor_limit = 0x7FFFFFFF;

bool write_all(int fd, const void* data, std::size_t n);
bool pwrite_all(int fd, const void* data, std::size_t n, off_t at);
bool pread_all(int fd, void* data, std::size_t n, off_t at);

}  // namespace morvik::posix_io
