// A helper of the end-to-end test of the real console, a program of its own:
//   consolerun COMMAND LINE
// runs COMMAND LINE on this program's console and waits for it, outliving
// the Ctrl-C and Ctrl-Break that end it; then writes on its standard output
//   mode BEFORE AFTER exit CODE
// the console's input mode before and after the command (hexadecimal) and
// the command's exit code, and exits with 0.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

BOOL WINAPI outlive(DWORD) { return TRUE; }

}  // namespace

int main() {
  // The command line as typed after this program's name.
  const wchar_t* line = GetCommandLineW();
  bool quoted = false;
  for (; *line != L'\0' && (quoted || (*line != L' ' && *line != L'\t')); ++line)
    if (*line == L'"') quoted = !quoted;
  while (*line == L' ' || *line == L'\t') ++line;
  if (*line == L'\0') {
    std::fprintf(stderr, "usage: consolerun COMMAND LINE\n");
    return 2;
  }
  std::wstring cmd(line);
  SetConsoleCtrlHandler(outlive, TRUE);
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD before = 0;
  DWORD after = 0;
  GetConsoleMode(in, &before);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "consolerun: cannot start the command (%lu)\n", GetLastError());
    return 2;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  GetConsoleMode(in, &after);
  std::printf("mode %lx %lx exit %lx\n", before, after, code);
  return 0;
}
