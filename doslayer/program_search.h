// Inside the layer: the host's part of finding the program that `exec` runs
// (dos_find_program in doslayer/spawn.h).
#pragma once

#include <string_view>

#include "doslayer/host_path.h"

namespace morvik {

// What is tried after a name that has no extension, in this order.
inline constexpr std::string_view program_suffixes[] = {"", ".com", ".exe"};

// Searches the directories of the host's PATH for the bare name `name`, each
// with the name as given and, when `suffixes`, with the program suffixes.
// Leaves the first candidate that exists and is no directory in `path`.
bool find_in_search_path(std::string_view name, bool suffixes, host_path_text& path);

}  // namespace morvik
