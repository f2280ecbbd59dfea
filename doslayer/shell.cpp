// Portable part of the shell integration: the function text and the quoting.
#include "doslayer/shell.h"

#include <unistd.h>

#include "doslayer/console.h"

namespace morvik {

namespace {

// The fd on which the program writes the code, and the fd that keeps the
// shell's standard output while the code is captured.
constexpr std::string_view posix_function_a =
    "morvik() {\n"
    "  local __morvik_code __morvik_status\n"
    "  __morvik_status=0\n"
    "  { __morvik_code=$(MORVIK_SHELL=";
// `exec` in the command substitution: its subshell becomes the program (one
// process, not two), and neither an alias nor this function is entered again
// (bash and sh exec only external commands; zsh needs `exec command` for that).
constexpr std::string_view posix_function_b =
    ":8 exec ";
constexpr std::string_view posix_function_c =
    " \"$@\" 8>&1 1>&9 9>&-) || __morvik_status=$?; } 9>&1\n"
    "  eval \"$__morvik_code\"\n"
    "  return $__morvik_status\n"
    "}\n";

// fish does not pass extra descriptors into a command substitution, so its
// function has the program write the code into a private file, made once per
// shell session, and sources it after every call.
constexpr std::string_view fish_function_a =
    "set -g __morvik_code_file (command mktemp)\n"
    "function __morvik_cleanup --on-event fish_exit\n"
    "    command rm -f $__morvik_code_file\n"
    "end\n"
    "function morvik --description 'MORVIK batch file enhancer'\n"
    "    MORVIK_SHELL=fish:8 command ";
constexpr std::string_view fish_function_b =
    " $argv 8>$__morvik_code_file\n"
    "    set -l __morvik_status $status\n"
    "    source $__morvik_code_file\n"
    "    return $__morvik_status\n"
    "end\n";

bool append_posix_quoted(text_base& out, std::string_view v) {
  bool ok = out.push_back('\'');
  for (char c : v) {
    if (c == '\'') ok = out.append("'\\''") && ok;
    else ok = out.push_back(c) && ok;
  }
  return out.push_back('\'') && ok;
}

// Inside fish's single quotes a backslash still escapes '\' and '\''.
bool append_fish_quoted(text_base& out, std::string_view v) {
  bool ok = out.push_back('\'');
  for (char c : v) {
    if (c == '\'' || c == '\\') ok = out.push_back('\\') && ok;
    ok = out.push_back(c) && ok;
  }
  return out.push_back('\'') && ok;
}

}  // namespace

bool shell_name_valid(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool ok = is_ascii_letter(c) || c == '_' || (i > 0 && is_ascii_digit(c));
    if (!ok) return false;
  }
  return true;
}

bool shell_assignment(shell_kind kind, std::string_view name, std::string_view value, text_base& out) {
  bool ok = true;
  if (kind == shell_kind::fish) {
    if (value.empty()) return out.append("set -e -g ") && out.append(name) && out.push_back('\n');
    ok = out.append("set -gx ") && out.append(name) && out.push_back(' ');
    ok = append_fish_quoted(out, value) && ok;
  } else {
    if (value.empty()) return out.append("unset ") && out.append(name) && out.push_back('\n');
    ok = out.append("export ") && out.append(name) && out.push_back('=');
    ok = append_posix_quoted(out, value) && ok;
  }
  return out.push_back('\n') && ok;
}

int shell_init_script(std::string_view shell, const char* argv0) {
  bool fish = shell == "fish";
  if (!fish && shell != "bash" && shell != "zsh" && shell != "sh") {
    con_write(con_stream::err, "morvik: --init knows bash, zsh, sh and fish\n");
    return -1;
  }
  // The program as the function calls it: by its absolute path when it was
  // started by a path, else by name through the shell's command search.
  bounded_text<4095> program;
  bool by_path = false;
  for (const char* p = argv0; *p != '\0'; ++p) by_path = by_path || *p == '/';
  if (by_path) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string_view path = n > 0 ? std::string_view(self, static_cast<std::size_t>(n)) : std::string_view(argv0);
    bool ok = fish ? append_fish_quoted(program, path) : append_posix_quoted(program, path);
    if (!ok) {
      con_write(con_stream::err, "morvik: the program's path is too long for --init\n");
      return -1;
    }
  } else {
    program.assign("morvik");
  }
  if (fish) {
    con_write(con_stream::out, fish_function_a);
    con_write(con_stream::out, program.view());
    con_write(con_stream::out, fish_function_b);
  } else {
    con_write(con_stream::out, posix_function_a);
    con_write(con_stream::out, shell == "sh" ? "sh" : shell);
    con_write(con_stream::out, posix_function_b);
    if (shell == "zsh") con_write(con_stream::out, "command ");
    con_write(con_stream::out, program.view());
    con_write(con_stream::out, posix_function_c);
  }
  return 0;
}

}  // namespace morvik
