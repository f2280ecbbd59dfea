// The process: its start-up environment, its exit and the calendar clock.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvik {

// The program's start, from main's arguments: records the environment the
// host started it with, in the code page of the texts, and turns the command
// line into the program's name and the words of its command tail as the
// host's interpreter gives them (each host folder's process.cpp says how).
void dos_startup_main(int& argc, char**& argv, char** envp);
// Records `envp` as the start-up environment (a test's environment).
void dos_startup(char** envp);
// True where the host's shells can be linked to the program (--init).
bool dos_shell_integration();
// What --help prints: the program's uses as this host offers them.
std::string_view dos_usage_text();
// Whether the whole tail asks for it: --help, or the host's own way of
// asking (-h on POSIX, /? on Windows and DOS, as their programs take it).
bool dos_asks_for_usage(std::string_view tail);
// The environment as it was at start-up (NULL-terminated "NAME=value" list).
char* const* dos_startup_environ();
// The value of a variable of the start-up environment, or nullptr. Names
// match as the host matches them (some ignoring case).
const char* dos_getenv(const char* name);

// Ends the process with `code` after the master environment's last changes
// and the standard output are written; with 255 when output was lost.
[[noreturn]] void dos_exit(int code);

// The calendar time in seconds.
std::int64_t dos_time();

}  // namespace morvik
