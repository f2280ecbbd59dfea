// The layer's own file streams, the same on every host: DOS text mode (a CR
// before a LF dropped, a Ctrl-Z ending the file, each LF written as CR LF)
// and the buffering behind dos_fgets, dos_read, dos_count_lines,
// dos_write_text, dos_seek and dos_close. files.cpp has the host open the
// file and hands it to a slot here; the bytes move through the host's few
// calls of files_host.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "doslayer/files.h"

namespace morvik::file_stream {

// A free slot for a file about to be opened, or -1 when every slot is taken.
int free_slot();
// Puts an opened host file into the slot `free_slot` gave.
void attach(int slot, std::intptr_t handle, dos_mode mode, dos_file& f);

}  // namespace morvik::file_stream
