#include "core/program.h"

#include <cstring>
#include <string_view>

#include "core/assignment.h"
#include "core/evaluator.h"
#include "core/master_env.h"
#include "core/messages.h"
#include "core/random.h"
#include "doslayer/console.h"
#include "doslayer/master.h"
#include "doslayer/process.h"
#include "doslayer/shell.h"

namespace morvik {

using namespace std::string_view_literals;

namespace {

MORVIK_TEXT(cmd_name);
MORVIK_TEXT(cmd_expr);

// A tail of one word that begins with '-' and can be no expression that
// does anything: a mistyped option.
bool unknown_option(int argc, std::string_view word) {
  return argc == 2 && !word.empty() && word[0] == '-' && word.find_first_of("=( \t") == std::string_view::npos;
}

int host_option(int argc, char** argv) {
  std::string_view opt = argv[1];
  if (dos_asks_for_usage(opt)) {
    con_write(con_stream::out, dos_usage_text());
    return 0;
  }
  if (opt == "--version"sv) {
    con_write(con_stream::out, "morvik V2.5\n");
    return 0;
  }
  if (opt == "--init"sv && dos_shell_integration()) {
    if (argc != 3) {
      report("morvik: --init needs one shell name: bash, zsh, sh or fish\n");
      return 255;
    }
    return shell_init_script(argv[2], argv[0]) == 0 ? 0 : 255;
  }
  report("morvik: unknown option ", opt, "\n");
  con_write(con_stream::err, dos_usage_text());
  return 255;
}

}  // namespace

[[noreturn]] void program_exit(int code) {
  trace_run_end(code & 0xFF);
  dos_exit(code & 0xFF);
}

int morvik_main(int argc, char** argv) {
  if (argc >= 2) {
    std::string_view first = argv[1];
    if (dos_asks_for_usage(first) || first == "--version"sv || (first == "--init"sv && dos_shell_integration()) ||
        unknown_option(argc, argv[1]))
      return host_option(argc, argv);
  }

  random_seed(random_seed_for_time(dos_time()));

  // The command tail is the words joined by single blanks, taken apart as
  // it comes, whatever its length; only the name and the expression must fit.
  assignment_splitter tail;
  tail.begin(cmd_name, cmd_expr);
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail.feed(" ");
    tail.feed(argv[i]);
  }
  tail.end();
  if (cmd_name.overflowed()) {
    report_number("morvik: the name is longer than ", text_max, " characters; nothing was stored\n");
    return 255;
  }
  if (cmd_expr.overflowed()) {
    report_number("morvik: the expression is longer than ", text_max, " characters; nothing was evaluated\n");
    return 255;
  }

  master_select();
  if (cmd_name.empty() && cmd_expr.empty()) return list_master_env() == ok ? 0 : 255;
  if (cmd_expr.empty()) {
    result_buf.clear();
  } else if (evaluate_expression(cmd_expr.view()) != ok) {
    return 255;
  }
  if (cmd_name.empty()) {
    // Text alone: a person at a terminal learns why nothing happened.
    if (!tail.assigned && !evaluator_ran_a_call() && con_is_terminal(con_stream::err))
      report("morvik: nothing was done: no NAME= to store and no function call to run\n");
    return 0;
  }
  return set_master_var(cmd_name, result_buf.view()) == ok ? 0 : 255;
}

}  // namespace morvik
