// The monotonic clock on DOS: the BIOS tick count at 0040:006C, read from
// memory. (INT 1Ah 00h would clear the midnight flag that DOS needs to move
// its date on.) The count starts again at 0 at midnight; a count lower than
// the last one read means that a day has passed. A wait polls the clock
// through a real-mode call, so that the timer's interrupts are served while
// it waits, and gives the rest of the time slice to a multitasker that asks
// for it (INT 2Fh 1680h; plain DOS answers nothing).
#include "doslayer/dos/realmode.h"
#include "doslayer/time_host.h"

namespace morvik::host {

namespace {

constexpr std::uint32_t tick_count_at = 0x46C;
constexpr std::uint32_t ticks_per_day = 0x1800B0;
// 65536 / 1,193,182 s, in nanoseconds.
constexpr std::uint64_t ns_per_tick = 54925439;

std::uint32_t last_ticks = 0;
std::uint64_t days = 0;

void idle() {
  dos::rm_regs r{};
  r.eax = 0x1680;
  dos::rm_int(0x2F, r);
}

}  // namespace

std::uint64_t timer_now_ns() {
  const std::uint32_t ticks = *reinterpret_cast<volatile std::uint32_t*>(dos::low(tick_count_at));
  if (ticks < last_ticks) ++days;
  last_ticks = ticks;
  return (days * ticks_per_day + ticks) * ns_per_tick;
}

void timer_sleep_until(std::uint64_t deadline_ns) {
  while (timer_now_ns() < deadline_ns) idle();
}

}  // namespace morvik::host
