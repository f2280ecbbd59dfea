// Inside the layer only: what the directory search (find.cpp, the same on
// every host) asks of the host: a hold on the directory a search walks, for
// as long as it runs, and the facts of the entries it reaches.
#pragma once

#include <cstdint>

#include "doslayer/listing.h"
#include "doslayer/resolve.h"

namespace morvik::host {

// Takes the host's hold on directory `dir` for a search (a host that looks
// at entries through their directory opens it; handle -1 when it holds
// nothing). 0, or 5.
std::uint16_t hold_directory(const dosfs::resolved& dir, std::intptr_t& handle);
// Lets the hold go (nothing happens for -1).
void release_directory(std::intptr_t& handle);
// The facts of entry `e` of listing `l`, held by `handle`. False when the
// entry has gone, or when it turns out to have one of the `excluded`
// attribute bits.
bool entry_facts(std::intptr_t handle, const dosfs::listing& l, const dosfs::dir_entry& e, std::uint8_t excluded,
                 dosfs::entry_facts& out);

}  // namespace morvik::host
