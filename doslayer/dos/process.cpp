// The process on DOS: the command tail, the environment and the program's
// own path as the start found them in the PSP (realmode.h), the last two
// read when first asked for. Names are matched exactly: COMMAND.COM writes
// them in upper case.
#include "doslayer/process.h"
#include "doslayer/dos/realmode.h"
#include "doslayer/dosname.h"
#include "doslayer/files.h"
#include "doslayer/process_host.h"

namespace morvik {

namespace {

constexpr host::usage_parts usage_of_host = {
    "",
    "In a batch file: MORVIK X=add(%X%,1) on a line of its own; %X% holds the\n"
    "value on the next line. Write % as %% in a batch file; | < > cannot be\n"
    "written on the program's line (COMMAND.COM takes them), which holds at\n"
    "most 126 characters.\n",
    "  the interpreter        the environment of the COMMAND.COM that runs the program,\n"
    "                         edited in place (MORVIK_MASTER is no setting on DOS)\n",
    "Settings are environment variables (MORVIK_DOC, MORVIK_DOSVER, BBS and more),\n"
    "described in MORVIK.DOC.\n",
    "Help on the functions: MORVIK help() and MORVIK help(NAME), which read\n"
    "MORVIK.DOC in the current directory, else MORVIK_DOC, else the copy beside\n"
    "MORVIK.EXE, else ..\\DOC\\MORVIK\\MORVIK.DOC from MORVIK.EXE's folder (a\n"
    "FreeDOS install), and write on the standard error stream.\n",
    "/?",
};

}  // namespace

// The start hands main the command tail as one word (realmode.h).
void dos_startup_main(int&, char**&, char**) {}

char** host::process_environ() { return dos::environment(); }

bool dos_shell_integration() { return false; }

bool host::process_names_ignore_case() { return false; }

const host::usage_parts& host::process_usage() { return usage_of_host; }

void host::process_end(int code) { dos::rm_exit(code); }

std::uint16_t dos_program_file(host_path_text& path) {
  path.clear();
  path.assign(dos::program_path());
  return path.overflowed() ? dos_err_file_not_found : 0;
}

// The program's data lies beside MORVIK.EXE, or in the documents' folder of
// a FreeDOS install (BIN\MORVIK.EXE, DOC\MORVIK\).
const host::data_places& host::process_data_places() {
  static constexpr std::string_view folders[] = {"", "..\\DOC\\MORVIK\\"};
  static constexpr data_places places = {"\\/:", folders, 2};
  return places;
}

}  // namespace morvik
