#include "base/text.h"

namespace morvik {

bool append_unsigned(text_base& out, std::uint64_t v, int width, char pad) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  bool ok = true;
  for (int i = n; i < width; ++i) ok = out.push_back(pad) && ok;
  while (n > 0) ok = out.push_back(digits[--n]) && ok;
  return ok;
}

bool append_signed(text_base& out, std::int64_t v, int width, char pad) {
  if (v >= 0) return append_unsigned(out, static_cast<std::uint64_t>(v), width, pad);
  std::uint64_t mag = static_cast<std::uint64_t>(-(v + 1)) + 1;
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  bool ok = true;
  if (pad == '0') {
    ok = out.push_back('-');
    for (int i = n + 1; i < width; ++i) ok = out.push_back('0') && ok;
  } else {
    for (int i = n + 1; i < width; ++i) ok = out.push_back(' ') && ok;
    ok = out.push_back('-') && ok;
  }
  while (n > 0) ok = out.push_back(digits[--n]) && ok;
  return ok;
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
