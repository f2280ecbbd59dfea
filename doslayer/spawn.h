// Running a program and waiting for it, as `exec` needs it.
#pragma once

#include <cstdint>

namespace morvik {

enum class spawn_error { none, not_found, not_executable, no_memory, other };

// Starts the program at the host path `path` directly (never through a
// shell) with `argv` (NULL-terminated) and `envp`, and waits for it. While it
// runs, this program ignores SIGINT and SIGQUIT (the child keeps their
// default handling, so Ctrl-C reaches it). `result` receives the exit status,
// or 256 plus the signal number when a signal ended the child.
spawn_error dos_spawn(const char* path, char* const* argv, char* const* envp, std::uint32_t& result);

// Whether a host path names something other than a directory (a candidate
// of the search in PATH).
bool dos_host_program_exists(const char* path);

}  // namespace morvik
