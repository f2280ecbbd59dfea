// The process on DOS: the command tail at offset 80h of the program's PSP,
// the environment block its word at 2Ch names (the program's own copy, which
// DOS made at its start and which nothing changes while it runs), and the
// program's own path, which DOS 3 and later write after that block's entries.
// Names are matched exactly: COMMAND.COM writes them in upper case.
#include <cstring>

#include "doslayer/dos/realmode.h"
#include "doslayer/dosname.h"
#include "doslayer/files.h"
#include "doslayer/process.h"
#include "doslayer/process_host.h"

namespace morvik {

namespace {

constexpr std::uint32_t psp_environment = 0x2C;
constexpr std::uint32_t psp_tail = 0x80;
constexpr std::size_t tail_max = 126;  // the tail's bytes before its CR
// The entries of the start-up environment that are looked up. The rest of a
// larger one is left out of the look-up, not out of what a program started
// by exec inherits: that is DOS's own copy of the block.
constexpr std::size_t max_entries = 1024;

char* env_entries[max_entries + 1];
const char* program_path = nullptr;  // in the environment block, after the entries
char tail[tail_max + 1];
char program_name[] = "MORVIK";
char* words[3];

std::uint16_t word_at(std::uint32_t linear) {
  const std::uint8_t* p = dos::low(linear);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The entries of the block at `segment` point into it. The block is the
// program's own: DOS ends each entry with a NUL and the list with one more
// (at most 32 KB).
void read_environment(std::uint16_t segment) {
  std::size_t count = 0;
  if (segment != 0) {
    char* block = reinterpret_cast<char*>(dos::low(dos::linear(segment, 0)));
    std::size_t pos = 0;
    while (pos < 0x8000 && block[pos] != '\0') {
      if (count < max_entries) env_entries[count++] = block + pos;
      pos += std::strlen(block + pos) + 1;
    }
    // DOS 3+: a word (the number of strings that follow, 1) and the path.
    if (pos < 0x8000 && dos::start().dos_version % 256 >= 3 && word_at(dos::linear(segment, 0) + pos + 1) >= 1)
      program_path = block + pos + 3;
  }
  env_entries[count] = nullptr;
}

constexpr host::usage_parts usage_of_host = {
    "",
    "In a batch file: MORVIK X=add(%X%,1) on a line of its own; %X% holds the\n"
    "value on the next line. Write % as %% in a batch file; | < > cannot be\n"
    "written on the program's line (COMMAND.COM takes them), which holds at\n"
    "most 126 characters.\n",
    "  the interpreter        the environment of the COMMAND.COM that runs the program,\n"
    "                         edited in place (MORVIK_MASTER is no setting on DOS)\n",
    "Settings are environment variables (MORVIK_DOC, MORVIK_DOSVER, BBS and more),\n"
    "described in MORVIK.DOC beside the program.\n",
    "Help on the functions: MORVIK help() and MORVIK help(NAME), which read\n"
    "MORVIK.DOC in the current directory, else MORVIK_DOC, else the copy beside\n"
    "MORVIK.EXE, and write on the standard error stream.\n",
};

}  // namespace

// The tail is one word (none when only blanks follow the name), as the
// interpreter's line gave it; the environment is the program's own block.
void dos_startup_main(int& argc, char**& argv, char**) {
  const std::uint16_t psp = dos::start().psp;
  read_environment(word_at(dos::linear(psp, psp_environment)));
  dos_startup(env_entries);
  const std::uint8_t* t = dos::low(dos::linear(psp, psp_tail));
  std::size_t n = t[0] < tail_max ? t[0] : tail_max;
  std::size_t from = 1;
  while (from <= n && (t[from] == ' ' || t[from] == '\t')) ++from;
  std::size_t len = 0;
  for (std::size_t i = from; i <= n && t[i] != '\r'; ++i) tail[len++] = static_cast<char>(t[i]);
  tail[len] = '\0';
  words[0] = program_name;
  words[1] = len > 0 ? tail : nullptr;
  words[2] = nullptr;
  argc = len > 0 ? 2 : 1;
  argv = words;
}

bool dos_shell_integration() { return false; }

bool host::process_names_ignore_case() { return false; }

const host::usage_parts& host::process_usage() { return usage_of_host; }

void host::process_end(int code) { dos::rm_exit(code); }

std::uint16_t dos_program_file(host_path_text& path) {
  path.clear();
  if (program_path == nullptr || *program_path == '\0') return dos_err_file_not_found;
  path.assign(program_path);
  return path.overflowed() ? dos_err_file_not_found : 0;
}

// The program's data lies beside MORVIK.EXE.
std::uint16_t dos_program_data(std::string_view name, host_path_text& path) {
  if (dos_program_file(path) != 0) return dos_err_file_not_found;
  std::size_t sep = path.view().find_last_of("\\/:");
  if (sep == std::string_view::npos) return dos_err_file_not_found;
  path.truncate(sep + 1);
  path.append(name);
  return path.overflowed() ? dos_err_file_not_found : 0;
}

}  // namespace morvik
