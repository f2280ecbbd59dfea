/*
 * Writes and reads decimal numbers for the working texts. Both append functions split their value
 * into sign and magnitude and share one padding routine. The readers work apart from them: one
 * stops growing just above a limit, the other wraps to 16 bits.
 */
#include "base/text.h"

namespace morvik {

namespace {

// `digits` right-aligned in `width` places, after `sign` when it is given;
// zeros go between the sign and the digits, blanks before the sign.
bool append_aligned(text_base& out, char sign, std::uint64_t magnitude, int width, char pad) {
  char digits[20];
  const std::size_t n = write_decimal(digits, magnitude);
  int fill = width - static_cast<int>(n) - (sign != '\0' ? 1 : 0);
  bool ok = true;
  if (pad != '0')
    for (; fill > 0; --fill) ok = out.push_back(pad) && ok;
  if (sign != '\0') ok = out.push_back(sign) && ok;
  // Adds zeros only for pad '0', as the blank loop has otherwise used up fill: -7 in width 3 gives
  // "-07".
  for (; fill > 0; --fill) ok = out.push_back('0') && ok;
  return out.append(std::string_view(digits, n)) && ok;
}

}  // namespace

bool append_unsigned(text_base& out, std::uint64_t v, int width, char pad) { return append_aligned(out, '\0', v, width, pad); }

bool append_signed(text_base& out, std::int64_t v, int width, char pad) {
  if (v >= 0) return append_aligned(out, '\0', static_cast<std::uint64_t>(v), width, pad);
  // Adding 1 before negating keeps INT64_MIN in range; the last 1 is added unsigned, giving 2^63.
  return append_aligned(out, '-', static_cast<std::uint64_t>(-(v + 1)) + 1, width, pad);
}

std::size_t read_decimal(std::string_view s, std::uint64_t limit, std::uint64_t& v) {
  std::size_t n = 0;
  v = 0;
  for (; n < s.size() && is_ascii_digit(s[n]); ++n) {
    if (v > limit) continue;  // already too large: only the length still counts
    const std::uint64_t digit = static_cast<unsigned>(s[n] - '0');
    // Tests before multiplying, so nothing overflows: with limit 255, v 25 and digit 6, 25 > 24
    // gives 256.
    v = digit > limit || v > (limit - digit) / 10 ? limit + 1 : v * 10 + digit;
  }
  return n;
}

std::int32_t atoi_wrap16(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::uint16_t v = 0;
  while (i < s.size() && is_ascii_digit(s[i])) v = static_cast<std::uint16_t>(v * 10u + static_cast<unsigned>(s[i++] - '0'));
  if (neg) v = static_cast<std::uint16_t>(0u - v);
  return static_cast<std::int16_t>(v);
}

}  // namespace morvik
