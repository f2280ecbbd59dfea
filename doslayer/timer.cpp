/*
 * Reads the clock and sleeps through one replaceable pair of functions, so DosSleep waits on
 * whichever clock is in use.
 */
#include "doslayer/timer.h"

#include "doslayer/master.h"
#include "doslayer/time_host.h"

namespace morvik {

namespace {
const clock_calls host_clock = {host::timer_now_ns, host::timer_sleep_until};
const clock_calls* clock_in_use = &host_clock;
}  // namespace

void dos_test_use_clock(const clock_calls* calls) { clock_in_use = calls != nullptr ? calls : &host_clock; }

std::uint64_t dos_now_ns() { return clock_in_use->now_ns(); }

void dos_sleep_until(std::uint64_t deadline_ns) { clock_in_use->sleep_until_ns(deadline_ns); }

std::uint16_t DosSleep(std::uint32_t ms) {
  std::uint64_t wait = dos_tick_rounded_ms(ms);
  if (wait == 0) return 0;
  master_send();  // earlier stores reach the shell before the wait
  // The clock is read after master_send(), so the time that takes is not part of the wait. 60 ms
  // round up to 110, or 110000000 ns.
  dos_sleep_until(dos_now_ns() + wait * 1000000u);
  return 0;
}

}  // namespace morvik
