// The process: its start-up environment, its exit and the calendar clock.
#pragma once

#include <cstdint>

namespace morvik {

// Records the environment the program was started with (called by main).
void dos_startup(char** envp);
// The environment as it was at start-up (NULL-terminated "NAME=value" list).
char* const* dos_startup_environ();
// The value of a variable of the start-up environment, or nullptr.
const char* dos_getenv(const char* name);

// Ends the process with `code` after flushing the standard output.
[[noreturn]] void dos_exit(int code);

// The calendar time in seconds.
std::int64_t dos_time();

}  // namespace morvik
