// Portable part of the shell integration: the function text and the quoting.
#include "doslayer/shell.h"

#include "doslayer/console.h"
#include "doslayer/files.h"

namespace morvik {

namespace {

// The code comes in frames: one assignment or unset on a line of its own,
// then a line holding only `:` (a command that does nothing, in fish too).
// No quoted value holds a new line, so a new line followed by `:` is found
// only at the end of a frame, and the function runs the code up to the last
// of them: a run killed while it writes leaves the shell each value whole or
// not at all, and the cut frame is dropped without a word (the run's status
// says it was killed).
constexpr std::string_view frame_end = "\n:\n";

// The function for bash, zsh and sh. The program writes its code on fd 8
// (the command substitution's pipe) while its standard output goes to the
// shell's, kept on fd 9; a closed standard output stays closed for the
// program, which then still stores (`true`, not the special built-in `:`,
// whose redirection error would end a POSIX shell). `exec` in the command substitution: its
// subshell becomes the program (one process, not two), and neither an alias
// nor this function is entered again (bash and sh exec only external
// commands; zsh runs the program found in its command table). The command
// substitution drops the last new line, so code that came whole ends in a
// new line and `:`; other code runs up to the end of its last frame, and
// code without one not at all.
constexpr std::string_view posix_function_a =
    "morvik() {\n"
    "  local __morvik_code __morvik_status __morvik_nl\n"
    "  __morvik_status=0\n"
    "  __morvik_nl='\n'\n"
    "  if { true 9>&1; } 2>/dev/null; then\n"
    "    { __morvik_code=$(MORVIK_SHELL=";
constexpr std::string_view posix_function_b =
    " \"$@\" 8>&1 1>&9 9>&-) || __morvik_status=$?; } 9>&1\n"
    "  else\n"
    "    __morvik_code=$(MORVIK_SHELL=";
constexpr std::string_view posix_function_c =
    " \"$@\" 8>&1 1>&-) || __morvik_status=$?\n"
    "  fi\n"
    "  case $__morvik_code in\n"
    "    *\"$__morvik_nl:\") ;;\n"
    "    *\"$__morvik_nl:\"*) __morvik_code=${__morvik_code%\"$__morvik_nl:\"*} ;;\n"
    "    *) __morvik_code= ;;\n"
    "  esac\n"
    "  eval \"$__morvik_code\"\n"
    "  return \"$__morvik_status\"\n"
    "}\n"
    "__morvik_refused() {\n"
    "  printf 'morvik: the shell refused to change %s%s, which keeps its value\\n' \"$1\" \"${2-}\" >&2\n"
    "  __morvik_status=255\n"
    "}\n";

// fish does not pass extra descriptors into a command substitution, so its
// function has the program write the code into a file of a directory that
// the function made for itself (mktemp -d: this user's, nobody else may
// create a name in it), and sources that file, up to the end of its last
// frame, only while the directory is still its own.
constexpr std::string_view fish_function_a =
    "function __morvik_private_dir\n"
    "    if set -q __morvik_dir[1]; and test -n \"$__morvik_dir\" -a -d \"$__morvik_dir\" -a -O \"$__morvik_dir\" -a ! -L "
    "\"$__morvik_dir\"\n"
    "        return 0\n"
    "    end\n"
    "    set -g __morvik_dir (command mktemp -d 2>/dev/null)\n"
    "    set -q __morvik_dir[1]; and test -n \"$__morvik_dir\" -a -d \"$__morvik_dir\" -a -O \"$__morvik_dir\" -a ! -L "
    "\"$__morvik_dir\"\n"
    "end\n"
    "function __morvik_cleanup --on-event fish_exit\n"
    "    if set -q __morvik_dir[1]; and test -n \"$__morvik_dir\" -a -d \"$__morvik_dir\" -a -O \"$__morvik_dir\"\n"
    "        command rm -f -- \"$__morvik_dir/code\"\n"
    "        command rmdir -- \"$__morvik_dir\" 2>/dev/null\n"
    "    end\n"
    "end\n"
    "function __morvik_refused\n"
    "    echo \"morvik: the shell refused to change $argv[1], which keeps its value\" >&2\n"
    "    set -g __morvik_refusals 1\n"
    "end\n"
    "function morvik --description 'MORVIK batch file enhancer'\n"
    "    if not __morvik_private_dir\n"
    "        echo 'morvik: the shell function cannot make its private directory (mktemp -d); nothing was run' >&2\n"
    "        return 255\n"
    "    end\n"
    "    set -l __morvik_file \"$__morvik_dir/code\"\n"
    "    MORVIK_SHELL=fish:8 command ";
constexpr std::string_view fish_function_b =
    " $argv 8>$__morvik_file\n"
    "    set -l __morvik_status $status\n"
    "    set -g __morvik_refusals 0\n"
    "    if test -f \"$__morvik_file\" -a -O \"$__morvik_file\" -a ! -L \"$__morvik_file\"\n"
    "        set -l __morvik_code (string collect < \"$__morvik_file\")\n"
    "        string replace -rf -- '(?s)^(.*)\\n:.*$' '$1' \"$__morvik_code\" | source\n"
    "    else\n"
    "        echo \"morvik: the shell function's code file $__morvik_file is not its own; it was not run\" >&2\n"
    "        set __morvik_status 255\n"
    "    end\n"
    "    test \"$__morvik_refusals\" = 0; or set __morvik_status 255\n"
    "    return $__morvik_status\n"
    "end\n";

// Quoted text holds no new line: the code's lines are its frames. A new
// line is the function's variable __morvik_nl, outside the quotes.
bool append_posix_quoted(text_base& out, std::string_view v) {
  bool ok = out.push_back('\'');
  for (char c : v) {
    if (c == '\'') ok = out.append("'\\''") && ok;
    else if (c == '\n') ok = out.append("'\"$__morvik_nl\"'") && ok;
    else ok = out.push_back(c) && ok;
  }
  return out.push_back('\'') && ok;
}

// Inside fish's single quotes a backslash still escapes '\' and '\''; a new
// line is fish's escape \n outside the quotes.
bool append_fish_quoted(text_base& out, std::string_view v) {
  bool ok = out.push_back('\'');
  for (char c : v) {
    if (c == '\n') {
      ok = out.append("'\\n'") && ok;
      continue;
    }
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
    // A variable that is not global (a universal one) is not there to erase.
    // A refusal is reported once, by the function: the shell's own message
    // is left out.
    if (value.empty()) {
      ok = out.append("set -e -g ") && out.append(name) && out.append(" 2>/dev/null; or not set -q -g ") && out.append(name);
    } else {
      ok = out.append("set -gx ") && out.append(name) && out.push_back(' ');
      ok = append_fish_quoted(out, value) && out.append(" 2>/dev/null") && ok;
    }
    ok = out.append("; or __morvik_refused ") && out.append(name) && ok;
  } else {
    // bash and sh end a script on a special built-in's error (a read-only
    // variable) unless it is run through `command`; zsh ends the whole code
    // on it, so the code asks first. A refusal is reported once, by the
    // function: the shell's own message is left out.
    if (kind == shell_kind::zsh) {
      ok = out.append("if [[ ${parameters[") && out.append(name) && out.append("]-} == *readonly* ]]; then __morvik_refused ") &&
           out.append(name) && out.append(" ' (read-only)'; else ");
    } else {
      ok = out.append("command ");
    }
    if (value.empty()) {
      ok = out.append("unset ") && out.append(name) && ok;
    } else {
      ok = out.append("export ") && out.append(name) && out.push_back('=') && ok;
      ok = append_posix_quoted(out, value) && ok;
    }
    if (kind == shell_kind::zsh) ok = out.append("; fi") && ok;
    else ok = out.append(" 2>/dev/null || __morvik_refused ") && out.append(name) && ok;
  }
  return out.append(frame_end) && ok;
}

int shell_init_script(std::string_view shell, const char* argv0) {
  bool fish = shell == "fish";
  if (!fish && shell != "bash" && shell != "zsh" && shell != "sh") {
    con_write(con_stream::err, "morvik: --init knows bash, zsh, sh and fish\n");
    return -1;
  }
  // The program as the function calls it: by its absolute path when it was
  // started by a path, else by name through the shell's command search.
  MORVIK_UNZEROED static host_path_text program(uncleared);
  MORVIK_UNZEROED static host_path_text self(uncleared);
  program.clear();
  bool by_path = false;
  for (const char* p = argv0; *p != '\0'; ++p) by_path = by_path || *p == '/';
  if (by_path) {
    std::string_view path = dos_program_file(self) == 0 ? self.view() : std::string_view(argv0);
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
    // zsh takes a program by name from its command table; a function of
    // the same name would otherwise run in its place.
    std::string_view run = shell != "zsh" ? program.view() : by_path ? program.view() : "\"${commands[morvik]:?is not in PATH}\"";
    for (int i = 0; i < 2; ++i) {
      con_write(con_stream::out, i == 0 ? posix_function_a : posix_function_b);
      con_write(con_stream::out, shell);
      con_write(con_stream::out, ":8 exec ");
      con_write(con_stream::out, run);
    }
    con_write(con_stream::out, posix_function_c);
  }
  return 0;
}

}  // namespace morvik
