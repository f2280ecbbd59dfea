// The number text: the one way every numeric result is written.
//
// Six significant digits, decided from the exact decimal value of the double
// (ties away from zero: 100000.5 is "100001"); plain form for decimal
// exponents from -4 to 6, exponent form ("1.23457e+007", "1e-005") beyond,
// trailing zeros and a bare point removed, zero of either sign "0". The
// longest text is 13 characters ("-1.79769e+308").
#pragma once

#include "base/text.h"

namespace morvik {

// Appends the number text of `v` to `out`; false (and out overflowed) when it
// did not fit. The functions only ever produce finite values; a non-finite
// one is written "inf", "-inf" or "nan".
bool append_number_text(text_base& out, double v);

}  // namespace morvik
