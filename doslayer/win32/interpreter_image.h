// Inside the layer: which process the program takes for its command
// interpreter, by the full path of its image (win32/interpreter_image.cpp),
// for win32/master_interp.cpp. A program that is merely named cmd.exe is
// not the interpreter.
#pragma once

namespace morvik::interp {

// The folders the interpreters live in, as the system names them.
struct interpreter_folders {
  const wchar_t* system = nullptr;         // the system folder (GetSystemDirectoryW)
  const wchar_t* system_wow = nullptr;     // the 32-bit programs' system folder, or nullptr
  const wchar_t* program_files = nullptr;  // Program Files (FOLDERID_ProgramFiles), or nullptr
};

// Whether `image`, the full path of a process's image, is one of the
// system's own command interpreters: cmd.exe in a system folder,
// powershell.exe in a system folder's WindowsPowerShell\v1.0\, or pwsh.exe
// in a folder directly under Program Files\PowerShell\. The paths are
// compared ignoring case, each in its long form. `folders` is nullptr for
// the system's own (Program Files is asked for only for a pwsh.exe).
bool is_system_interpreter(const wchar_t* image, const interpreter_folders* folders = nullptr);

}  // namespace morvik::interp
