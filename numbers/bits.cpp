// The 16-bit functions. and/or/xor/not scan "%u" (16 bits, wrapping, a
// negative number by two's complement); hex/oct/bin take whatever decimal
// integer the text begins with, as atoi reads it, and never fail.
#include <cstdint>

#include "core/scan.h"
#include "numbers/numbers.h"

namespace morvik {

namespace {

bool two_values(const text& args, std::uint16_t& a, std::uint16_t& b) {
  if (scan<"%u,%u">(args.view(), a, b) < 2) {
    fail_invalid(args.view());
    return false;
  }
  return true;
}

status value_result(unsigned v) {
  append_unsigned(result_buf, v);
  return ok;
}

std::uint16_t leading_value(const text& args) { return static_cast<std::uint16_t>(atoi_wrap16(args.view())); }

// `digits` digits of `bits` bits each, most significant first.
status radix_result(std::uint16_t v, int digits, int bits) {
  static constexpr char hex_digits[] = "0123456789ABCDEF";
  char out[16];
  const unsigned mask = (1u << bits) - 1;
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = hex_digits[v & mask];
    v = static_cast<std::uint16_t>(v >> bits);
  }
  result_buf.append(std::string_view(out, static_cast<std::size_t>(digits)));
  return ok;
}

}  // namespace

status fn_and(text& args) {
  std::uint16_t a = 0, b = 0;
  if (!two_values(args, a, b)) return failed;
  return value_result(a & b);
}

status fn_or(text& args) {
  std::uint16_t a = 0, b = 0;
  if (!two_values(args, a, b)) return failed;
  return value_result(a | b);
}

status fn_xor(text& args) {
  std::uint16_t a = 0, b = 0;
  if (!two_values(args, a, b)) return failed;
  return value_result(a ^ b);
}

status fn_not(text& args) {
  std::uint16_t a = 0;
  if (scan<"%u">(args.view(), a) < 1) return fail_invalid(args.view());
  return value_result(0xFFFFu - a);
}

status fn_hex(text& args) { return radix_result(leading_value(args), 4, 4); }
status fn_oct(text& args) { return radix_result(leading_value(args), 6, 3); }
status fn_bin(text& args) { return radix_result(leading_value(args), 16, 1); }

}  // namespace morvik
