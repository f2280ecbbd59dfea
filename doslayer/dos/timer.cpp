// The monotonic clock on DOS: the BIOS tick count at 0040:006C, read from
// memory (INT 1Ah 00h would clear the midnight flag that DOS needs to move
// its date on), and waits that poll it as pc.h says. The hardware
// interrupts reach their real-mode handlers while the image runs, so the
// count moves during a halt in protected mode, and the interrupt that ends
// the halt is the one that raised it.
#include "doslayer/dos/pc.h"
#include "doslayer/dos/realmode.h"
#include "doslayer/time_host.h"

namespace morvik::dos {

namespace {

constexpr std::uint32_t tick_count_at = 0x46C;

std::uint32_t read_ticks() {
  asm volatile("cli" ::: "memory");
  return *reinterpret_cast<volatile std::uint32_t*>(low(tick_count_at));
}
void interrupts_on() { asm volatile("sti" ::: "memory"); }

void check_break() {
  rm_regs r{};
  r.eax = 0x0B00;
  rm_int(0x21, r);
}

bool release() {
  rm_regs r{};
  r.eax = 0x1680;
  rm_int(0x2F, r);
  return (r.eax & 0xFF) == 0;
}

// STI lets the next instruction run before an interrupt is taken: HLT is
// reached with none taken since the count was read.
void halt() { asm volatile("sti\n\thlt" ::: "memory"); }

std::uint8_t in(std::uint16_t port) {
  std::uint8_t v;
  asm volatile("inb %1, %0" : "=a"(v) : "Nd"(port));
  return v;
}
void out(std::uint16_t port, std::uint8_t value) { asm volatile("outb %0, %1" ::"a"(value), "Nd"(port)); }

const machine_calls the_machine = {read_ticks, interrupts_on, check_break, release, halt, in, out};
pc_state state;

}  // namespace

const machine_calls& machine() { return the_machine; }

void dos_idle() { pc_rest(state, the_machine); }

}  // namespace morvik::dos

namespace morvik::host {

std::uint64_t timer_now_ns() {
  const std::uint64_t ns = dos::pc_clock_ns(dos::state, dos::the_machine);
  dos::interrupts_on();
  return ns;
}

void timer_sleep_until(std::uint64_t deadline_ns) { dos::pc_wait_until(dos::state, dos::the_machine, deadline_ns); }

}  // namespace morvik::host
