// Running a program on Windows: one command line, the words joined by single
// blanks, as DOS handed a program one command tail.
#include <windows.h>

#include <cstring>

#include "doslayer/console.h"
#include "doslayer/process.h"
#include "doslayer/spawn.h"
#include "doslayer/win32/codepage.h"
#include "doslayer/win32/process.h"

namespace morvik {

namespace {

// The wide forms of the program's path (with the \\?\ prefix it may need),
// its command line and its environment.
wchar_t program_wide[win32::wide_max + 8];
wchar_t line_wide[win32::wide_max + 1];
constexpr std::size_t env_wide_max = 1u << 20;
wchar_t env_wide[env_wide_max];
bounded_text<win32::wide_max> line_bytes;

bool ends_with_nocase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (to_lower_ascii(s[s.size() - tail.size() + i]) != tail[i]) return false;
  }
  return true;
}

// A batch file is never handed on: CreateProcessW would have cmd.exe run it,
// and cmd.exe would parse the words.
bool is_batch_file(std::string_view path) { return ends_with_nocase(path, ".bat") || ends_with_nocase(path, ".cmd"); }

// The environment block: each entry that the start-up converted goes on as
// the system gave it, any other is converted from the code page.
bool environment_block(char* const* envp) {
  std::size_t used = 0;
  for (char* const* e = envp; *e != nullptr; ++e) {
    const wchar_t* same = win32::startup_wide_entry(*e);
    std::size_t room = env_wide_max - used - 2;
    std::size_t n = 0;
    if (same != nullptr) {
      n = wcslen(same);
      if (n > room) return false;
      std::memcpy(env_wide + used, same, n * sizeof(wchar_t));
    } else {
      n = win32::to_wide(*e, env_wide + used, room);
      if (n > room) return false;
    }
    used += n;
    env_wide[used++] = L'\0';
  }
  if (used == 0) env_wide[used++] = L'\0';
  env_wide[used] = L'\0';
  return true;
}

spawn_error error_of(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY: return spawn_error::not_found;
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_EXE_MARKED_INVALID:
    case ERROR_BAD_FORMAT:
    case ERROR_SHARING_VIOLATION: return spawn_error::not_executable;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT: return spawn_error::no_memory;
    default: return spawn_error::other;
  }
}

}  // namespace

spawn_error dos_spawn(const char* path, char* const* argv, char* const* envp, std::uint32_t& result) {
  con_flush();  // what this program wrote comes before what the child writes
  if (is_batch_file(path)) return spawn_error::not_executable;
  if (!win32::to_wide_path(path, program_wide, win32::wide_max + 7)) return spawn_error::not_found;
  line_bytes.clear();
  for (char* const* w = argv; *w != nullptr; ++w) {
    if (w != argv) line_bytes.push_back(' ');
    line_bytes.append(*w);
  }
  if (line_bytes.overflowed() || win32::to_wide(line_bytes.view(), line_wide, win32::wide_max) > win32::wide_max)
    return spawn_error::no_memory;
  // The process's own environment is inherited as it is.
  const bool own = envp == nullptr || envp == dos_startup_environ();
  if (!own && !environment_block(envp)) return spawn_error::no_memory;

  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // As the interpreter does while a program runs: Ctrl-C is the child's.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  BOOL started = ::CreateProcessW(program_wide, line_wide, nullptr, nullptr, TRUE, own ? 0 : CREATE_UNICODE_ENVIRONMENT,
                                  own ? nullptr : env_wide, nullptr, &si, &pi);
  spawn_error outcome = spawn_error::none;
  if (started) {
    ::CloseHandle(pi.hThread);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    if (!::GetExitCodeProcess(pi.hProcess, &code)) code = 0xFFFFFFFFu;
    ::CloseHandle(pi.hProcess);
    result = static_cast<std::uint32_t>(code);
  } else {
    outcome = error_of(::GetLastError());
  }
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  return outcome;
}

}  // namespace morvik
