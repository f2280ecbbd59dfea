// The shell integration: `morvik --init SHELL` prints a shell function named
// morvik. The function runs the program with MORVIK_SHELL=KIND:FD and reads
// back, on that descriptor, code that only assigns or unsets exported
// variables, each value quoted for that shell; it then runs that code in the
// calling shell and returns the program's exit status, or 255 when the shell
// refused a change (a read-only variable), after a message naming it.
// These are the rules of the shells' own languages, the same on every host;
// whether a run is connected through such a function (MORVIK_SHELL) is the
// master environment's host choice (doslayer/master.h).
#pragma once

#include <string_view>

#include "base/text.h"

namespace morvik {

enum class shell_kind { bash, zsh, sh, fish };

// Prints the function for `shell` (bash, zsh, sh or fish) on the standard
// output. `argv0` is how the program was called: a path is put into the
// function, a bare name is left to the shell's command search.
int shell_init_script(std::string_view shell, const char* argv0);

// Whether the shell can hold a variable of this name ([A-Za-z_][A-Za-z0-9_]*).
bool shell_name_valid(std::string_view name);

// Appends the code that exports NAME=value (or unsets NAME when `value` is
// empty) to `out`, value quoted so that no byte of it is ever run or expanded,
// and that reports a change the shell refuses. False when it did not fit.
bool shell_assignment(shell_kind kind, std::string_view name, std::string_view value, text_base& out);

}  // namespace morvik
