// Inside the layer only: what the file functions that are the same on every
// host (files.cpp: opening by DOS name, the file-status query, attributes,
// the directory probe, the name for exec) ask of the host.
#pragma once

#include <cstdint>

#include "doslayer/files.h"
#include "doslayer/listing.h"
#include "doslayer/resolve.h"

namespace morvik::hostfs {

// Opens the host file `path` for the layer's streams (file_stream.h), into a
// free slot. `create`: the file may be made (the cached listings are then
// forgotten). 0, or a DOS error: 4, 5 for a directory, for a file whose
// attribute shows read-only opened to append, or for anything that cannot
// be opened without waiting.
std::uint16_t open_file(const char* path, dos_mode mode, bool create, dos_file& f);
// The facts of what a resolved name leads to. False when it does not exist;
// `dangling`: a symbolic link that leads nowhere counts, as a system file.
bool path_facts(const resolved& r, bool dangling, entry_facts& out);

}  // namespace morvik::hostfs
