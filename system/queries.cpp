#include "core/program.h"
#include "core/random.h"
#include "core/scan.h"
#include "doslayer/console.h"
#include "doslayer/sysinfo.h"
#include "system/system.h"

namespace morvik {

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower_ascii(a[i]) != to_lower_ascii(b[i])) return false;
  }
  return true;
}

// The two texts of `if`.
MORVIK_TEXT(if_then);
MORVIK_TEXT(if_else);

}  // namespace

status fn_ver(text& args) {
  std::uint8_t major = 0, minor = 0;
  dos_version(major, minor);
  result_buf.clear();
  if (equals_ignoring_case(args.view(), "major")) {
    append_unsigned(result_buf, major);
  } else if (equals_ignoring_case(args.view(), "minor")) {
    append_unsigned(result_buf, minor);
  } else if (args.empty() || equals_ignoring_case(args.view(), "both")) {
    append_unsigned(result_buf, major);
    result_buf.push_back('.');
    append_unsigned(result_buf, minor);
  } else {
    return fail_invalid(args.view());
  }
  return ok;
}

status fn_rand(text& args) {
  std::uint16_t n = 0;
  scan<"%u">(args.view(), n);
  // n is still 0 when no number was read, so this refuses both "rand()" and "rand(0)" and keeps
  // the remainder below from dividing by zero.
  if (n == 0) return fail_invalid(args.view());
  result_buf.clear();
  append_unsigned(result_buf, random_draw() % n);
  return ok;
}

status fn_if(text& args) {
  std::int16_t condition = 0;
  if_then.clear();
  if_else.clear();
  // Only the condition is required. Both texts were cleared because they outlive the call:
  // "if(0,yes)" must give an empty text, not an earlier one. The last field takes further commas,
  // so "if(0,a,b,c)" gives "b,c".
  scan_result r = scan<"%d,%[^,],%[^]">(args.view(), condition, if_then, if_else);
  if (!r.has(0)) return fail_invalid(args.view());
  result_buf.assign(condition != 0 ? if_then.view() : if_else.view());
  return ok;
}

status fn_echo(text& args) {
  result_buf.assign(args.view());
  con_write(con_stream::out, args.view());
  con_write(con_stream::out, "\n");
  return ok;
}

// The exit status keeps the low eight bits: 257 becomes 1 and -1 becomes 255.
status fn_level(text& args) { program_exit(atoi_wrap16(args.view()) & 0xFF); }

}  // namespace morvik
