/*
 * Supplies the layer's clock and its waits through a replaceable pair of functions, by default the
 * performance counter and a waitable timer. DosSleep turns its rounded wait into a deadline on
 * that clock and waits for it through the same pair, so a substitute clock governs both.
 */
#include <windows.h>

#include "doslayer/master.h"
#include "doslayer/timer.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace morvik {

namespace {

std::uint64_t host_now_ns() {
  static LARGE_INTEGER frequency{};
  if (frequency.QuadPart == 0) ::QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  const std::uint64_t f = static_cast<std::uint64_t>(frequency.QuadPart);
  const std::uint64_t t = static_cast<std::uint64_t>(now.QuadPart);
  // Whole seconds and the remainder are scaled apart, since t * 1000000000 would overflow 64 bits.
  // With f = 10000000 and t = 25000000: 2 s plus 5000000 ticks gives 2500000000 ns.
  return t / f * 1000000000u + t % f * 1000000000u / f;
}

// One wait on a high-resolution timer (where the system has none, an
// ordinary one), no spinning.
void host_sleep_until(std::uint64_t deadline_ns) {
  std::uint64_t now = host_now_ns();
  if (deadline_ns <= now) return;
  HANDLE timer = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  if (timer == nullptr) timer = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  LARGE_INTEGER due{};
  // Rounded up so the wait isn't cut short: 150 ns left becomes 2 units, passed as -2.
  due.QuadPart = -static_cast<LONGLONG>((deadline_ns - now + 99) / 100);  // relative, in 100 ns
  if (timer != nullptr && ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    ::WaitForSingleObject(timer, INFINITE);
  } else {
    ::Sleep(static_cast<DWORD>((deadline_ns - now + 999999) / 1000000));
  }
  if (timer != nullptr) ::CloseHandle(timer);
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
  master_send();
  // Read after master_send returns, so time spent there doesn't shorten the wait.
  dos_sleep_until(dos_now_ns() + wait * 1000000u);
  return 0;
}

}  // namespace morvik
