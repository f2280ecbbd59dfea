#include "doslayer/dos/pc.h"

namespace morvik::dos {

namespace {

enum : std::uint8_t { not_asked, answered, unanswered };

constexpr std::uint16_t pit_mode = 0x43, pit_channel2 = 0x42, speaker_gate = 0x61;
constexpr std::uint8_t channel2_square_wave = 0xB6;  // channel 2, low then high byte, mode 3, binary
constexpr std::uint8_t gate_and_speaker = 0x03;
constexpr std::uint32_t pit_hz = 1190000;

}  // namespace

std::uint64_t pc_clock_ns(pc_state& s, const machine_calls& m) {
  const std::uint32_t ticks = m.ticks();
  if (ticks < s.last_ticks) ++s.days;
  s.last_ticks = ticks;
  return (s.days * ticks_per_day + ticks) * ns_per_tick;
}

// A release call turns interrupts on: when nothing answers it, this rest
// ends there, and the next pass reads the clock again before it halts.
void pc_rest(pc_state& s, const machine_calls& m) {
  if (s.release == unanswered) {
    m.halt();
    return;
  }
  s.release = m.release() ? answered : unanswered;
}

// The count is read with interrupts off and they stay off into the rest:
// a tick that comes after the reading ends the halt instead of being slept
// through.
void pc_wait_until(pc_state& s, const machine_calls& m, std::uint64_t deadline_ns) {
  for (;;) {
    m.check_break();
    if (pc_clock_ns(s, m) >= deadline_ns) break;
    pc_rest(s, m);
  }
  m.interrupts_on();
}

void pc_speaker_on(const machine_calls& m, std::uint16_t hz) {
  const std::uint32_t divisor = pit_hz / hz;
  m.out(pit_mode, channel2_square_wave);
  m.out(pit_channel2, static_cast<std::uint8_t>(divisor & 0xFF));
  m.out(pit_channel2, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
  m.out(speaker_gate, static_cast<std::uint8_t>(m.in(speaker_gate) | gate_and_speaker));
}

void pc_speaker_off(const machine_calls& m) {
  m.out(speaker_gate, static_cast<std::uint8_t>(m.in(speaker_gate) & ~gate_and_speaker));
}

}  // namespace morvik::dos
