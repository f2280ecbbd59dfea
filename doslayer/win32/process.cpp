// The process on Windows: the environment and the command line as UTF-16
// from the system, converted once to the code page at start-up.
#include "doslayer/win32/process.h"

#include <windows.h>

#include <cwchar>

#include "doslayer/dosname.h"
#include "doslayer/files.h"
#include "doslayer/master.h"
#include "doslayer/process.h"
#include "doslayer/process_host.h"
#include "doslayer/win32/codepage.h"

namespace morvik {

namespace {

// The process's environment in the code page, and the UTF-16 entry each
// came from. The system's block is never freed: the wide pointers stay valid.
// Plain arrays: zeros that the image does not carry.
constexpr std::size_t max_entries = 16384;
char env_bytes[env_block_max];
char* env_entries[max_entries + 1];
const wchar_t* env_wide[max_entries];
std::size_t env_count = 0;
bool env_converted = false;

// The command tail: a whole command line (32,767 units) in the code page
// always fits, at three bytes a unit at most.
constexpr std::size_t tail_max = win32::wide_max * 3;
char tail[tail_max + 1];
char* words[3];
char program_name[] = "morvik";

void convert_environment() {
  env_count = 0;
  std::size_t used = 0;
  const wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* e = block; e != nullptr && *e != L'\0' && env_count < max_entries; e += wcslen(e) + 1) {
    // No room for more: what was converted stands, the rest is left out.
    const std::size_t room = sizeof env_bytes - used - 1;
    const std::size_t k = win32::to_bytes(e, wcslen(e), env_bytes + used, room);
    if (k > room) break;
    env_entries[env_count] = env_bytes + used;
    env_wide[env_count++] = e;
    used += k + 1;
  }
  env_entries[env_count] = nullptr;
  env_converted = true;
}

constexpr host::usage_parts usage_of_host = {
    "",
    "In a batch file: set X=0, then morvik X=add(%X%,1) on a line of its own;\n"
    "%X% holds the value on the next line. cmd.exe reads the line first: write\n"
    "% as %% and ^ & | < > as ^^ ^& ^| ^< ^>, and ) as ^) inside a block in\n"
    "parentheses; under delayed expansion it takes ! too. Put no redirection or\n"
    "blank before & on the line: the blank stays in the value.\n",
    "  a block file           MORVIK_MASTER=FILE (a block of the file's size)\n"
    "  the interpreter        the environment of the cmd.exe that runs the batch file\n",
    "Settings are environment variables (MORVIK_MASTER, MORVIK_ENVSIZE,\n"
    "MORVIK_ROOM, MORVIK_DOC, MORVIK_DOSVER, BBS and more), described in\n"
    "README.txt beside morvik.exe.\n",
    "Help on the functions: morvik help() and morvik help(NAME), which read\n"
    "MORVIK.DOC in the current directory, else MORVIK_DOC, else the copy beside\n"
    "morvik.exe, and write on the standard error stream.\n",
    "/?",
};

}  // namespace

namespace win32 {

std::wstring_view command_tail(const wchar_t* line) {
  if (line == nullptr) return L"";
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  std::wstring_view tail = line;
  if (tail.empty() || tail[0] != L'"') return tail;
  std::wstring_view quoted = tail.substr(1);
  quoted = quoted.substr(0, quoted.rfind(L'"'));  // npos: up to the end
  return quoted.find(L'=') != std::wstring_view::npos ? quoted : tail;
}

const wchar_t* startup_wide_entry(const char* entry) {
  if (!env_converted || env_count == 0) return nullptr;
  if (entry < env_entries[0] || entry > env_entries[env_count - 1]) return nullptr;
  for (std::size_t i = 0; i < env_count; ++i) {
    if (env_entries[i] == entry) return env_wide[i];
  }
  return nullptr;
}

}  // namespace win32

// The tail is the command line after the program's name as typed, one word
// (none when nothing follows the name), and the environment is the
// process's own, converted to the code page of the texts.
void dos_startup_main(int& argc, char**& argv, char**) {
  convert_environment();
  dos_startup(env_entries);
  const std::wstring_view t = win32::command_tail(::GetCommandLineW());
  if (win32::to_bytes(t.data(), t.size(), tail, tail_max) > tail_max) tail[0] = '\0';
  words[0] = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : program_name;
  words[1] = tail[0] != '\0' ? tail : nullptr;
  words[2] = nullptr;
  argc = tail[0] != '\0' ? 2 : 1;
  argv = words;
}

bool dos_shell_integration() { return false; }

// Names are matched ignoring case, as Windows matches them.
bool host::process_names_ignore_case() { return true; }

const host::usage_parts& host::process_usage() { return usage_of_host; }

char** host::process_environ() { return nullptr; }

void host::process_end(int code) { ::ExitProcess(static_cast<UINT>(code)); }

std::uint16_t dos_program_file(host_path_text& path) {
  path.clear();
  static wchar_t self[win32::wide_max + 1];
  DWORD n = ::GetModuleFileNameW(nullptr, self, win32::wide_max);
  if (n == 0 || n >= win32::wide_max) return dos_err_file_not_found;
  if (!win32::append_bytes(self, n, path)) return dos_err_file_not_found;
  return 0;
}

// The program's data lies beside morvik.exe.
const host::data_places& host::process_data_places() {
  static constexpr std::string_view folders[] = {""};
  static constexpr data_places places = {"\\/", folders, 1};
  return places;
}

}  // namespace morvik
