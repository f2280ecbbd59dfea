// The PC's clock, speaker and rest between two readings of the clock, as the
// DOS host drives them: plain rules over the machine's calls, which the host
// gives (timer.cpp) and a test fakes.
//
// The clock is the BIOS tick count at 0040:006C, which the timer interrupt
// raises about 18.2 times a second and sets back to 0 at midnight (a day has
// 1800B0h ticks); a tick is taken as 55 ms, the length every wait is rounded
// up to, so a wait of n ticks ends when the count has moved on by n (the
// first tick of a wait may be partial). A count lower than the one before
// means a midnight has passed.
//
// A wait polls: each pass asks DOS for the keyboard's status (which lets
// DOS take a pending Ctrl-C or Ctrl-Break, never a key), reads the count and,
// while the count is short of the target, rests until the next interrupt.
// The rest gives the time slice to a multitasker when one answers the
// release call, and halts the processor otherwise.
#pragma once

#include <cstdint>

namespace morvik::dos {

struct machine_calls {
  // The tick count, read with interrupts off; they stay off until
  // interrupts_on, halt or any other call.
  std::uint32_t (*ticks)();
  void (*interrupts_on)();
  // INT 21h 0Bh: DOS's keyboard status, its answer unused.
  void (*check_break)();
  // INT 2Fh 1680h: true when a multitasker answered (AL = 0).
  bool (*release)();
  // Interrupts on and the processor halted until the next one.
  void (*halt)();
  std::uint8_t (*in)(std::uint16_t port);
  void (*out)(std::uint16_t port, std::uint8_t value);
};

inline constexpr std::uint32_t ticks_per_day = 0x1800B0;
inline constexpr std::uint64_t ns_per_tick = 55000000;

// What the clock and the rest have learnt so far in a run.
struct pc_state {
  std::uint32_t last_ticks = 0;
  std::uint64_t days = 0;
  std::uint8_t release = 0;  // 0 not asked yet, 1 a multitasker answers, 2 none does
};

// The time the count stands for, in ns: the days seen pass, then the ticks.
std::uint64_t pc_clock_ns(pc_state& s, const machine_calls& m);
// Waits, pass after pass, until the clock reaches `deadline_ns`.
void pc_wait_until(pc_state& s, const machine_calls& m, std::uint64_t deadline_ns);
// One rest: the release call while a multitasker answers it; once nothing
// answers, a halt, without asking again.
void pc_rest(pc_state& s, const machine_calls& m);

// The speaker: timer channel 2 in square-wave mode at 1,190,000 / hz (port
// 43h B6h, the divisor's low and high bytes to port 42h), then port 61h's
// bits 0 (the channel's gate) and 1 (the speaker) set; silenced by clearing
// those two bits, the others of port 61h kept.
void pc_speaker_on(const machine_calls& m, std::uint16_t hz);
void pc_speaker_off(const machine_calls& m);

// The machine's own calls and state (timer.cpp), and its one rest step, for
// every wait of the DOS host (a delay, a tone, the keyboard's time-out).
const machine_calls& machine();
void dos_idle();

}  // namespace morvik::dos
