#include "core/batch.h"

#include "core/assignment.h"
#include "core/evaluator.h"
#include "core/master_env.h"
#include "core/program.h"
#include "doslayer/console.h"
#include "doslayer/files.h"

namespace morvik {

namespace {

bool batch_active = false;
MORVIK_TEXT(batch_line);
MORVIK_TEXT(batch_name);
MORVIK_TEXT(batch_expr);
MORVIK_TEXT(batch_file);  // the argument text, which the lines' evaluations overwrite

status abort_at(dos_file& script, std::uint16_t line) {
  dos_close(script);
  batch_active = false;
  report_number("batch file aborted at line ", line, "\n");
  return failed;
}

// "batch line N: LINE" on the standard error stream, the line as read
// without its line end.
void trace_line(std::uint16_t line) {
  std::string_view shown = batch_line.view();
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.remove_suffix(1);
  char digits[8];
  con_say({"batch line ", std::string_view(digits, write_decimal(digits, line)), ": ", shown, "\n"});
}

}  // namespace

status fn_batch(text& args) {
  if (batch_active) return fail_reason(args.view(), "nesting not allowed");
  batch_active = true;
  dos_file script;
  if (dos_open(args.view(), dos_mode::read_text, script) != 0) {
    batch_active = false;
    return fail_reason(args.view(), reason_cant_open);
  }
  batch_file.assign(args.view());
  std::uint16_t line = 0;
  // Each read takes at most 131 characters, so a longer physical line comes
  // in pieces, and each piece is a line of its own.
  while (dos_read_line(script, batch_line, dos_line_buffer) == 0) {
    ++line;
    split_assignment(batch_line.view(), batch_name, batch_expr);
    if (batch_name.empty() && batch_expr.empty()) continue;
    if (evaluator_traces()) trace_line(line);
    if (batch_expr.empty()) {
      result_buf.clear();
    } else if (evaluate_expression(batch_expr.view()) != ok) {
      return abort_at(script, line);
    }
    if (!batch_name.empty() && set_master_var(batch_name, result_buf.view()) != ok) return abort_at(script, line);
  }
  // A read that failed ended the lines early: the script did not run whole.
  if (dos_close(script) != 0) {
    batch_active = false;
    fail_reason(batch_file.view(), reason_cant_read);
    report_number("batch file aborted at line ", static_cast<std::uint16_t>(line + 1), "\n");
    return failed;
  }
  batch_active = false;
  program_exit(0);
}

}  // namespace morvik
