// What the Windows start-up keeps of the process's own environment for the
// rest of the layer.
#pragma once

#include <string_view>

namespace morvik::win32 {

// The UTF-16 entry ("NAME=value") that the start-up converted to the
// environment entry `entry` (a pointer among dos_startup_environ's after
// dos_startup_main), or nullptr when `entry` is none of them: an entry
// handed on unchanged is handed on exactly as the system gave it.
const wchar_t* startup_wide_entry(const char* entry);

// The command tail in a command line: what follows the program's name as
// typed (a name in quotes ends at the closing quote, any other at the first
// blank or tab) and the blanks after it; the rest is kept as it is, but for
// one assignment in double quotes ("X=add(1,2)", as cmd.exe's set "X=..."
// is written), which is taken as set takes it: the first quote and
// everything from the last one on are dropped.
std::wstring_view command_tail(const wchar_t* line);

}  // namespace morvik::win32
