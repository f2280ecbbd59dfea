// The number text against an independent slow reference: the exact decimal
// expansion of the double, built digit by digit with big-integer arithmetic
// in base 10^9, and the writing rules applied to that digit string.
#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace morvik {
namespace {

std::string number_text(double v) {
  text out;
  EXPECT_TRUE(append_number_text(out, v));
  return std::string(out.view());
}

// ---- The reference ------------------------------------------------------

// A decimal big integer, base 10^9, least significant limb first.
struct decimal_big {
  std::vector<std::uint32_t> limbs{0};

  void mul(std::uint32_t f) {
    std::uint64_t carry = 0;
    for (auto& l : limbs) {
      std::uint64_t t = std::uint64_t{l} * f + carry;
      l = static_cast<std::uint32_t>(t % 1000000000u);
      carry = t / 1000000000u;
    }
    while (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
      carry /= 1000000000u;
    }
  }
  std::string str() const {
    std::string s = std::to_string(limbs.back());
    char buf[16];
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
      std::snprintf(buf, sizeof buf, "%09u", limbs[i]);
      s += buf;
    }
    return s;
  }
};

// The exact decimal value of |v| (v finite, not zero): its digits without
// leading zeros, and `point`, the count of those digits after the decimal
// point (|v| = digits / 10^point).
void exact_decimal(double v, std::string& digits, int& point) {
  int ex = 0;
  double f = std::frexp(std::fabs(v), &ex);  // |v| = f * 2^ex, 0.5 <= f < 1
  std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  int e = ex - 53;  // |v| = m * 2^e exactly
  while (m % 2 == 0) {
    m /= 2;
    ++e;
  }
  decimal_big b;
  b.limbs = {static_cast<std::uint32_t>(m % 1000000000u)};
  if (m >= 1000000000u) b.limbs.push_back(static_cast<std::uint32_t>(m / 1000000000u % 1000000000u));
  if (m >= 1000000000000000000u) b.limbs.push_back(static_cast<std::uint32_t>(m / 1000000000000000000u));
  point = 0;
  if (e >= 0) {
    int n = e;
    for (; n >= 29; n -= 29) b.mul(1u << 29);
    b.mul(1u << n);
  } else {
    // m * 2^e = m * 5^-e / 10^-e
    int n = -e;
    for (; n >= 13; n -= 13) b.mul(1220703125u);  // 5^13
    std::uint32_t five_power = 1;
    for (; n > 0; --n) five_power *= 5;
    b.mul(five_power);
    point = -e;
  }
  digits = b.str();
}

std::string strip_fraction(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string reference(double v) {
  if (v == 0) return "0";
  std::string all;
  int point = 0;
  exact_decimal(v, all, point);
  int x = static_cast<int>(all.size()) - 1 - point;
  while (all.size() < 7) all += '0';
  long six = std::stol(all.substr(0, 6));
  if (all[6] >= '5') ++six;
  if (six == 1000000) {
    six = 100000;
    ++x;
  }
  const std::string d = std::to_string(six);
  std::string s;
  if (x < -4 || x > 6) {
    char exp[24];
    std::snprintf(exp, sizeof exp, "e%c%03d", x < 0 ? '-' : '+', std::abs(x));
    s = strip_fraction(d.substr(0, 1) + "." + d.substr(1)) + exp;
  } else if (x == 6) {
    s = d + "0";
  } else if (x >= 0) {
    s = strip_fraction(d.substr(0, x + 1) + "." + d.substr(x + 1));
  } else {
    s = strip_fraction("0." + std::string(-x - 1, '0') + d);
  }
  return (std::signbit(v) ? "-" : "") + s;
}

// The reference's own digits, for a few values whose expansion is known.
TEST(NumberTextReference, ExactExpansions) {
  struct row {
    double v;
    const char* leading;  // the first digits
    std::size_t count;    // how many digits there are
    int point;            // how many of them follow the decimal point
  } rows[] = {
      {0.1, "1000000000000000055511151231257827021181583404541015625", 55, 55},
      {100000.5, "1000005", 7, 1},
      {1e23, "99999999999999991611392", 23, 0},
      {DBL_MAX, "17976931348623157081452742373170435679", 309, 0},
      {DBL_TRUE_MIN, "49406564584124654417656879286822137236505980", 751, 1074},
  };
  for (const auto& r : rows) {
    std::string d;
    int p = 0;
    exact_decimal(r.v, d, p);
    EXPECT_EQ(d.substr(0, std::strlen(r.leading)), r.leading);
    EXPECT_EQ(d.size(), r.count);
    EXPECT_EQ(p, r.point);
  }
}

// ---- The examples -------------------------------------------------------

TEST(NumberText, Examples) {
  struct row {
    double v;
    const char* text;
  } rows[] = {
      {3, "3"},
      {2.5, "2.5"},
      {1.0 / 3, "0.333333"},
      {2.0 / 3, "0.666667"},
      {0.0001, "0.0001"},
      {0.00001, "1e-005"},
      {123456.7, "123457"},
      {1000000, "1000000"},
      {1234567, "1234570"},
      {10000000, "1e+007"},
      {12345678, "1.23457e+007"},
      {1e40, "1e+040"},
      {-0.5, "-0.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {100000.5, "100001"},  // a tie goes away from zero
      {-100000.5, "-100001"},
      {999999.7, "1000000"},  // the carry runs through the nines
      {9999995, "1e+007"},
      {9999994, "9999990"},
      {0.3, "0.3"},
      {1.0 / 65536, "1.52588e-005"},
      {0.000123456789, "0.000123457"},
      {1.5e-5, "1.5e-005"},
      {DBL_MAX, "1.79769e+308"},
      {-DBL_MAX, "-1.79769e+308"},
      {DBL_MIN, "2.22507e-308"},
      {DBL_TRUE_MIN, "4.94066e-324"},
      {1e100, "1e+100"},
      {1.25e-100, "1.25e-100"},
  };
  for (const auto& r : rows) EXPECT_EQ(number_text(r.v), r.text) << "value " << r.v;
}

TEST(NumberText, LongestTextFitsAndShortBufferOverflows) {
  EXPECT_EQ(number_text(-DBL_MAX).size(), 13u);
  bounded_text<5> small;
  EXPECT_FALSE(append_number_text(small, 12345678));
  EXPECT_TRUE(small.overflowed());
  EXPECT_EQ(small.view(), "1.234");
}

// ---- The property test --------------------------------------------------

void add_neighbours(std::vector<double>& out, double v, int steps) {
  if (!std::isfinite(v)) return;  // 9.999995e308 is beyond the doubles
  double lo = v, hi = v;
  out.push_back(v);
  for (int i = 0; i < steps; ++i) {
    lo = std::nextafter(lo, 0.0);
    hi = std::nextafter(hi, INFINITY);
    out.push_back(lo);
    if (std::isfinite(hi)) out.push_back(hi);
  }
}

std::vector<double> boundary_values() {
  std::vector<double> vs;
  char buf[64];
  for (int k = -324; k <= 308; ++k) {
    // Powers of ten, where the exponent changes, and the values that round
    // up to the next power (9.999995 * 10^k), each with its neighbours.
    std::snprintf(buf, sizeof buf, "1e%d", k);
    add_neighbours(vs, std::strtod(buf, nullptr), 3);
    std::snprintf(buf, sizeof buf, "9.999995e%d", k);
    add_neighbours(vs, std::strtod(buf, nullptr), 3);
    std::snprintf(buf, sizeof buf, "1.000005e%d", k);
    add_neighbours(vs, std::strtod(buf, nullptr), 2);
  }
  // Exact ties at the sixth digit (a seventh digit 5 and nothing after it),
  // in plain and in exponent form, and the doubles on either side.
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 400; ++i) {
    const double n = static_cast<double>(100000 + rng() % 900000);  // six digits
    add_neighbours(vs, n + 0.5, 1);                                 // ddddd d.5
    add_neighbours(vs, (n * 10 + 5) * std::pow(10.0, static_cast<double>(rng() % 9)), 1);
    add_neighbours(vs, std::ldexp(n * 10 + 5, -static_cast<int>(rng() % 5)), 1);
  }
  for (double t : {1.015625, 12.03125, 123.0625, 1234.125, 12345.25, 4503599627370495.0}) add_neighbours(vs, t, 2);
  // The ends of the range.
  for (double v : {DBL_TRUE_MIN, DBL_MIN, std::nextafter(DBL_MIN, 0.0), DBL_MAX, 1.0, double{FLT_MAX}, double{FLT_MIN},
                   double{FLT_TRUE_MIN}})
    add_neighbours(vs, v, 4);
  std::size_t n = vs.size();
  for (std::size_t i = 0; i < n; ++i) vs.push_back(-vs[i]);
  return vs;
}

TEST(NumberTextProperty, BoundaryValuesMatchReference) {
  int mismatches = 0;
  for (double v : boundary_values()) {
    std::string got = number_text(v), want = reference(v);
    if (got != want && ++mismatches <= 20)
      ADD_FAILURE() << "value " << std::hexfloat << v << ": got " << got << ", want " << want;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(NumberTextProperty, RandomValuesMatchReference) {
  std::mt19937_64 rng(20261222);
  int mismatches = 0;
  auto check = [&](double v) {
    if (!std::isfinite(v)) return;
    std::string got = number_text(v), want = reference(v);
    if (got != want && ++mismatches <= 20)
      ADD_FAILURE() << "value " << std::hexfloat << v << ": got " << got << ", want " << want;
  };
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    check(v);  // any double, uniform over the bit patterns
  }
  std::uniform_real_distribution<double> decades(-8.0, 10.0);
  for (int i = 0; i < 100000; ++i) check(std::pow(10.0, decades(rng)));  // where results usually lie
  for (int i = 0; i < 100000; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(rng());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    check(static_cast<double>(f));  // single-precision values, as operands come in
  }
  for (int i = 0; i < 50000; ++i) check(static_cast<double>(rng() % 100000000));  // whole numbers
  EXPECT_EQ(mismatches, 0);
}

// Whole numbers take a path of their own: every digit count, the seventh
// digit's rounding, and the edges of that path (2^63 and beyond go the
// general way).
TEST(NumberTextProperty, WholeNumbersMatchReference) {
  std::vector<double> vs;
  double ten = 1;
  for (int k = 0; k <= 22; ++k, ten *= 10)
    for (double d : {-6.0, -5.0, -1.0, 0.0, 1.0, 4.0, 5.0, 6.0}) vs.push_back(ten + d * (ten >= 1e7 ? ten / 1e7 : 1));
  for (int p = 0; p <= 66; ++p)
    for (double d : {-1.0, 0.0, 1.0}) vs.push_back(std::ldexp(1.0, p) + d);
  for (double v : {1234565.0, 9999995.0, 9999994.0, 12345650.0, 99999950.0, 4503599627370497.0, 9007199254740993.0})
    vs.push_back(v);
  std::mt19937_64 rng(20270103);
  for (int i = 0; i < 100000; ++i) vs.push_back(static_cast<double>(rng() >> (rng() % 64)));
  int mismatches = 0;
  for (double v : vs) {
    for (double w : {v, -v}) {
      if (w == 0) continue;
      std::string got = number_text(w), want = reference(w);
      if (got != want && ++mismatches <= 20)
        ADD_FAILURE() << "value " << std::hexfloat << w << ": got " << got << ", want " << want;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace morvik
