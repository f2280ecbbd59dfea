// Numbers: floating-point arithmetic and comparison, 16-bit bit operations
// and radix conversion. Handlers of the function table (core/handler.h).
#pragma once

#include "core/handler.h"

namespace morvik {

// Floating-point: operands read with "%f" (single precision), computed in
// extended precision, written as number text (numbers/number_text.h) or as
// "1" / "0".
status fn_add(text& args);
status fn_sub(text& args);
status fn_mult(text& args);
status fn_div(text& args);
status fn_mod(text& args);
status fn_pow(text& args);
status fn_abs(text& args);
status fn_neg(text& args);
status fn_sqr(text& args);
status fn_sqrt(text& args);
status fn_eq(text& args);
status fn_ne(text& args);
status fn_lt(text& args);
status fn_le(text& args);
status fn_gt(text& args);
status fn_ge(text& args);

// 16-bit unsigned: and/or/xor/not read with "%u"; hex/oct/bin read the
// leading decimal integer as atoi does and never fail.
status fn_and(text& args);
status fn_or(text& args);
status fn_xor(text& args);
status fn_not(text& args);
status fn_hex(text& args);
status fn_oct(text& args);
status fn_bin(text& args);

}  // namespace morvik
