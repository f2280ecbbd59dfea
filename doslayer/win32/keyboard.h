// The console under the Windows keyboard, as calls that the unit tests can
// replace with a console of their own: its input mode, its queue of input
// records, the wait on it, and the installation of the control handler and
// of the filter of unhandled exceptions.
#pragma once

#include <windows.h>

namespace morvik::win32 {

struct console_input_calls {
  BOOL (*get_mode)(DWORD* mode);  // succeeds only when the standard input is a console
  BOOL (*set_mode)(DWORD mode);
  // The first record of the queue: taken off it (waiting for one), or only
  // looked at (`*count` 0 when the queue is empty).
  BOOL (*read)(INPUT_RECORD* record);
  BOOL (*peek)(INPUT_RECORD* record, DWORD* count);
  // Waits up to `ms` milliseconds for the queue not to be empty:
  // WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
  DWORD (*wait)(DWORD ms);
  BOOL (*set_control_handler)(PHANDLER_ROUTINE handler, BOOL add);
  // Puts `filter` in place of the process's filter of unhandled exceptions;
  // returns the one it replaces.
  LPTOP_LEVEL_EXCEPTION_FILTER (*set_exception_filter)(LPTOP_LEVEL_EXCEPTION_FILTER filter);
};

// Puts `calls` in place of the console (nullptr: the real one again) and
// forgets what the keyboard knew of its standard input: whether it is a
// console, a key half taken, a carriage return just read, a program ending.
void dos_test_use_console_input(const console_input_calls* calls);

}  // namespace morvik::win32
