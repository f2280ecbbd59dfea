// The random generator behind `rand`: a 32-bit state that each draw replaces
// by state * 214013 + 2531011; the value drawn is bits 16 to 30 of the new
// state (0 to 32767). Seeded once at start-up.
#pragma once

#include <cstdint>

namespace morvik {

void random_seed(std::uint16_t seed);
std::uint16_t random_draw();

// The start-up seed for a calendar time: its low 16 bits read as a signed
// number, taken modulo 37 with the sign of the dividend (-36 to 36), then
// passed on as an unsigned 16-bit value (-5 becomes 65531).
std::uint16_t random_seed_for_time(std::int64_t seconds);

}  // namespace morvik
