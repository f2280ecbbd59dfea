// Inside the layer only: what the file functions that are the same on every
// host (files.cpp: opening by DOS name, the file-status query, attributes,
// the directory probe, the name for exec; file_stream.cpp: the streams with
// their DOS text mode and buffering) ask of the host. Files are reached
// through the host's handles, read and written in sequence; the only move is
// a seek from the start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "doslayer/files.h"
#include "doslayer/fs_calls.h"
#include "doslayer/listing.h"
#include "doslayer/resolve.h"

namespace morvik::host {

// Opens the host file `path` ("" is never given) without waiting for the
// other end of a FIFO or a device. `create`: the file may be made, and
// `created` says whether this open made it. Opening to append does what
// DOS does first: a file whose attribute shows read-only is refused, and a
// Ctrl-Z that ends the file is removed. 0 and the handle, or a DOS error:
// 2, 3, 4, 5 (also for a directory, or anything that cannot be opened
// without waiting), 15.
std::uint16_t open_file(const char* path, dos_mode mode, bool create, std::intptr_t& handle, bool& created);
// The facts of what a resolved name leads to. False when it does not exist;
// `dangling`: a symbolic link that leads nowhere counts, as a system file.
// A drive's root is a directory, whatever the volume marks it.
bool path_facts(const dosfs::resolved& r, bool dangling, dosfs::entry_facts& out);

// Reads up to n bytes: how many (0 at the end of the file), or -1 when the
// read failed. An interrupted read is tried again.
long long file_read(std::intptr_t handle, void* buf, std::size_t n);
// Writes all n bytes (at the end, for a file opened to append). False when
// they could not all be written.
bool file_write(std::intptr_t handle, const void* data, std::size_t n);
// Moves to `offset` bytes from the start. cannot_seek for a pipe or a device.
seek_result file_seek(std::intptr_t handle, std::uint32_t offset);
// The size of the file. False when the host cannot tell.
bool file_size(std::intptr_t handle, std::uint64_t& size);
// Closes. False when closing failed (written bytes may be lost).
bool file_close(std::intptr_t handle);

}  // namespace morvik::host
