// Inside the layer only: what finding the program that `exec` runs
// (program_search.cpp, dos_find_program in doslayer/spawn.h) asks of the
// host: the directories of its search path and whether a candidate is
// there.
#pragma once

#include <string_view>

#include "doslayer/host_path.h"

namespace morvik::host {

// ---- lent by the shared part ----

// The search of COMMAND and cmd.exe: `visit` with "" (the current
// directory), then with each directory of PATH, separated by ';' (empty
// ones skipped; with `quoted`, one in double quotes without them), until it
// returns true. True when it did.
bool each_path_directory(bool (*visit)(std::string_view dir, void* context), void* context, bool quoted);

// ---- given by the host ----

// Calls `visit` with each directory of the host's search path, in the order
// they are searched ("" for the current directory), until it returns true.
// True when it did.
bool each_search_directory(bool (*visit)(std::string_view dir, void* context), void* context);
// `name` in host directory `dir` ("" the current directory) as a host path.
// False when it does not fit.
bool search_candidate(std::string_view dir, std::string_view name, host_path_text& path);
// Whether host path `path` names something that exists and is no
// directory.
bool program_candidate(const host_path_text& path);

}  // namespace morvik::host
