#include <time.h>

#include <cerrno>

#include "doslayer/master.h"
#include "doslayer/timer.h"

namespace morvik {

namespace {

std::uint64_t host_now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

// One sleep to an absolute point of the monotonic clock. A signal whose
// handler returns interrupts it (EINTR); sleeping again to the same point
// sleeps exactly the time that remained.
void host_sleep_until(std::uint64_t deadline_ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadline_ns / 1000000000u);
  ts.tv_nsec = static_cast<long>(deadline_ns % 1000000000u);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

const dos_clock_hooks host_clock = {host_now_ns, host_sleep_until};
const dos_clock_hooks* clock_in_use = &host_clock;

}  // namespace

void dos_test_use_clock(const dos_clock_hooks* hooks) { clock_in_use = hooks != nullptr ? hooks : &host_clock; }

std::uint64_t dos_now_ns() { return clock_in_use->now_ns(); }

void dos_sleep_until(std::uint64_t deadline_ns) { clock_in_use->sleep_until_ns(deadline_ns); }

std::uint16_t DosSleep(std::uint32_t ms) {
  std::uint64_t wait = dos_tick_rounded_ms(ms);
  if (wait == 0) return 0;
  master_send();  // earlier stores reach the shell before the wait
  dos_sleep_until(dos_now_ns() + wait * 1000000u);
  return 0;
}

}  // namespace morvik
