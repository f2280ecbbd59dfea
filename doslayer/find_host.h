// Inside the layer only: what the directory search (find.cpp, the same on
// every host) asks of the host. The host resolves the search's directory,
// holds its listing for as long as the search runs, and tells the facts of
// the entries the search reaches.
#pragma once

#include <cstdint>
#include <string_view>

#include "doslayer/listing.h"

namespace morvik::hostfs {

struct search_directory {
  const name_listing* list = nullptr;  // held until search_close
  bool at_root = false;                // a drive's root: no "." and ".."
  entry_facts facts;                   // what "." and ".." report
  std::intptr_t handle = -1;           // the host's own hold on the directory
};

// Opens the directory named by `dir` (a DOS name, "" for the current one)
// for a search: 0, or 3 (missing or no directory), 5 or 15. `entries`:
// its listing is wanted (else only the directory is checked, and nothing is
// held).
std::uint16_t search_open(std::string_view dir, bool entries, search_directory& d);
// The facts of entry `e` of the directory. False when the entry has gone,
// or when it has one of the `excluded` attribute bits (the host may tell
// that before it looks at the entry itself).
bool search_facts(const search_directory& d, const dir_entry& e, std::uint8_t excluded, entry_facts& out);
// Lets the directory go (nothing happens when it is not open).
void search_close(search_directory& d);

// Ends any search (find.cpp), when the drives are read afresh.
void find_reset();

}  // namespace morvik::hostfs
