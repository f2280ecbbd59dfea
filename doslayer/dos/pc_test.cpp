// The DOS host's clock, rest and speaker over a fake PC: a BIOS tick count
// that the timer's interrupt raises once for each halt (and wraps to 0 at
// midnight), a multitasker that answers the release call or not, and ports
// that write down what they are given. The delays and tones go through the
// layer's own DosSleep and DosBeep, timed by this clock.
#include "doslayer/dos/pc.h"

#include <gtest/gtest.h>

#include <string>

#include "doslayer/sound.h"
#include "doslayer/timer.h"

namespace morvik::dos {
namespace {

struct fake_pc {
  std::uint32_t ticks = 0;
  bool interrupts = true;
  bool multitasker = false;  // answers the release call
  int halts_with_interrupts_on = 0;
  int checks = 0;
  std::uint8_t port61 = 0x30;
  std::string rests;  // release and halt, in order
  std::string ports;  // each write: the tick, the value, the port
};
fake_pc pc;

void tick() {
  if (++pc.ticks == ticks_per_day) pc.ticks = 0;
}

std::uint32_t fake_ticks() {
  pc.interrupts = false;
  return pc.ticks;
}
void fake_interrupts_on() { pc.interrupts = true; }
void fake_check_break() {
  pc.interrupts = true;
  ++pc.checks;
}
bool fake_release() {
  pc.interrupts = true;
  pc.rests += "release ";
  if (pc.multitasker) tick();  // the time slice comes back a tick later
  return pc.multitasker;
}
void fake_halt() {
  if (pc.interrupts) ++pc.halts_with_interrupts_on;
  pc.interrupts = true;
  pc.rests += "halt ";
  tick();
}
std::uint8_t fake_in(std::uint16_t port) { return port == 0x61 ? pc.port61 : 0xFF; }
void fake_out(std::uint16_t port, std::uint8_t v) {
  if (port == 0x61) pc.port61 = v;
  char s[32];
  std::snprintf(s, sizeof s, "%u:%02X>%X ", static_cast<unsigned>(pc.ticks), v, port);
  pc.ports += s;
}
const machine_calls fake = {fake_ticks, fake_interrupts_on, fake_check_break, fake_release, fake_halt, fake_in, fake_out};

// The layer's clock is this PC's.
pc_state state;
std::uint64_t now_ns() {
  const std::uint64_t ns = pc_clock_ns(state, fake);
  fake_interrupts_on();
  return ns;
}
void sleep_until(std::uint64_t deadline) { pc_wait_until(state, fake, deadline); }
const clock_calls pc_clock = {now_ns, sleep_until};

class PcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc = fake_pc{};
    state = pc_state{};
    dos_test_use_clock(&pc_clock);
  }
  void TearDown() override { dos_test_use_clock(nullptr); }
  // The clock read once at `at`, as a run's first reading would.
  void start_at(std::uint32_t at) {
    pc.ticks = at;
    now_ns();
  }
};

TEST_F(PcTest, RestReleasesWhileAMultitaskerAnswersAndHaltsOtherwise) {
  struct row {
    bool multitasker;
    const char* three_rests;
  };
  const row rows[] = {
      {true, "release release release "}, {false, "release halt halt "},  // asked once only
  };
  for (const row& r : rows) {
    SetUp();
    pc.multitasker = r.multitasker;
    for (int i = 0; i < 3; ++i) pc_rest(state, fake);
    EXPECT_EQ(pc.rests, r.three_rests) << r.multitasker;
  }
}

TEST_F(PcTest, DelaysLastTheirTicksAcrossMidnightToo) {
  struct row {
    std::uint32_t start;
    std::uint32_t ms;
    std::uint32_t ends_at;
  };
  const row rows[] = {
      {100, 0, 100},  // at once
      {100, 1, 101},  // one tick, the first partial
      {100, 55, 101},
      {100, 56, 102},                     // rounded up to whole ticks
      {100, 1000, 119},                   // delay(1): 19 ticks
      {ticks_per_day - 5, 1000, 14},      // the target wraps; the count falls first
      {ticks_per_day - 1, 55, 0},         // to midnight exactly
      {ticks_per_day - 19, 1000, 0},      // the same, one second long
      {0x10000 - 3, 1000, 0x10000 + 16},  // through the count's high word
  };
  for (const row& r : rows) {
    SetUp();
    start_at(r.start);
    EXPECT_EQ(DosSleep(r.ms), 0);
    EXPECT_EQ(pc.ticks, r.ends_at) << r.start << " " << r.ms;
    const std::uint32_t waited = (r.ends_at + ticks_per_day - r.start) % ticks_per_day;
    // A keyboard status call a pass: one a tick, one that ends the wait, and
    // one after the release call that the run's first rest makes.
    EXPECT_EQ(pc.checks, r.ms == 0 ? 0 : static_cast<int>(waited) + 2) << r.start << " " << r.ms;
    EXPECT_EQ(pc.halts_with_interrupts_on, 0) << "a tick between the reading and the halt is slept through";
    EXPECT_TRUE(pc.interrupts);
  }
}

// The speaker's sink as the DOS host has it, over the fake ports.
void tone(std::uint16_t hz, std::uint16_t) { pc_speaker_on(fake, hz); }
void quiet() { pc_speaker_off(fake); }
void nothing() {}
void no_rest(std::uint32_t) {}
const sound_sink speaker = {nothing, tone, no_rest, quiet};

TEST_F(PcTest, ATuneProgramsTheTimerAndGatesTheSpeakerForItsTicks) {
  dos_test_use_sound_sink(&speaker);
  start_at(500);
  DosBeep(440, 100);    // 2 ticks; 1,190,000 / 440 = 2704 = A90h
  dos_sound_rest(200);  // 4 ticks
  DosBeep(262, 55);     // 1 tick; 4541 = 11BDh
  DosBeep(20, 100);     // out of range: nothing, no time
  DosBeep(32767, 1);    // 1 tick; 36 = 24h
  EXPECT_EQ(pc.ports,
            "500:B6>43 500:90>42 500:0A>42 500:33>61 502:30>61 "
            "506:B6>43 506:BD>42 506:11>42 506:33>61 507:30>61 "
            "507:B6>43 507:24>42 507:00>42 507:33>61 508:30>61 ");
  EXPECT_EQ(pc.port61, 0x30);  // the other bits as they were
  dos_test_use_sound_sink(nullptr);
}

}  // namespace
}  // namespace morvik::dos
