#include "numbers/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace morvik {

namespace {

// A small unsigned big integer in a fixed array of 32-bit limbs, least
// significant first. A double is m * 2^e with m < 2^53 and e from -1074 to
// 971; scaling it by the powers of ten needed for its first seven digits never
// takes more than about 1130 bits, so 48 limbs leave ample room. Every
// operation stops at the array's end all the same.
constexpr int big_limbs = 48;

struct big {
  std::uint32_t d[big_limbs];
  int n;  // limbs in use; no zero limb at the top
};

void big_set(big& a, std::uint64_t v) {
  a.n = 0;
  while (v != 0) {
    a.d[a.n++] = static_cast<std::uint32_t>(v);
    v >>= 32;
  }
}

void big_mul_small(big& a, std::uint32_t f) {
  std::uint64_t carry = 0;
  for (int i = 0; i < a.n; ++i) {
    std::uint64_t t = static_cast<std::uint64_t>(a.d[i]) * f + carry;
    a.d[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0 && a.n < big_limbs) a.d[a.n++] = static_cast<std::uint32_t>(carry);
}

void big_mul_pow10(big& a, int k) {
  for (; k >= 9; k -= 9) big_mul_small(a, 1000000000u);
  std::uint32_t f = 1;
  for (; k > 0; --k) f *= 10;
  if (f != 1) big_mul_small(a, f);
}

// out = a * 2^bits (out must not be a).
void big_shl(big& out, const big& a, int bits) {
  const int limbs = bits / 32;
  const int rest = bits % 32;
  int n = a.n + limbs + 1;
  if (n > big_limbs) n = big_limbs;
  for (int i = 0; i < n; ++i) out.d[i] = 0;
  for (int i = 0; i < a.n; ++i) {
    const std::uint64_t t = static_cast<std::uint64_t>(a.d[i]) << rest;
    const int j = i + limbs;
    if (j < n) out.d[j] |= static_cast<std::uint32_t>(t);
    if (j + 1 < n) out.d[j + 1] |= static_cast<std::uint32_t>(t >> 32);
  }
  out.n = n;
  while (out.n > 0 && out.d[out.n - 1] == 0) --out.n;
}

void big_shl_self(big& a, int bits) {
  big t;
  big_shl(t, a, bits);
  a = t;
}

int big_cmp(const big& a, const big& b) {
  if (a.n != b.n) return a.n < b.n ? -1 : 1;
  for (int i = a.n - 1; i >= 0; --i) {
    if (a.d[i] != b.d[i]) return a.d[i] < b.d[i] ? -1 : 1;
  }
  return 0;
}

// a -= b, where a >= b.
void big_sub(big& a, const big& b) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < a.n; ++i) {
    std::uint64_t sub = (i < b.n ? b.d[i] : 0u) + borrow;
    std::uint64_t cur = a.d[i];
    borrow = cur < sub ? 1 : 0;
    a.d[i] = static_cast<std::uint32_t>(cur + (borrow << 32) - sub);
  }
  while (a.n > 0 && a.d[a.n - 1] == 0) --a.n;
}

// num / den as the fraction m * 2^e * 10^k, k = 6 - x.
void scaled_fraction(std::uint64_t m, int e, int x, big& num, big& den) {
  const int k = 6 - x;
  big_set(num, m);
  big_set(den, 1);
  if (e >= 0) big_shl_self(num, e);
  else big_shl_self(den, -e);
  if (k >= 0) big_mul_pow10(num, k);
  else big_mul_pow10(den, -k);
}

// The same for a whole number n > 0, by the machine's own arithmetic: the
// common case (counters, sizes, dates), which a small machine computes far
// faster so than through the big integers.
std::uint32_t seven_digits_whole(std::uint64_t n, int& x) {
  std::uint64_t power = 10;
  x = 0;
  while (x < 19 && n >= power) {
    ++x;
    power *= 10;
  }
  std::uint64_t scale = 1;
  for (int i = x < 6 ? 6 - x : x - 6; i > 0; --i) scale *= 10;
  return static_cast<std::uint32_t>(x <= 6 ? n * scale : n / scale);
}

// The first seven significant digits of m * 2^e (m > 0), truncated, as a
// number from 1000000 to 9999999, and the decimal exponent x of the value:
// 10^x <= m * 2^e < 10^(x+1).
std::uint32_t seven_digits(std::uint64_t m, int e, int& x) {
  if (e >= 0 && e <= 10) return seven_digits_whole(m << e, x);
  if (e < 0 && e > -64 && (m & ((std::uint64_t{1} << -e) - 1)) == 0) return seven_digits_whole(m >> -e, x);
  // 2^(b-1) <= value < 2^b; floor((b-1) * log10 2) is the exponent or one
  // below it. The comparisons settle it exactly.
  const int b = e + (64 - std::countl_zero(m));
  x = static_cast<int>((static_cast<std::int64_t>(b - 1) * 78913) >> 18);
  big num, den, lim;
  for (int round = 0; round < 8; ++round) {
    scaled_fraction(m, e, x, num, den);
    lim = den;
    big_mul_pow10(lim, 7);
    if (big_cmp(num, lim) >= 0) {
      ++x;
      continue;
    }
    lim = den;
    big_mul_pow10(lim, 6);
    if (big_cmp(num, lim) < 0) {
      --x;
      continue;
    }
    break;
  }
  // Now 10^6 <= num / den < 10^7 < 2^24: long division, one bit at a time.
  std::uint32_t q = 0;
  for (int bit = 23; bit >= 0; --bit) {
    big_shl(lim, den, bit);
    if (big_cmp(num, lim) >= 0) {
      big_sub(num, lim);
      q |= 1u << bit;
    }
  }
  return q;
}

bool append_digits_trimmed(text_base& out, const char* digits, int count) {
  // The digits after a point: trailing zeros go, and the point with them
  // when nothing is left.
  while (count > 0 && digits[count - 1] == '0') --count;
  if (count == 0) return true;
  bool fits = out.push_back('.');
  return out.append(std::string_view(digits, static_cast<std::size_t>(count))) && fits;
}

}  // namespace

bool append_number_text(text_base& out, double v) {
  if (std::isnan(v)) return out.append("nan");
  if (std::isinf(v)) return out.append(v < 0 ? "-inf" : "inf");
  if (v == 0) return out.append("0");

  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e;
  if (biased == 0) {
    e = -1074;  // subnormal
  } else {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }

  int x = 0;
  std::uint32_t q = seven_digits(m, e, x);
  // The seventh digit decides: 5 or more rounds up (away from zero),
  // carrying through nines.
  std::uint32_t six = q / 10;
  if (q % 10 >= 5) ++six;
  if (six == 1000000) {
    six = 100000;
    ++x;
  }
  char d[6];
  for (int i = 5; i >= 0; --i) {
    d[i] = static_cast<char>('0' + six % 10);
    six /= 10;
  }

  bool fits = true;
  if (negative) fits = out.push_back('-');
  if (x < -4 || x > 6) {
    fits = out.push_back(d[0]) && fits;
    fits = append_digits_trimmed(out, d + 1, 5) && fits;
    fits = out.push_back('e') && fits;
    fits = out.push_back(x < 0 ? '-' : '+') && fits;
    fits = append_unsigned(out, static_cast<std::uint64_t>(x < 0 ? -x : x), 3, '0') && fits;
  } else if (x == 6) {
    fits = out.append(std::string_view(d, 6)) && fits;
    fits = out.push_back('0') && fits;
  } else if (x >= 0) {
    fits = out.append(std::string_view(d, static_cast<std::size_t>(x + 1))) && fits;
    fits = append_digits_trimmed(out, d + x + 1, 5 - x) && fits;
  } else {
    fits = out.append("0.") && fits;
    for (int i = 0; i < -x - 1; ++i) fits = out.push_back('0') && fits;
    int count = 6;
    while (d[count - 1] == '0') --count;  // d[0] is never '0'
    fits = out.append(std::string_view(d, static_cast<std::size_t>(count))) && fits;
  }
  return fits;
}

}  // namespace morvik
