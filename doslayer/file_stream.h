// The layer's own file streams, the same on every host: DOS text mode (a CR
// before a LF dropped, a Ctrl-Z ending the file, each LF written as CR LF)
// and the buffering behind dos_fgets, dos_read, dos_count_lines,
// dos_write_text, dos_seek and dos_close. A host opens the file and hands it
// to a slot here; it moves the bytes through the few calls below, which each
// host implements beside its dos_open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "doslayer/files.h"

namespace morvik::file_stream {

// A free slot for a file about to be opened, or -1 when every slot is taken.
int free_slot();
// Puts an opened host file into the slot `free_slot` gave.
void attach(int slot, std::intptr_t handle, dos_mode mode, dos_file& f);

// ---- what each host provides ----

// Reads up to n bytes: how many (0 at the end of the file), or -1 when the
// read failed. An interrupted read is tried again.
long long host_read(std::intptr_t handle, void* buf, std::size_t n);
// Writes all n bytes. False when they could not all be written.
bool host_write(std::intptr_t handle, const void* data, std::size_t n);
enum class seek_result : std::uint8_t { done, cannot_seek, failed };
// Moves to `offset` bytes from the start. cannot_seek for a pipe or a device.
seek_result host_seek(std::intptr_t handle, std::uint32_t offset);
// The size of the file. False when the host cannot tell.
bool host_size(std::intptr_t handle, std::uint64_t& size);
// Closes. False when closing failed (written bytes may be lost).
bool host_close(std::intptr_t handle);

}  // namespace morvik::file_stream
