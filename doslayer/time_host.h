// Inside the layer only: what the clock and the timer (clock.cpp and
// timer.cpp, the same on every host) ask of the host, each host folder's
// clock.cpp and timer.cpp.
#pragma once

#include <cstdint>

#include "doslayer/clock.h"

namespace morvik::host {

// The local time as the system keeps it (its time zone and daylight saving,
// where it has them).
clock_reading clock_local_now();
// Nanoseconds of a monotonic clock (one that no setting of the date moves).
std::uint64_t timer_now_ns();
// One wait, without spinning, until `deadline_ns` of that clock.
void timer_sleep_until(std::uint64_t deadline_ns);

}  // namespace morvik::host
