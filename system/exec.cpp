// exec: run a program and return its exit status.
#include "core/scan.h"
#include "doslayer/master.h"
#include "doslayer/process.h"
#include "doslayer/spawn.h"
#include "system/system.h"

namespace morvik {

namespace {

// The words of the command. An argument text of text_max characters holds
// at most text_max / 2 + 1 words, so the vector cannot overflow whatever the
// command.
MORVIK_TEXT(exec_words);
MORVIK_UNZEROED char* exec_argv[text_max / 2 + 2];  // filled before each use

}  // namespace

status fn_exec(text& args) {
  MORVIK_UNZEROED static host_path_text program_path(uncleared);
  // Split a copy of the argument text into words: each blank or tab ends a
  // word, runs of them are skipped. A leading blank makes the first word empty.
  exec_words.assign(args.view());
  char* p = exec_words.data();
  std::size_t n = 0;
  exec_argv[n++] = p;
  for (std::size_t i = 0; i < exec_words.size(); ++i) {
    if (!is_blank(p[i])) continue;
    p[i] = '\0';
    while (i + 1 < exec_words.size() && is_blank(p[i + 1])) ++i;
    if (i + 1 < exec_words.size()) exec_argv[n++] = p + i + 1;
  }
  exec_argv[n] = nullptr;
  if (*exec_argv[0] == '\0' || !dos_find_program(exec_argv[0], program_path))
    return fail_reason(args.view(), "bad command or filename");

  char* const* envp = master_child_environ();
  if (envp == nullptr) return fail_reason(args.view(), "error spawning");

  std::uint32_t code = 0;
  switch (dos_spawn(program_path.c_str(), exec_argv, envp, code)) {
    case spawn_error::none: break;
    case spawn_error::not_found: return fail_reason(args.view(), "bad command or filename");
    case spawn_error::not_executable: return fail_reason(args.view(), "can't execute");
    case spawn_error::no_memory: return fail_reason(args.view(), "not enough memory");
    case spawn_error::other: return fail_reason(args.view(), "error spawning");
  }
  result_buf.clear();
  append_unsigned(result_buf, code);
  return ok;
}

}  // namespace morvik
