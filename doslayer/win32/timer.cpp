/*
 * Supplies a nanosecond clock from the performance counter and a sleep that ends at a deadline on
 * that same clock, so deadlines must be reckoned from timer_now_ns.
 */
#include <windows.h>

#include "doslayer/time_host.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace morvik::host {

std::uint64_t timer_now_ns() {
  static LARGE_INTEGER frequency{};
  if (frequency.QuadPart == 0) ::QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  const std::uint64_t f = static_cast<std::uint64_t>(frequency.QuadPart);
  const std::uint64_t t = static_cast<std::uint64_t>(now.QuadPart);
  // Seconds and remainder are scaled apart, because t * 1000000000 would overflow 64 bits after
  // about half an hour at 10 MHz. There, 25000000 counts give 2 s plus 500000000 ns.
  return t / f * 1000000000u + t % f * 1000000000u / f;
}

// One wait on a high-resolution timer (where the system has none, an
// ordinary one), no spinning.
void timer_sleep_until(std::uint64_t deadline_ns) {
  std::uint64_t now = timer_now_ns();
  if (deadline_ns <= now) return;
  HANDLE timer = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  if (timer == nullptr) timer = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  LARGE_INTEGER due{};
  // Rounded up so the wait is not cut short: 150 ns left becomes (150 + 99) / 100 = 2 units.
  due.QuadPart = -static_cast<LONGLONG>((deadline_ns - now + 99) / 100);  // relative, in 100 ns
  if (timer != nullptr && ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    ::WaitForSingleObject(timer, INFINITE);
  } else {
    ::Sleep(static_cast<DWORD>((deadline_ns - now + 999999) / 1000000));
  }
  if (timer != nullptr) ::CloseHandle(timer);
}

}  // namespace morvik::host
