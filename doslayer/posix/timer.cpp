#include <time.h>

#include <cerrno>

#include "doslayer/time_host.h"

namespace morvik::host {

std::uint64_t timer_now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

// One sleep to an absolute point of the monotonic clock. A signal whose
// handler returns interrupts it (EINTR); sleeping again to the same point
// sleeps exactly the time that remained.
void timer_sleep_until(std::uint64_t deadline_ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadline_ns / 1000000000u);
  ts.tv_nsec = static_cast<long>(deadline_ns % 1000000000u);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace morvik::host
