// Waiting, in DOS timer ticks, on the host's monotonic clock.
//
// DOS times every wait in ticks of the BIOS timer (55 ms, about 18.2 a
// second) and rounds each duration up to whole ticks. The host sleeps for
// exactly that rounded duration on its monotonic clock (one that no setting
// of the date moves): no polling, no processor time, and a wait across
// midnight is nothing special.
#pragma once

#include <cstdint>

namespace morvik {

inline constexpr std::uint32_t dos_tick_ms = 55;

// `ms` rounded up to whole ticks, in milliseconds (0 stays 0).
constexpr std::uint64_t dos_tick_rounded_ms(std::uint32_t ms) {
  return (static_cast<std::uint64_t>(ms) + dos_tick_ms - 1) / dos_tick_ms * dos_tick_ms;
}

// Returns 0 after `ms` milliseconds, rounded up to whole ticks, have passed.
std::uint16_t DosSleep(std::uint32_t ms);

// Sleeps until the monotonic clock reaches `deadline_ns` (see dos_now_ns).
void dos_sleep_until(std::uint64_t deadline_ns);
// The monotonic clock in nanoseconds.
std::uint64_t dos_now_ns();

// Test seam: a monotonic clock of the test's own (a fake whose sleep only
// moves its time on); nullptr puts the host's clock back.
struct clock_calls {
  std::uint64_t (*now_ns)();
  void (*sleep_until_ns)(std::uint64_t deadline_ns);
};
void dos_test_use_clock(const clock_calls* hooks);

}  // namespace morvik
