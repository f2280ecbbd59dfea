#include "core/evaluator.h"

#include <cstring>

#include "core/dispatch.h"
#include "core/scan.h"
#include "doslayer/console.h"
#include "doslayer/process.h"

namespace morvik {

namespace {

MORVIK_TEXT(eval_text);  // the working copy, rebuilt after every call
MORVIK_TEXT(eval_head);  // what precedes the first ')'
MORVIK_TEXT(eval_tail);  // what follows it
MORVIK_TEXT(eval_args);  // the argument text handed to the handler
MORVIK_TEXT(eval_name);  // the function name in lower case, for messages

// In the literal mode, one mark for each character of eval_text: 1 where it
// is data (a result's, or a plain parenthesis already paired), which takes
// no part in matching, names no function and separates no arguments. Set
// whole when an evaluation starts, so it needs no clearing at start-up.
MORVIK_UNZEROED unsigned char eval_data[text_max + 1];

// The settings, read at the first evaluation that meets a parenthesis.
struct evaluator_settings {
  bool read;
  bool literal;  // MORVIK_LITERAL=1
  bool trace;    // MORVIK_TRACE=1
};
evaluator_settings settings = {false, false, false};

bool setting_on(const char* name) {
  const char* v = dos_getenv(name);
  return v != nullptr && v[0] == '1' && v[1] == '\0';
}

void read_settings() {
  if (settings.read) return;
  settings = {true, setting_on("MORVIK_LITERAL"), setting_on("MORVIK_TRACE")};
}

// The trace: each call as found, "name(args", kept while it runs, one for
// the command line's evaluation and one for a batch line's within it.
MORVIK_TEXT(traced_call[2]);
bool traced_running[2];
unsigned eval_depth = 0;  // the evaluations under way
bool ran_a_call = false;  // whether the last evaluation ran any call

void trace_result(unsigned level, std::string_view outcome) {
  con_say({traced_call[level].view(), ") -> ", outcome, "\n"});
  traced_running[level] = false;
}

status parse_error(std::string_view what) {
  report("parse \"", eval_text.view(), "\": ", what, "\n");
  return failed;
}

bool is_data(bool literal, std::size_t i) { return literal && eval_data[i] != 0; }

status evaluate_text(bool literal, unsigned level) {
  for (;;) {
    // Scan to the first ')', counting the '(' on the way (in the literal
    // mode those that are not data) and noting the last.
    unsigned open = 0;
    std::size_t close = 0;
    std::size_t paren = 0;
    const std::size_t n = eval_text.size();
    for (; close < n; ++close) {
      const char c = eval_text[close];
      if (c != '(' && c != ')') continue;
      if (is_data(literal, close)) continue;
      if (c == ')') break;
      ++open;
      paren = close;
    }
    if (close == n) {
      if (open != 0) return parse_error("open parenthesis w/o close");
      result_buf.assign(eval_text.view());
      return ok;
    }
    if (open == 0) return parse_error("close parenthesis w/o open");

    // The innermost call: the '(' that the ')' closes, and the letters
    // before it. In the literal mode a '(' with no letter before it is
    // plain text, and so is the ')' that closes it.
    if (literal && (paren == 0 || !is_ascii_letter(eval_text[paren - 1]) || is_data(literal, paren - 1))) {
      eval_data[paren] = 1;
      eval_data[close] = 1;
      continue;
    }
    eval_head.assign(eval_text.view().substr(0, close));
    eval_tail.assign(eval_text.view().substr(close + 1));
    std::size_t name_start = paren;
    while (name_start > 0 && is_ascii_letter(eval_head[name_start - 1]) && !is_data(literal, name_start - 1)) --name_start;
    std::string_view name = eval_head.view().substr(name_start, paren - name_start);
    std::string_view args = eval_head.view().substr(paren + 1);
    eval_args.assign(args);
    if (settings.trace) {
      traced_call[level].assign(eval_head.view().substr(name_start));
      traced_running[level] = true;
    }
    if (literal) scan_mark_data(eval_args.c_str(), eval_args.size(), eval_data + paren + 1);
    ran_a_call = true;
    const status st = dispatch_function(name, eval_args);
    if (literal) scan_mark_data(nullptr, 0, nullptr);
    if (settings.trace) trace_result(level, st == ok ? result_buf.view() : "failed");
    if (st != ok) return failed;

    // Rebuild: the text before the call, the result, the text after it.
    eval_text.assign(eval_head.view().substr(0, name_start));
    eval_text.append(result_buf.view());
    eval_text.append(eval_tail.view());
    if (eval_text.overflowed()) {
      eval_name.clear();
      for (char c : name) eval_name.push_back(to_lower_ascii(c));
      return fail_too_long(eval_name.view(), args);
    }
    if (literal) {
      // The marks follow their characters; the result's are all data.
      const std::size_t result_end = name_start + result_buf.size();
      std::memmove(eval_data + result_end, eval_data + close + 1, eval_tail.size());
      std::memset(eval_data + name_start, 1, result_buf.size());
    }
  }
}

}  // namespace

status evaluate_expression(std::string_view expr) {
  ran_a_call = false;
  if (expr.find_first_of("()") == std::string_view::npos) {
    result_buf.assign(expr);  // no call: the text is the value (it fits, as result_buf is a working text)
    return ok;
  }
  read_settings();
  eval_text.assign(expr);
  if (settings.literal) std::memset(eval_data, 0, eval_text.size());
  // Only batch evaluates within an evaluation, and it cannot nest.
  const unsigned level = eval_depth > 0 ? 1 : 0;
  ++eval_depth;
  const status st = evaluate_text(settings.literal, level);
  --eval_depth;
  return st;
}

bool evaluator_ran_a_call() { return ran_a_call; }

bool evaluator_traces() {
  read_settings();
  return settings.trace;
}

void trace_run_end(int code) {
  if (!settings.trace) return;
  char digits[24];
  const std::string_view n(digits, write_decimal(digits, static_cast<unsigned>(code)));
  // The call that ends the run first, then the one it runs within.
  for (unsigned level = 2; level-- > 0;) {
    if (!traced_running[level]) continue;
    con_say({traced_call[level].view(), ") -> exit ", n, "\n"});
    traced_running[level] = false;
  }
}

void evaluator_test_reread_settings() { settings.read = false; }

}  // namespace morvik
