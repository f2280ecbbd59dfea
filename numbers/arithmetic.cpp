// The floating-point functions. Operands are read by the scanner as 32-bit
// floats ("%f"); an operand beyond the float range is not stored, so the
// count falls short and the call fails as invalid. The work is done in long
// double (the 80-bit extended format on x86-64) and rounded to double for the
// number text.
#include <cfloat>
#include <cmath>

#include "core/scan.h"
#include "numbers/number_text.h"
#include "numbers/numbers.h"

namespace morvik {

namespace {

using extended = long double;

// "%f,%f": both operands, or the invalid-arguments message.
bool two_operands(const text& args, extended& a, extended& b) {
  float x = 0;
  float y = 0;
  if (scan<"%f,%f">(args.view(), x, y) < 2) {
    fail_invalid(args.view());
    return false;
  }
  a = x;
  b = y;
  return true;
}

bool one_operand(const text& args, extended& a) {
  float x = 0;
  if (scan<"%f">(args.view(), x) < 1) {
    fail_invalid(args.view());
    return false;
  }
  a = x;
  return true;
}

status number_result(extended r) {
  append_number_text(result_buf, static_cast<double>(r));
  return ok;
}

status truth_result(bool t) {
  result_buf.push_back(t ? '1' : '0');
  return ok;
}

// The math library's domain-error line, after which the call goes on with 0.
status pow_domain_error() {
  report("pow", ": ", "DOMAIN error", "\r\n");
  result_buf.push_back('0');
  return ok;
}

}  // namespace

status fn_add(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  return number_result(a + b);
}

status fn_sub(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  return number_result(a - b);
}

status fn_mult(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  return number_result(a * b);
}

status fn_div(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  if (b == 0) return fail_reason(args.view(), "division by 0");
  return number_result(a / b);
}

status fn_mod(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  if (b == 0) return fail_reason(args.view(), "division by 0");
  return number_result(std::fmod(a, b));
}

status fn_pow(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  extended r;
  if (b == 0 && a != 0) {
    r = 1;
  } else if (a == 0) {
    if (!(b > 0)) return pow_domain_error();
    r = 0;
  } else if (a < 0) {
    // A negative base takes whole exponents only, and only those that a
    // 64-bit integer holds.
    if (b != std::trunc(b) || std::fabs(b) >= 0x1p64L) return pow_domain_error();
    r = std::pow(-a, b);
    if (std::fmod(b, 2.0L) != 0) r = -r;
  } else {
    r = std::pow(a, b);
  }
  double out = static_cast<double>(r);
  if (std::isinf(out)) out = std::copysign(DBL_MAX, out);  // no message for an overflow
  append_number_text(result_buf, out);
  return ok;
}

status fn_abs(text& args) {
  extended a;
  if (!one_operand(args, a)) return failed;
  return number_result(std::fabs(a));
}

status fn_neg(text& args) {
  extended a;
  if (!one_operand(args, a)) return failed;
  return number_result(-a);
}

status fn_sqr(text& args) {
  extended a;
  if (!one_operand(args, a)) return failed;
  return number_result(a * a);
}

status fn_sqrt(text& args) {
  extended a;
  if (!one_operand(args, a)) return failed;
  if (a < 0) return fail_invalid(args.view());
  return number_result(std::sqrt(a));
}

// The comparisons work on the single-precision operands themselves.
status fn_eq(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  return truth_result(a == b);
}

status fn_ne(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  return truth_result(a != b);
}

status fn_lt(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  return truth_result(a < b);
}

status fn_le(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  return truth_result(a <= b);
}

status fn_gt(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  return truth_result(a > b);
}

status fn_ge(text& args) {
  extended a, b;
  if (!two_operands(args, a, b)) return failed;
  return truth_result(a >= b);
}

}  // namespace morvik
