// Inside the layer only: what the clock and the timer (clock.cpp and
// timer.cpp, the same on every host) ask of the host.
#pragma once

#include <cstdint>

#include "doslayer/clock.h"

namespace morvik::host_time {

// The local time as the system keeps it (its time zone and daylight saving).
clock_reading local_now();
// Nanoseconds of a monotonic clock.
std::uint64_t now_ns();
// One wait, without spinning, until `deadline_ns` of that clock.
void sleep_until(std::uint64_t deadline_ns);

}  // namespace morvik::host_time
