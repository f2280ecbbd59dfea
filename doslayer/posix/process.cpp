// The process on a POSIX system: the start-up keeps closed standard streams
// closed; names match as given; the exit skips the library's destructors.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "doslayer/dosname.h"
#include "doslayer/files.h"
#include "doslayer/process.h"
#include "doslayer/process_host.h"

namespace morvik {

namespace {

// A standard stream that the caller closed stays closed: a file the program
// opens would otherwise take its number and get the output or the messages
// (a block file its echo). /dev/null opened for reading holds the number: a
// write fails there as on a closed stream (EBADF), a read finds the end. One
// poll tells which are closed; programs started later get them closed.
void hold_closed_streams() {
  pollfd fds[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  if (::poll(fds, 3, 0) <= 0) return;
  for (const pollfd& p : fds) {
    if ((p.revents & POLLNVAL) != 0 && ::open("/dev/null", O_RDONLY | O_NOCTTY | O_CLOEXEC) != p.fd) return;
  }
}

constexpr host::usage_parts usage_of_host = {
    "       morvik --init SHELL        print the shell integration (bash, zsh, sh, fish)\n",
    "Quote the expression for the shell: morvik 'X=add(len(abc),2)'\n",
    "  the calling shell      eval \"$(morvik --init bash)\"   (fish: morvik --init fish | source)\n"
    "  a block file           MORVIK_MASTER=FILE (a block of the file's size, e.g. truncate -s 4096 FILE)\n"
    "  nothing                a read-only copy of the program's own environment\n",
    "Settings are environment variables (MORVIK_MASTER, MORVIK_ENVSIZE, the drives\n"
    "MORVIK_DRIVE_A..Z, MORVIK_SOUND, MORVIK_DOC, BBS and more), all described in\n"
    "the Settings section of README.md: share/doc/morvik/README.md where the\n"
    "program is installed (/usr/share/doc/morvik/README.md from the package).\n",
    "Help on the functions: morvik 'help()' 2>&1 | less, and morvik 'help(NAME)',\n"
    "which read MORVIK.DOC in the current directory, else MORVIK_DOC, else the\n"
    "installed share/morvik/MORVIK.DOC, and write on the standard error stream.\n",
    "-h",
};

}  // namespace

// The words are handed as the shell split them, and a standard stream that
// the caller closed is kept from being taken by a file the program opens.
void dos_startup_main(int&, char**&, char** envp) {
  hold_closed_streams();
  dos_startup(envp);
}

bool dos_shell_integration() { return true; }

bool host::process_names_ignore_case() { return false; }

const host::usage_parts& host::process_usage() { return usage_of_host; }

char** host::process_environ() { return nullptr; }

// Nothing is left to do at exit: every output was written before, and the
// program keeps no C streams; the library's destructors are skipped.
void host::process_end(int code) { ::_exit(code); }

std::uint16_t dos_program_file(host_path_text& path) {
  path.clear();
  char self[host_path_max + 1];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof self) return dos_err_file_not_found;
  path.assign(std::string_view(self, static_cast<std::size_t>(n)));
  return path.overflowed() ? dos_err_file_not_found : 0;
}

// bin/morvik and share/morvik/ under one prefix.
const host::data_places& host::process_data_places() {
  static constexpr std::string_view folders[] = {"../share/morvik/"};
  static constexpr data_places places = {"/", folders, 1};
  return places;
}

}  // namespace morvik
