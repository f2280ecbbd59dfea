/*
 * Supplies the process services on a POSIX host: the start-up environment and its look-up, the
 * exit, the clock and the places of the program's own files. The environment is kept as a borrowed
 * pointer, so the array given to dos_startup must stay valid while look-ups are made. Before that
 * call the look-ups see an empty list.
 */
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
}  // namespace

void dos_startup(char** envp) { startup_env = envp != nullptr ? envp : empty_env; }

void dos_startup_main(int&, char**&, char** envp) { dos_startup(envp); }

bool dos_shell_integration() { return true; }

char* const* dos_startup_environ() { return startup_env != nullptr ? startup_env : empty_env; }

const char* dos_getenv(const char* name) {
  std::size_t n = std::strlen(name);
  for (char* const* e = dos_startup_environ(); *e != nullptr; ++e) {
    // The '=' test rejects longer names: PATH (n = 4) meets 'E' at index 4 of "PATHEXT=x" and goes
    // on, while "PATH=x" returns from index 5.
    if (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
  }
  return nullptr;
}

void dos_exit(int code) {
  // A failed finish turns only success into 255; a code of 3 stays 3.
  if (master_finish() != 0 && code == 0) code = 255;
  con_flush();
  // Nothing is left to do at exit: every output was written above, and the
  // program keeps no C streams; the library's destructors are skipped.
  ::_exit(code);
}

std::int64_t dos_time() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::uint16_t dos_program_file(host_path_text& path) {
  path.clear();
  char self[host_path_max + 1];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
  // readlink adds no NUL and cuts silently, so a result that fills the buffer may be incomplete
  // and is refused.
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof self) return dos_err_file_not_found;
  path.assign(std::string_view(self, static_cast<std::size_t>(n)));
  return path.overflowed() ? dos_err_file_not_found : 0;
}

// For /opt/bin/morvik the result is /opt/bin/../share/morvik/ plus `name`; whether that file
// exists is not checked.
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
