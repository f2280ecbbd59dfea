// The Windows host's speaker: Beep, for the tone's length in whole ticks.
// Windows's Beep blocks for that long and Wine's returns at once; DosBeep
// waits to the tone's deadline either way (sound.cpp). Beep's sound ends
// with the process, so a break during a tone needs no guard.
#include <windows.h>

#include "doslayer/sound_host.h"
#include "doslayer/timer.h"

namespace morvik::host {

namespace {

void beep_start() {}
void beep_tone(std::uint16_t hz, std::uint16_t ms) { ::Beep(hz, static_cast<DWORD>(dos_tick_rounded_ms(ms))); }
void beep_rest(std::uint32_t) {}
void beep_quiet() {}

}  // namespace

const bool sound_choice = true;

const sound_sink sound_speaker = {beep_start, beep_tone, beep_rest, beep_quiet};

void sound_speaker_close() {}

void sound_guard_on() {}
void sound_guard_off() {}

}  // namespace morvik::host
