#include "core/dispatch.h"

#include "doslayer/console.h"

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

// The edits that turn `a` into `b` (ignoring case), or more than `limit`
// when it takes more: one row of the table of prefixes at a time.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
  constexpr std::size_t longest = 32;
  if (a.size() > longest || b.size() > longest) return limit + 1;
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  std::size_t row[longest + 1];
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t replaced = diagonal + (to_lower_ascii(a[i - 1]) == to_lower_ascii(b[j - 1]) ? 0 : 1);
      std::size_t best = above + 1 < row[j - 1] + 1 ? above + 1 : row[j - 1] + 1;
      row[j] = replaced < best ? replaced : best;
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "did you mean a, b or c?" after an unknown name, when one is near.
void suggest_names(std::string_view name) {
  const char* near[3] = {"", "", ""};
  const std::size_t n = near_function_names(name, near);
  if (n == 0) return;
  con_say({"morvik: did you mean ", near[0],
           n == 2   ? " or "
           : n == 3 ? ", "
                    : "",
           near[1], n == 3 ? " or " : "", near[2], "?\n"});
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
  fail_unknown(name, args.view());
  if (con_is_terminal(con_stream::err)) suggest_names(name);
  return failed;
}

std::size_t near_function_names(std::string_view written, const char* (&out)[3]) {
  constexpr std::size_t most_edits = 2;
  std::size_t distance[3];
  std::size_t n = 0;
  if (written.empty()) return 0;  // "(x)": no name was meant
  for (std::size_t i = 0; i < functions.count; ++i) {
    const char* name = functions.entries[i].name;
    const std::size_t d = edit_distance(written, name, most_edits);
    if (d > most_edits) continue;
    // Into its place among the nearest: after those as near, before farther ones.
    std::size_t at = n;
    while (at > 0 && distance[at - 1] > d) --at;
    if (at == 3) continue;
    for (std::size_t k = (n < 3 ? n : 2); k > at; --k) {
      out[k] = out[k - 1];
      distance[k] = distance[k - 1];
    }
    out[at] = name;
    distance[at] = d;
    if (n < 3) ++n;
  }
  return n;
}

}  // namespace morvik
