// A helper of the end-to-end tests of the interpreter's environment, a
// program of its own:
//   envtool launch ENTRY... -- COMMAND LINE
//       runs COMMAND LINE with this program's environment plus the entries
//       (written with \uXXXX for characters beyond ASCII, such as
//       "=C:=C:\WORK" or "W=\u4e2d"), and exits with its exit code; so
//       cmd.exe can be given the drive entries that Wine's cmd does not make;
//   envtool dump FILE
//       writes every entry of this program's environment block, as the
//       system handed it over, to FILE in UTF-8, one a line;
//   envtool together COMMAND...
//       starts every COMMAND (one argument each) at once and waits for them
//       all; its exit code is the number that did not exit with 0. A copy
//       of it named morvik.exe stands for a MORVIK that runs programs, so
//       the MORVIKs it starts edit the environment of its interpreter side
//       by side, as `start /b` makes them on Windows;
//   envtool in-turn COMMAND...
//       runs every COMMAND (one argument each) in turn, each with this
//       program's environment as it stands when it starts, and exits with
//       the exit code of the first that did not exit with 0, else 0. A copy
//       of it named cmd.exe stands for a program that only has the
//       interpreter's name: a MORVIK that edited its environment would
//       show the edit to the next;
//   envtool kill-after MILLISECONDS COMMAND
//       starts COMMAND, ends it from outside after MILLISECONDS (if it still
//       runs), and exits with 0;
//   envtool hold-lock FILE SECONDS
//       holds the lock that MORVIKs take on the block file FILE for SECONDS
//       (from a moment before it writes "held" on its standard output);
//   envtool unwritable out|err|pipe COMMAND LINE
//       runs COMMAND LINE with its standard output (out) or its error stream
//       (err) on a handle it cannot write (a file opened for reading only),
//       or its standard output on a pipe whose reader has gone (pipe); the
//       other streams are this program's. Exits with its exit code.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

std::wstring unescape(const wchar_t* s) {
  std::wstring out;
  for (const wchar_t* p = s; *p != L'\0'; ++p) {
    if (p[0] == L'\\' && p[1] == L'u' && std::wcslen(p) >= 6) {
      out += static_cast<wchar_t>(std::wcstoul(std::wstring(p + 2, 4).c_str(), nullptr, 16));
      p += 5;
    } else {
      out += *p;
    }
  }
  return out;
}

int launch(int argc, wchar_t** argv) {
  std::wstring block;
  int i = 2;
  for (; i < argc && std::wcscmp(argv[i], L"--") != 0; ++i) block += unescape(argv[i]) + L'\0';
  if (i >= argc) return 2;
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* e = own; *e != L'\0'; e += std::wcslen(e) + 1) block += std::wstring(e) + L'\0';
  FreeEnvironmentStringsW(own);
  block += L'\0';
  // The command line as typed after "--".
  const wchar_t* line = GetCommandLineW();
  const wchar_t* rest = std::wcsstr(line, L" -- ");
  if (rest == nullptr) return 2;
  std::wstring cmd(rest + 4);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &si, &pi)) {
    std::fprintf(stderr, "envtool: cannot start the command (%lu)\n", GetLastError());
    return 2;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  return static_cast<int>(code);
}

int dump(const wchar_t* file) {
  FILE* f = _wfopen(file, L"wb");
  if (f == nullptr) return 2;
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* e = own; *e != L'\0'; e += std::wcslen(e) + 1) {
    static char bytes[65536 * 3];
    int n = WideCharToMultiByte(CP_UTF8, 0, e, static_cast<int>(std::wcslen(e)), bytes, sizeof bytes, nullptr, nullptr);
    std::fwrite(bytes, 1, static_cast<std::size_t>(n > 0 ? n : 0), f);
    std::fputc('\n', f);
  }
  FreeEnvironmentStringsW(own);
  std::fclose(f);
  return 0;
}

int together(int argc, wchar_t** argv) {
  static PROCESS_INFORMATION running[64];
  int n = 0;
  for (int i = 2; i < argc && n < 64; ++i) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring cmd(argv[i]);
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &running[n])) {
      std::fprintf(stderr, "envtool: cannot start a command (%lu)\n", GetLastError());
      continue;
    }
    ++n;
  }
  int failed = argc - 2 - n;
  for (int i = 0; i < n; ++i) {
    WaitForSingleObject(running[i].hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(running[i].hProcess, &code);
    if (code != 0) ++failed;
  }
  return failed;
}

int in_turn(int argc, wchar_t** argv) {
  DWORD first = 0;
  for (int i = 2; i < argc; ++i) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd(argv[i]);
    DWORD code = 2;
    if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      WaitForSingleObject(pi.hProcess, INFINITE);
      GetExitCodeProcess(pi.hProcess, &code);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    } else {
      std::fprintf(stderr, "envtool: cannot start a command (%lu)\n", GetLastError());
    }
    if (first == 0) first = code;
  }
  return static_cast<int>(first);
}

int kill_after(const wchar_t* ms, const wchar_t* command) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring cmd(command);
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 2;
  if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(std::wcstoul(ms, nullptr, 10))) == WAIT_TIMEOUT)
    TerminateProcess(pi.hProcess, 9);
  WaitForSingleObject(pi.hProcess, INFINITE);
  return 0;
}

// The command line after the program's name and `words` more words.
const wchar_t* after_words(const wchar_t* line, int words) {
  for (int i = 0; i <= words; ++i) {
    bool quoted = false;
    for (; *line != L'\0' && (quoted || (*line != L' ' && *line != L'\t')); ++line)
      if (*line == L'"') quoted = !quoted;
    while (*line == L' ' || *line == L'\t') ++line;
  }
  return line;
}

int hold_lock(const wchar_t* file, const wchar_t* seconds) {
  HANDLE f = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  OVERLAPPED ov{};
  ov.OffsetHigh = 0x7FFFFFFF;  // the byte MORVIK locks: beyond any block
  if (!LockFileEx(f, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &ov)) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::wcstoul(seconds, nullptr, 10)) * 1000u);
  return 0;
}

int unwritable(const wchar_t* stream) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE bad = INVALID_HANDLE_VALUE;
  if (std::wcscmp(stream, L"pipe") == 0) {
    HANDLE reader = nullptr;
    if (!CreatePipe(&reader, &bad, &inherited, 0)) return 2;
    CloseHandle(reader);
  } else if (std::wcscmp(stream, L"out") == 0 || std::wcscmp(stream, L"err") == 0) {
    bad = CreateFileW(L"unwritable.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (bad == INVALID_HANDLE_VALUE) return 2;
  } else {
    return 2;
  }
  const bool err = std::wcscmp(stream, L"err") == 0;
  std::wstring cmd(after_words(GetCommandLineW(), 2));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = err ? GetStdHandle(STD_OUTPUT_HANDLE) : bad;
  si.hStdError = err ? bad : GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (cmd.empty() || !CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "envtool: cannot start the command (%lu)\n", GetLastError());
    return 2;
  }
  CloseHandle(bad);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  return static_cast<int>(code);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc >= 3 && std::wcscmp(argv[1], L"launch") == 0) return launch(argc, argv);
  if (argc == 3 && std::wcscmp(argv[1], L"dump") == 0) return dump(argv[2]);
  if (argc >= 3 && std::wcscmp(argv[1], L"together") == 0) return together(argc, argv);
  if (argc >= 3 && std::wcscmp(argv[1], L"in-turn") == 0) return in_turn(argc, argv);
  if (argc == 4 && std::wcscmp(argv[1], L"kill-after") == 0) return kill_after(argv[2], argv[3]);
  if (argc >= 4 && std::wcscmp(argv[1], L"unwritable") == 0) return unwritable(argv[2]);
  if (argc == 4 && std::wcscmp(argv[1], L"hold-lock") == 0) return hold_lock(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: envtool launch ENTRY... -- COMMAND LINE | envtool dump FILE | envtool together COMMAND... | envtool "
               "in-turn COMMAND... | envtool kill-after MILLISECONDS COMMAND | envtool hold-lock FILE SECONDS | envtool "
               "unwritable out|err|pipe COMMAND LINE\n");
  return 2;
}
