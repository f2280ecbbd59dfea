/*
 * Compares the draws and the seeds with known numbers.
 */
#include "core/random.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(Random, DrawsFollowTheLinearCongruentialFormula) {
  // From state 1 the first step gives 214013 + 2531011 = 2745024, and shifted right by 16 that is
  // 41.
  random_seed(1);
  const std::uint16_t want[] = {41, 18467, 6334, 26500, 19169};
  for (std::uint16_t w : want) EXPECT_EQ(random_draw(), w);
  // Any state: the value is bits 16 to 30 of state * 214013 + 2531011.
  random_seed(65531);
  // A second copy of the state advances in step with the generator, both wrapping at 32 bits.
  std::uint32_t state = 65531;
  for (int i = 0; i < 1000; ++i) {
    state = state * 214013u + 2531011u;
    ASSERT_EQ(random_draw(), (state >> 16) & 0x7FFF);
  }
}

TEST(Random, SeedIsTheTimeModulo37WithTheSignOfTheLow16Bits) {
  struct row {
    std::int64_t seconds;
    std::uint16_t seed;
  };
  // 65536 + 40 keeps only 40, and 40 % 37 is 3.
  const row rows[] = {
      {0, 0},          {36, 36}, {37, 0}, {65536 + 40, 3},  // only the low 16 bits count
      {0xFFFF, 65535},                                      // -1 % 37 = -1
      {0xFFFB, 65531},                                      // -5
      {0x8000, 65513},                                      // -32768 % 37 = -23
  };
  for (const row& r : rows) EXPECT_EQ(random_seed_for_time(r.seconds), r.seed) << r.seconds;
}

}  // namespace
}  // namespace morvik
