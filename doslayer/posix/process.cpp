#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "doslayer/console.h"
#include "doslayer/dosname.h"
#include "doslayer/files.h"
#include "doslayer/master.h"
#include "doslayer/process.h"

namespace morvik {

namespace {
char** startup_env = nullptr;
char* empty_env[] = {nullptr};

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

}  // namespace

void dos_startup(char** envp) { startup_env = envp != nullptr ? envp : empty_env; }

void dos_startup_main(int&, char**&, char** envp) {
  hold_closed_streams();
  dos_startup(envp);
}

bool dos_shell_integration() { return true; }

std::string_view dos_usage_text() {
  return "Usage: morvik NAME=expression     store the value of the expression\n"
         "       morvik expression          evaluate only for what the functions do\n"
         "       morvik                     list the master environment\n"
         "       morvik --init SHELL        print the shell integration (bash, zsh, sh, fish)\n"
         "       morvik --help | --version\n"
         "\n"
         "Quote the expression for the shell: morvik 'X=add(len(abc),2)'\n"
         "\n"
         "The master environment is, in this order of choice:\n"
         "  the calling shell      eval \"$(morvik --init bash)\"   (fish: morvik --init fish | source)\n"
         "  a block file           MORVIK_MASTER=FILE (a block of the file's size, e.g. truncate -s 4096 FILE)\n"
         "  nothing                a read-only copy of the program's own environment\n"
         "\n"
         "Settings are environment variables (MORVIK_MASTER, MORVIK_ENVSIZE, the drives\n"
         "MORVIK_DRIVE_A..Z, MORVIK_SOUND, MORVIK_DOC, BBS and more), all described in\n"
         "the Settings section of README.md: share/doc/morvik/README.md where the\n"
         "program is installed (/usr/share/doc/morvik/README.md from the package).\n"
         "\n"
         "Help on the functions: morvik 'help()' 2>&1 | less, and morvik 'help(NAME)',\n"
         "which read MORVIK.DOC in the current directory, else MORVIK_DOC, else the\n"
         "installed share/morvik/MORVIK.DOC, and write on the standard error stream.\n"
         "Exit status: 0 success, 255 failure, the argument of level() modulo 256.\n";
}

char* const* dos_startup_environ() { return startup_env != nullptr ? startup_env : empty_env; }

const char* dos_getenv(const char* name) {
  std::size_t n = std::strlen(name);
  for (char* const* e = dos_startup_environ(); *e != nullptr; ++e) {
    if (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
  }
  return nullptr;
}

void dos_exit(int code) {
  if (master_finish() != 0 && code == 0) code = 255;
  code = con_finish(code);
  // Nothing is left to do at exit: every output was written above, and the
  // program keeps no C streams; the library's destructors are skipped.
  ::_exit(code);
}

std::int64_t dos_time() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::uint16_t dos_program_file(host_path_text& path) {
  path.clear();
  char self[host_path_max + 1];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof self) return dos_err_file_not_found;
  path.assign(std::string_view(self, static_cast<std::size_t>(n)));
  return path.overflowed() ? dos_err_file_not_found : 0;
}

std::uint16_t dos_program_data(std::string_view name, host_path_text& path) {
  if (dos_program_file(path) != 0) return dos_err_file_not_found;
  std::size_t slash = path.view().rfind('/');
  if (slash == std::string_view::npos) return dos_err_file_not_found;
  path.truncate(slash + 1);  // the program's directory, with its slash
  path.append("../share/morvik/");
  path.append(name);
  return path.overflowed() ? dos_err_file_not_found : 0;
}

}  // namespace morvik
