#include "core/evaluator.h"

#include "core/dispatch.h"

namespace morvik {

namespace {

MORVIK_TEXT(eval_text);  // the working copy, rebuilt after every call
MORVIK_TEXT(eval_head);  // what precedes the first ')'
MORVIK_TEXT(eval_tail);  // what follows it
MORVIK_TEXT(eval_args);  // the argument text handed to the handler
MORVIK_TEXT(eval_name);  // the function name in lower case, for messages

status parse_error(std::string_view what) {
  report("parse \"", eval_text.view(), "\": ", what, "\n");
  return failed;
}

}  // namespace

status evaluate_expression(std::string_view expr) {
  if (expr.find_first_of("()") == std::string_view::npos) {
    result_buf.assign(expr);  // no call: the text is the value (it fits, as result_buf is a working text)
    return ok;
  }
  eval_text.assign(expr);
  for (;;) {
    // Scan to the first ')', counting the '(' on the way.
    unsigned open = 0;
    std::size_t close = 0;
    const std::size_t n = eval_text.size();
    while (close < n && eval_text[close] != ')') {
      if (eval_text[close] == '(') ++open;
      ++close;
    }
    if (close == n) {
      if (open != 0) return parse_error("open parenthesis w/o close");
      result_buf.assign(eval_text.view());
      return ok;
    }
    if (open == 0) return parse_error("close parenthesis w/o open");
    eval_head.assign(eval_text.view().substr(0, close));
    eval_tail.assign(eval_text.view().substr(close + 1));

    // The innermost call: the last '(' before the ')', and the letters before it.
    std::size_t paren = eval_head.view().rfind('(');
    if (paren == std::string_view::npos) return parse_error("program error");
    std::size_t name_start = paren;
    while (name_start > 0 && is_ascii_letter(eval_head[name_start - 1])) --name_start;
    std::string_view name = eval_head.view().substr(name_start, paren - name_start);
    std::string_view args = eval_head.view().substr(paren + 1);
    eval_args.assign(args);
    if (dispatch_function(name, eval_args) != ok) return failed;

    // Rebuild: the text before the call, the result, the text after it.
    eval_text.assign(eval_head.view().substr(0, name_start));
    eval_text.append(result_buf.view());
    eval_text.append(eval_tail.view());
    if (eval_text.overflowed()) {
      eval_name.clear();
      for (char c : name) eval_name.push_back(to_lower_ascii(c));
      return fail_too_long(eval_name.view(), args);
    }
  }
}

}  // namespace morvik
