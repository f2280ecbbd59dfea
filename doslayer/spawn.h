// Running a program and waiting for it, as `exec` needs it.
#pragma once

#include <cstdint>
#include <string_view>

#include "doslayer/host_path.h"

namespace morvik {

enum class spawn_error { none, not_found, not_executable, no_memory, other };

// Starts the program at the host path `path` directly (never through a
// shell) with `argv` (NULL-terminated) and `envp`, and waits for it. While it
// runs, a break (Ctrl-C) is the child's: it does not end this program.
// `result` receives the child's exit status as the host gives it (a host
// whose programs can be ended by a signal gives 256 plus the signal number
// then; each host folder's spawn.cpp says how it starts a program).
spawn_error dos_spawn(const char* path, char* const* argv, char* const* envp, std::uint32_t& result);

// Finds the program that `exec` runs. A name that carries a path (a '\' or
// '/', or a drive and ':') is a DOS path, resolved through the drives. A bare
// name is searched in the directories of the host's search path (PATH). In
// each place the name is tried as given and, when it has no extension, with
// ".com" and then ".exe" added. Leaves the host path of the first candidate
// that exists and is no directory in `path`; false when none does.
bool dos_find_program(std::string_view name, host_path_text& path);

}  // namespace morvik
