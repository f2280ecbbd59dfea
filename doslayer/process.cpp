// The process on every host: the start-up environment and its look-up, the
// usage text, the order of the exit and the calendar clock. Each host folder's
// process.cpp gives the start-up itself and its own parts (process_host.h).
#include <cstring>
#include <ctime>

#include "base/text.h"
#include "doslayer/console.h"
#include "doslayer/master.h"
#include "doslayer/process.h"
#include "doslayer/process_host.h"

namespace morvik {

namespace {

char** startup_env = nullptr;
char* empty_env[] = {nullptr};

// Whether `entry` is "NAME=..." for the `n` bytes at `name`, ignoring case.
bool same_name(const char* entry, const char* name, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (to_upper_ascii(entry[i]) != to_upper_ascii(name[i])) return false;
  }
  return entry[n] == '=';
}

}  // namespace

void dos_startup(char** envp) { startup_env = envp != nullptr ? envp : empty_env; }

char* const* dos_startup_environ() {
  if (startup_env == nullptr) startup_env = host::process_environ();
  return startup_env != nullptr ? startup_env : empty_env;
}

// An entry whose name is empty (cmd.exe's "=C:=C:\") is no variable. The
// first byte is compared before the rest: most entries differ there.
const char* dos_getenv(const char* name) {
  std::size_t n = std::strlen(name);
  if (host::process_names_ignore_case()) {
    for (char* const* e = dos_startup_environ(); *e != nullptr; ++e) {
      if (**e != '=' && same_name(*e, name, n)) return *e + n + 1;
    }
    return nullptr;
  }
  for (char* const* e = dos_startup_environ(); *e != nullptr; ++e) {
    if (**e == *name && std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
  }
  return nullptr;
}

std::string_view dos_usage_text() {
  const host::usage_parts& p = host::process_usage();
  const std::string_view pieces[] = {
      "Usage: morvik NAME=expression     store the value of the expression\n"
      "       morvik expression          evaluate only for what the functions do\n"
      "       morvik                     list the master environment\n",
      p.uses,
      "       morvik --help | ",
      p.asks,
      " | --version\n\n",
      p.quoting,
      "\nThe master environment is, in this order of choice:\n",
      p.masters,
      "\n",
      p.settings,
      "MORVIK_LITERAL=1 makes results data, never scanned again for calls or commas;\n"
      "MORVIK_TRACE=1 writes each call and its result on the standard error stream.\n\n",
      p.help,
      "Exit status: 0 success, 255 failure, the argument of level() modulo 256.\n",
  };
  // Room for the whole text, made when --help asks for it.
  MORVIK_UNZEROED static bounded_text<4096> usage_text(uncleared);
  usage_text.clear();
  for (std::string_view piece : pieces) usage_text.append(piece);
  return usage_text.view();
}

bool dos_asks_for_usage(std::string_view tail) { return tail == "--help" || tail == host::process_usage().asks; }

void dos_exit(int code) {
  if (master_finish() != 0 && code == 0) code = 255;
  host::process_end(con_finish(code));
}

std::int64_t dos_time() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace morvik
