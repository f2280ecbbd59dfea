// asc, chr, concat, len, left, right, mid, low, up, pos, replace.
#include <cstdint>
#include <string_view>

#include "core/scan.h"
#include "text/text.h"

namespace morvik {

namespace {

MORVIK_TEXT(pos_find);
MORVIK_TEXT(pos_text);
MORVIK_TEXT(replace_old);
MORVIK_TEXT(replace_new);
MORVIK_TEXT(replace_rest);

// Reads "n,text" for left and right: the number alone first, so that a text
// without a number is told apart from a number without a text, then both,
// the text straight into result_buf.
bool scan_count_and_text(text& args, std::int16_t& n) {
  if (scan<"%d">(args, n) != 1) return false;
  return scan<"%d,%[^]">(args, n, result_buf) == 2;
}

}  // namespace

status fn_asc(text& args) {
  const unsigned code = args.empty() ? 0u : static_cast<unsigned char>(args[0]);
  append_unsigned(result_buf, code);
  return ok;
}

status fn_chr(text& args) {
  const char c = static_cast<char>(atoi_wrap16(args) & 0xFF);
  if (c != '\0') result_buf.push_back(c);
  return ok;
}

// The pieces between the separating commas, joined: the text without them.
status fn_concat(text& args) {
  const char* p = args.c_str();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!is_separator(p + i)) result_buf.push_back(p[i]);
  }
  return ok;
}

status fn_len(text& args) {
  append_unsigned(result_buf, args.size());
  return ok;
}

// A negative n counts as the unsigned number it wraps to, as in right: the
// whole text remains.
status fn_left(text& args) {
  std::int16_t n = 0;
  if (!scan_count_and_text(args, n)) return fail_invalid(args.view());
  result_buf.truncate(static_cast<std::uint16_t>(n));
  return ok;
}

status fn_right(text& args) {
  std::int16_t n = 0;
  if (!scan_count_and_text(args, n)) return fail_invalid(args.view());
  const std::size_t keep = static_cast<std::uint16_t>(n);
  const std::size_t length = result_buf.size();
  if (length > keep) result_buf.assign(result_buf.view().substr(length - keep));
  return ok;
}

// A negative count counts as the unsigned number it wraps to: everything
// from start on.
status fn_mid(text& args) {
  std::int16_t start = 0;
  std::int16_t count = 0;
  if (scan<"%d,%d,%[^]">(args, start, count, result_buf) != 3) return fail_invalid(args.view());
  const std::size_t length = result_buf.size();
  const std::size_t first = static_cast<std::uint16_t>(start);
  if (first == 0 || first > length) return fail_invalid(args.view());
  const std::size_t last = first + static_cast<std::uint16_t>(count) - 1;  // position of the last character
  if (last < length) result_buf.truncate(last);
  result_buf.assign(result_buf.view().substr(first - 1));
  return ok;
}

status fn_low(text& args) {
  result_buf.assign(args.view());
  char* p = result_buf.data();
  for (std::size_t i = 0; i < result_buf.size(); ++i) p[i] = to_lower_ascii(p[i]);
  return ok;
}

status fn_up(text& args) {
  result_buf.assign(args.view());
  char* p = result_buf.data();
  for (std::size_t i = 0; i < result_buf.size(); ++i) p[i] = to_upper_ascii(p[i]);
  return ok;
}

status fn_pos(text& args) {
  if (scan<"%[^,],%[^]">(args, pos_find, pos_text) != 2) return fail_invalid(args.view());
  const std::size_t at = pos_text.view().find(pos_find.view());
  append_unsigned(result_buf, at == std::string_view::npos ? 0 : at + 1);
  return ok;
}

// Left to right, without overlaps; an inserted replacement is never searched
// again. A result beyond a working text overflows result_buf, and the call
// fails as too long: the text built so far never shrinks below the final
// result's length, so once it overflows the result cannot fit.
status fn_replace(text& args) {
  if (scan<"%[^,],%[^,],%[^]">(args, replace_old, replace_new, result_buf) != 3) {
    return fail_invalid(args.view());
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = result_buf.view().find(replace_old.view(), from);
    if (at == std::string_view::npos) break;
    replace_rest.assign(result_buf.view().substr(at + replace_old.size()));
    result_buf.truncate(at);
    result_buf.append(replace_new.view());
    from = result_buf.size();
    result_buf.append(replace_rest.view());
    if (result_buf.overflowed()) break;
  }
  return ok;
}

}  // namespace morvik
