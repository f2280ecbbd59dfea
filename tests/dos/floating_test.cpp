// The DOS image's powl, fmodl and truncl against the library's on Linux,
// where long double is the x87's too. fmodl and truncl are exact: the same
// bits. powl is the x87's own way, not the library's: the same double (what
// the program keeps of a power) for a table of whole and fractional powers,
// results near the ends of the range and signs.
#include "doslayer/dos/runtime/floating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

bool same(long double a, long double b) {
  if (a != a && b != b) return true;
  return std::memcmp(&a, &b, 10) == 0;
}
bool same(double a, double b) {
  if (a != a && b != b) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(DosFloating, PowAsTheLibrary) {
  const long double cases[][2] = {
      {2, 10},           {10, 0.5L},  {2.5L, -3},     {1.0001L, 10000}, {7, 1.0L / 3},  {10, 22},    {10, 300},
      {3, 40},           {1.5L, 100}, {2, -1074},     {10, -5},         {0.5L, 0.5L},   {1e10L, 30}, {123.456L, 7.89L},
      {2, 1023.5L},      {10, 4932},  {10, -4950},    {0, 5},           {0, -1},        {0, 0},      {1, 1e30L},
      {-2, 3},           {-2, 4},     {-8, 1.0L / 3}, {1e-300L, 2},     {9.99L, 99.9L}, {2, 0.1L},   {0.999L, 1e6L},
      {1.000001L, 1e7L}, {12, 64},    {12, 65}};
  for (const auto& c : cases) {
    long double want = std::pow(c[0], c[1]);
    long double got = morvik::dos::x87_pow(c[0], c[1]);
    EXPECT_TRUE(same(static_cast<double>(got), static_cast<double>(want)))
        << "pow(" << static_cast<double>(c[0]) << ", " << static_cast<double>(c[1]) << "): " << static_cast<double>(got)
        << " against " << static_cast<double>(want);
  }
}

TEST(DosFloating, FmodAndTruncAsTheLibrary) {
  // Quotients past 2 to the 63rd (1e20f is what mod(1e20,3) reads), the ends
  // of the range, subnormals, signs and the cases without a remainder.
  const long double inf = __builtin_infl();
  const long double cases[][2] = {{10.5L, 3},
                                  {-10.5L, 3},
                                  {1e300L, 7},
                                  {5, 0.1L},
                                  {0.3L, 0.1L},
                                  {-0.0L, 1},
                                  {7, 7},
                                  {1, 1e-300L},
                                  {1e20f, 3},
                                  {1e20L, 3},
                                  {-1e20f, -3},
                                  {1.7976931348623157e308L, 3},
                                  {1e308L, 1e-308L},
                                  {1e4000L, 7},
                                  {1e-4940L, 3e-4950L},
                                  {4.9e-324L, 3},
                                  {1e-310L, 3e-320L},
                                  {-1e-310L, 3e-320L},
                                  {3e-320L, 1e-310L},
                                  {12345678.9L, 0.001L},
                                  {1, 0},
                                  {inf, 1},
                                  {1, inf},
                                  {-inf, -inf},
                                  {__builtin_nanl(""), 1},
                                  {1, __builtin_nanl("")},
                                  {0, 5},
                                  {9e18L, 9e18L}};
  for (const auto& c : cases) {
    EXPECT_TRUE(same(morvik::dos::x87_fmod(c[0], c[1]), std::fmod(c[0], c[1])))
        << "fmod(" << c[0] << ", " << c[1] << "): " << morvik::dos::x87_fmod(c[0], c[1]);
    EXPECT_TRUE(same(morvik::dos::x87_trunc(c[0] / c[1]), std::trunc(c[0] / c[1]))) << static_cast<double>(c[0]);
  }
}

}  // namespace
