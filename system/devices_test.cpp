/*
 * Runs color, delay and sound through the evaluator and checks what each sends out: an escape
 * sequence, a waiting time or a series of notes. Time comes from a fake clock that is restarted
 * before each timed call. For sound, a recording sink takes the place of the sound output and
 * appends each note to a shared list, which has to be emptied before every call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/test_support.h"
#include "doslayer/sound.h"
#include "doslayer/test_clock.h"
#include "system/system.h"

namespace morvik {
namespace {

using testing::evaluate;
using testing::fake_clock;
using testing::set_setting;

// 31 is 0x1F: bit 3 gives bright, the low three bits foreground 7, bits 4 to 6 background 1, hence
// "1;37;41". 135 adds bit 7, which inserts "5;" for blinking. 256 fails because its low byte is 0.
TEST(Color, WritesTheAttributeAsAnAnsiSequence) {
  // A success writes the sequence on the standard error stream.
  const testing::call_case rows[] = {
      {"color(7)", "", "\x1b[0;37;40m"},
      {"color()", "", "\x1b[0;37;40m"},
      {"color(x)", "", "\x1b[0;37;40m"},
      {"color(31)", "", "\x1b[1;37;41m"},
      {"color(135)", "", "\x1b[0;5;37;40m"},
      {"color(263)", "", "\x1b[0;37;40m"},  // only the low byte counts
      {"color(1)", "", "\x1b[0;31;40m"},
      {"color(8)", "", "\x1b[1;30;40m"},
      {"color(112)", "", "\x1b[0;30;47m"},
      {"color(255)", "", "\x1b[1;5;37;47m"},
      {"color(128)", "", "\x1b[0;5;30;40m"},
      {"color(65543)", "", "\x1b[0;37;40m"},  // 16 bits: 7
      testing::fails("color(0)", "color(0): invalid arguments\n"),
      testing::fails("color(256)", "color(256): invalid arguments\n"),
      testing::fails("color(512)", "color(512): invalid arguments\n"),
  };
  testing::check_calls(rows);
}

TEST(Delay, WaitsWholeTicksOfTheSeconds) {
  struct row {
    const char* call;
    std::uint64_t ms;
  };
  // The times are multiples of 55 ms, rounded up: 1000 ms takes 19 ticks, 1045 ms. A missing or
  // unreadable count means one second, but an explicit 0 does not wait.
  const row rows[] = {
      {"delay(0)", 0},         {"delay()", 1045},          {"delay(1)", 1045},  {"delay(x)", 1045},
      {"delay(2)", 2035},      {"delay(65535)", 65535030}, {"delay(65536)", 0},  // 16-bit count
      {"delay(-1)", 65535030},
  };
  fake_clock clock;
  for (const row& r : rows) {
    clock.restart();
    testing::outcome o = evaluate(r.call);
    EXPECT_EQ(o.status, 0) << r.call;
    EXPECT_EQ(o.result, "") << r.call;
    EXPECT_EQ(clock.elapsed_ms(), r.ms) << r.call;
  }
}

// The notes a tune plays: "hz/ms" for a tone, "0/ms" for a rest.
std::vector<std::string> notes;
void rec_start() {}
void rec_tone(std::uint16_t hz, std::uint16_t ms) { notes.push_back(std::to_string(hz) + "/" + std::to_string(ms)); }
void rec_rest(std::uint32_t ms) { notes.push_back("0/" + std::to_string(ms)); }
void rec_off() {}
// Only tones and rests are recorded; starting and switching off leave no trace in the list.
const sound_sink recorder = {rec_start, rec_tone, rec_rest, rec_off};

TEST(Sound, WalksTheTune) {
  struct row {
    const char* call;
    std::vector<std::string> notes;
    std::uint64_t ms;  // how long it takes, in whole ticks
  };
  // Each note is rounded up to ticks by itself, so two notes of 50 ms take 110 ms. Behind the last
  // note every comma adds a unit: "440,," lasts 1 + 2 units, 300 ms.
  const row rows[] = {
      {"sound(100,440)", {"440/100"}, 110},
      {"sound(,440)", {"440/100"}, 110},
      {"sound(200)", {"0/200"}, 220},
      {"sound()", {"0/100"}, 110},
      {"sound(0)", {"0/100"}, 110},
      {"sound(x)", {"0/100"}, 110},
      {"sound(x,440)", {"0/100"}, 110},  // the tune is not read
      {"sound(100,440,262)", {"440/100", "262/100"}, 220},
      {"sound(100,440,,)", {"440/300"}, 330},
      {"sound(100,440,)", {"440/200"}, 220},
      {"sound(100,,440)", {"0/100", "440/100"}, 220},
      {"sound(100,440,,262,0,330)", {"440/200", "262/100", "0/100", "330/100"}, 550},
      {"sound(100,,)", {"0/200"}, 220},
      {"sound(100,0)", {"0/100"}, 110},
      {"sound(100,4 4 0)", {"440/100"}, 110},
      {"sound(100,440, 262)", {"440/100", "262/100"}, 220},
      {"sound(100,a440b,-262)", {"440/100", "262/100"}, 220},
      {"sound(100,440;262)", {}, 0},  // one number, 440262, wraps to 47046: out of range
      {"sound(50,440,262)", {"440/50", "262/50"}, 110},
      // out of range: no sound and no pause
      {"sound(100,20)", {}, 0},
      {"sound(100,40000)", {}, 0},
      {"sound(100,36,37,32767,32768)", {"37/100", "32767/100"}, 220},
      {"sound(100,20,,,440)", {"440/100"}, 110},
      // 16-bit arithmetic
      {"sound(100,65976)", {"440/100"}, 110},  // the number wraps to 440
      {"sound(65636,440)", {"440/100"}, 110},  // the unit wraps to 100
      {"sound(-1,440)", {"440/65535"}, 65560},
      {"sound(32768,440,)", {}, 0},  // 2 x 32768 wraps to 0 ms
      {"sound(65535,440,)", {"440/65534"}, 65560},
      {"sound(65535,0,)", {"0/131070"}, 131120},  // rests take 32 bits
  };
  dos_test_use_sound_sink(&recorder);
  fake_clock clock;
  for (const row& r : rows) {
    notes.clear();
    clock.restart();
    testing::outcome o = evaluate(r.call);
    EXPECT_EQ(o.status, 0) << r.call;
    EXPECT_EQ(o.result, "") << r.call;
    EXPECT_EQ(o.err, "") << r.call;
    EXPECT_EQ(notes, r.notes) << r.call;
    EXPECT_EQ(clock.elapsed_ms(), r.ms) << r.call;
  }
  // The checks above do not stop the test, so this line is reached after a mismatch too and the
  // recorder does not stay installed.
  dos_test_use_sound_sink(nullptr);
}

}  // namespace
}  // namespace morvik
