// What every host's sound has in common: the choice of sink, the silent
// sink, and DosBeep's timing by the program's own clock. A host gives only
// its speaker and the guard that silences it when a break ends the program
// during a tone (sound_host.h).
#include "doslayer/sound.h"

#include <atomic>
#include <string_view>

#include "doslayer/master.h"
#include "doslayer/process.h"
#include "doslayer/sound_host.h"
#include "doslayer/timer.h"
#include "doslayer/wav.h"

namespace morvik {

namespace {

void none_start() {}
void none_tone(std::uint16_t, std::uint16_t) {}
void none_rest(std::uint32_t) {}
void none_quiet() {}
const sound_sink none_sink = {none_start, none_tone, none_rest, none_quiet};

// Read by speaker_off, which a signal handler may call.
std::atomic<const sound_sink*> sink_in_use{nullptr};
const sound_sink* sink_of_test = nullptr;

// The sink that MORVIK_SOUND names, chosen at the first use in a run.
const sound_sink* sink() {
  const sound_sink* s = sink_in_use.load();
  if (s != nullptr) return s;
  if (sink_of_test != nullptr) {
    s = sink_of_test;
  } else if (!host::sound_choice) {
    s = &host::sound_speaker;
  } else {
    const char* v = dos_getenv("MORVIK_SOUND");
    std::string_view setting = v != nullptr ? v : "";
    if (setting == "none") {
      s = &none_sink;
    } else if (setting.substr(0, 4) == "wav:") {
      wav_use_file(setting.substr(4));
      s = &wav_sink;
    } else {
      s = &host::sound_speaker;
    }
  }
  sink_in_use.store(s);
  return s;
}

}  // namespace

void dos_test_use_sound_sink(const sound_sink* s) {
  sink_of_test = s;
  sink_in_use.store(nullptr);
  wav_close();
  host::sound_speaker_close();
}

void speaker_off() {
  const sound_sink* s = sink_in_use.load();
  if (s != nullptr) s->off();
}

std::string_view dos_sound_start() {
  const sound_sink* s = sink();
  s->start();
  return s == &wav_sink ? wav_failure() : std::string_view();
}

void dos_sound_rest(std::uint32_t ms) {
  sink()->rest(ms);
  DosSleep(ms);
}

// The tone ends at a deadline of the program's clock, taken before the tone
// starts: a sink that sounds the tone and returns at once is waited for, one
// that blocks for the tone's length has already reached the deadline and is
// not waited for again.
std::uint16_t DosBeep(std::uint16_t hz, std::uint16_t ms) {
  if (hz < 37 || hz > 32767) return dos_error_invalid_frequency;
  if (ms == 0) return 0;
  master_send();  // a tone is a wait: earlier stores reach the shell, the block is let go
  const sound_sink* s = sink();
  std::uint64_t until = dos_now_ns() + dos_tick_rounded_ms(ms) * 1000000u;
  host::sound_guard_on();
  s->tone(hz, ms);
  dos_sleep_until(until);
  speaker_off();
  host::sound_guard_off();
  return 0;
}

}  // namespace morvik
