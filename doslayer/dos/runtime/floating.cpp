// powl, fmodl and truncl on the x87, with the few double functions the
// program calls. The DOS image takes them under their C names; the Linux
// build tests them against its library's (floating.h).
#include "doslayer/dos/runtime/floating.h"

#include <cstdint>

namespace morvik::dos {

namespace {

// x rounded to an integer with the rounding control bits `rc` (0C00h: chop).
long double round_with(long double x, std::uint16_t rc) {
  std::uint16_t cw = 0, changed = 0;
  asm volatile("fnstcw %0" : "=m"(cw));
  changed = static_cast<std::uint16_t>((cw & ~0x0C00) | rc);
  asm volatile("fldcw %0" : : "m"(changed));
  asm volatile("frndint" : "+t"(x));
  asm volatile("fldcw %0" : : "m"(cw));
  return x;
}

// 2 to the power t: FSCALE for its whole number, F2XM1 for the rest.
long double exp2_of(long double t) {
  long double n = round_with(t, 0);
  long double f = t - n, r = 0;
  asm("f2xm1" : "+t"(f));
  f += 1;
  asm("fscale" : "=t"(r) : "0"(f), "u"(n));
  return r;
}

}  // namespace

long double x87_trunc(long double x) { return round_with(x, 0x0C00); }

namespace {

// The x87's extended format taken apart: the 64-bit significand with its
// integer bit, the biased exponent (a subnormal's normalised below 1) and the
// sign.
struct parts {
  std::uint64_t m;
  int e;
  std::uint16_t sign;
};

parts split(long double x) {
  parts p{0, 0, 0};
  std::uint16_t top = 0;
  __builtin_memcpy(&p.m, &x, 8);
  __builtin_memcpy(&top, reinterpret_cast<const char*>(&x) + 8, 2);
  p.sign = top & 0x8000;
  p.e = top & 0x7FFF;
  if (p.e == 0) {
    p.e = 1;
    while (p.m != 0 && (p.m >> 63) == 0) {
      p.m <<= 1;
      --p.e;
    }
  }
  return p;
}

long double joined(parts p) {
  if (p.e < 1) {
    p.m >>= 1 - p.e;
    p.e = 0;
  }
  std::uint16_t top = static_cast<std::uint16_t>(p.sign | p.e);
  long double x = 0;
  __builtin_memcpy(&x, &p.m, 8);
  __builtin_memcpy(reinterpret_cast<char*>(&x) + 8, &top, 2);
  return x;
}

}  // namespace

// The remainder by long division of the significands, one bit a step: exact,
// and independent of FPREM, which DOSBox emulates through a 64-bit quotient
// (wrong once x / y passes 2 to the 63rd, inexact past 2 to the 53rd).
long double x87_fmod(long double x, long double y) {
  long double ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
  if (y != y || x != x || ay == 0 || ax == __builtin_infl()) return __builtin_nanl("");
  if (ax < ay) return x;
  parts a = split(x), b = split(y);
  for (; a.e > b.e; --a.e) {
    if (a.m >= b.m) a.m -= b.m;
    bool carry = (a.m >> 63) != 0;
    a.m <<= 1;
    // With the carry the remainder is 2 to the 64th more, and above b.m.
    if (carry) a.m -= b.m;
  }
  if (a.m >= b.m) a.m -= b.m;
  if (a.m == 0) return x * 0;
  while ((a.m >> 63) == 0) {
    a.m <<= 1;
    --a.e;
  }
  return joined(a);
}

long double x87_pow(long double x, long double y) {
  if (y == 0) return 1;
  if (x == 1) return 1;
  if (x != x || y != y) return x + y;
  bool negative = x < 0;
  long double ax = negative ? -x : x;
  bool integer = x87_trunc(y) == y;
  bool odd = integer && x87_fmod(y, 2) != 0;
  long double r = 0;
  if (ax == 0) {
    r = y > 0 ? 0.0L : __builtin_infl();
  } else if (integer && y >= -64 && y <= 64) {
    // Small whole powers by squaring, exact where the format allows; a
    // larger power would gather the rounding of each step, so it takes the
    // logarithm's way below.
    std::uint32_t n = static_cast<std::uint32_t>(y < 0 ? -y : y);
    long double base = ax;
    r = 1;
    while (n != 0) {
      if (n & 1) r *= base;
      base *= base;
      n >>= 1;
    }
    if (y < 0) r = 1 / r;
  } else if (ax == __builtin_infl()) {
    r = y > 0 ? __builtin_infl() : 0.0L;
  } else {
    long double t = 0;
    asm("fyl2x" : "=t"(t) : "0"(ax), "u"(y) : "st(1)");
    if (t > 16400) r = __builtin_infl();
    else if (t < -16500) r = 0;
    else r = exp2_of(t);
  }
  if (negative) {
    if (!integer) return __builtin_nanl("");
    if (odd) r = -r;
  }
  return r;
}

}  // namespace morvik::dos

#ifdef MORVIK_HOST_DOS
extern "C" {

long double powl(long double x, long double y) { return morvik::dos::x87_pow(x, y); }
long double fmodl(long double x, long double y) { return morvik::dos::x87_fmod(x, y); }
long double truncl(long double x) { return morvik::dos::x87_trunc(x); }
double fmod(double x, double y) { return static_cast<double>(morvik::dos::x87_fmod(x, y)); }
float fmodf(float x, float y) { return static_cast<float>(morvik::dos::x87_fmod(x, y)); }

double fabs(double x) {
  asm("fabs" : "+t"(x));
  return x;
}

double copysign(double x, double y) {
  std::uint64_t bx = 0, by = 0;
  __builtin_memcpy(&bx, &x, sizeof bx);
  __builtin_memcpy(&by, &y, sizeof by);
  bx = (bx & ~(std::uint64_t{1} << 63)) | (by & (std::uint64_t{1} << 63));
  __builtin_memcpy(&x, &bx, sizeof x);
  return x;
}

}  // extern "C"
#endif
