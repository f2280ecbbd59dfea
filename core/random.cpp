/*
 * Keeps one generator state that seeding replaces and each draw advances, and derives a seed from
 * a time.
 */
#include "core/random.h"

namespace morvik {

namespace {
std::uint32_t random_state = 1;
}

void random_seed(std::uint16_t seed) { random_state = seed; }

std::uint16_t random_draw() {
  random_state = random_state * 214013u + 2531011u;
  return static_cast<std::uint16_t>((random_state >> 16) & 0x7FFFu);
}

std::uint16_t random_seed_for_time(std::int64_t seconds) {
  // 0xFFFB becomes -5 here, and -5 % 37 stays -5.
  auto t = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(seconds) & 0xFFFFu));
  auto r = static_cast<std::int16_t>(t % 37);
  return static_cast<std::uint16_t>(r);
}

}  // namespace morvik
