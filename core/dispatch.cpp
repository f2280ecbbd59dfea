#include "core/dispatch.h"

namespace morvik {

MORVIK_TEXT(result_buf);

namespace {

// The table, set once at start-up; empty until then. Its initial value is
// not zero, which keeps it among the small data that every start writes
// anyway, not on a page of its own.
constexpr function_entry no_functions[1] = {{"", nullptr}};
struct function_list {
  const function_entry* entries;
  std::size_t count;
};
function_list functions = {no_functions, 0};

bool same_name(std::string_view written, const char* entry) {
  std::size_t i = 0;
  for (; i < written.size(); ++i) {
    if (entry[i] == '\0' || to_lower_ascii(written[i]) != entry[i]) return false;
  }
  return entry[i] == '\0';
}

// The argument text as the handler received it, for the too-long message
// (handlers may change their argument text in place).
MORVIK_TEXT(received_args);

}  // namespace

void use_functions(const function_entry* table, std::size_t count) { functions = {table, count}; }

status dispatch_function(std::string_view name, text& args) {
  for (std::size_t i = 0; i < functions.count; ++i) {
    const function_entry& e = functions.entries[i];
    if (!same_name(name, e.name)) continue;
    received_args = args;
    result_buf.clear();
    // The handler's messages take its name from here; a call within it (a
    // line of batch) names itself, and this call's name comes back after.
    const std::string_view outer = call_name();
    set_call_name(e.name);
    status st = e.handler(args);
    set_call_name(outer);
    if (st != ok) return failed;
    if (result_buf.overflowed()) return fail_too_long(e.name, received_args.view());
    return ok;
  }
  return fail_unknown(name, args.view());
}

}  // namespace morvik
