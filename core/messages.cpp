/*
 * Builds each one-line failure message from pieces and hands it to con_say. The fail_ functions go
 * through call_shape, which puts the call's name and arguments in front of the reason and returns
 * the failure status. Most take that name from current_call, so set_call_name has to run before a
 * handler reports.
 */
#include "core/messages.h"

#include "base/text.h"
#include "doslayer/console.h"

namespace morvik {

namespace {

// "%s(%s): %s\n", or "%s(%s): %s %s\n" when `what` is given. The layer's
// report writes a message in one piece when it is short, and never cuts one.
status call_shape(std::string_view fn, std::string_view args, std::string_view reason, const std::string_view* what) {
  // Tests the pointer, not the text: an empty `what` still adds its blank before the new line.
  if (what != nullptr) con_say({fn, "(", args, "): ", reason, " ", *what, "\n"});
  else con_say({fn, "(", args, "): ", reason, "\n"});
  return failed;
}

// Only a view, so the characters given to set_call_name must outlive every message that uses them.
std::string_view current_call;  // the name of the call being handled
std::string_view (*topic_line_of)(std::string_view function) = nullptr;

}  // namespace

void set_call_name(std::string_view name) { current_call = name; }
std::string_view call_name() { return current_call; }

status fail_invalid(std::string_view args) {
  call_shape(current_call, args, "invalid arguments", nullptr);
  if (topic_line_of != nullptr && con_is_terminal(con_stream::err)) {
    if (std::string_view line = topic_line_of(current_call); !line.empty()) con_say({"morvik: usage: ", line, "\n"});
  }
  return failed;
}

void use_topic_lines(std::string_view (*topic_line)(std::string_view function)) { topic_line_of = topic_line; }
status fail_unavailable(std::string_view args) { return call_shape(current_call, args, "not available on this host", nullptr); }
// Takes the name as a parameter, so current_call need not be set for it.
status fail_unknown(std::string_view name, std::string_view args) { return call_shape(name, args, "unknown function", nullptr); }
status fail_reason(std::string_view args, std::string_view reason) { return call_shape(current_call, args, reason, nullptr); }
status fail_reason(std::string_view args, std::string_view reason, std::string_view what) {
  return call_shape(current_call, args, reason, &what);
}
status fail_too_long(std::string_view fn, std::string_view args) { return call_shape(fn, args, "result too long", nullptr); }

void report(std::string_view a, std::string_view b, std::string_view c, std::string_view d, std::string_view e) {
  con_say({a, b, c, d, e});
}

void report_number(std::string_view before, std::uint64_t n, std::string_view after) {
  // 20 characters hold the largest 64-bit value, 18446744073709551615; no NUL is needed because
  // the view carries the length.
  char num[20];
  report(before, std::string_view(num, write_decimal(num, n)), after);
}

}  // namespace morvik
