// Inside the layer only: what the directory listings (dirlist.cpp, the same
// on every host) ask of the host: whether a directory is one and how it
// stands now, and one read of its entries.
#pragma once

#include <cstdint>

#include "doslayer/host_path.h"
#include "doslayer/listing.h"

namespace morvik::host {

// 0 with the directory's stamp when host directory `dir` is a directory,
// else 3 (missing, or no directory) or 5.
std::uint16_t directory_stamp(const host_path_text& dir, dosfs::dir_stamp& out);
// Reads the entries of host directory `dir` into the empty listing `l`
// ("." and ".." left out): `l.add` for each, with the attribute bits the
// read tells as its kind, the file system's own short name where it keeps
// one, and its record where the read gives it; `l.kinds_whole` when the
// kinds hold every attribute bit. 0, or 3 or 5 (a read cut short is no
// listing).
std::uint16_t read_directory(const host_path_text& dir, dosfs::listing& l);

}  // namespace morvik::host
