// The speaker: DosBeep sounds a tone for a time, speaker_off silences it.
//
// Where the tones go is chosen once per run by MORVIK_SOUND:
//   speaker (the default, and any value not listed here): the PC speaker,
//       as the host reaches it (each host folder's sound.cpp says how),
//       silent where it cannot;
//   wav:FILE  a PCM WAV recording (44100 Hz, 16-bit, mono): a square wave at
//       each tone's frequency and silence for each rest of a tune, for as
//       long as the speaker would sound (whole 55 ms ticks). FILE is a host
//       path; it is made afresh by the first tune of a run and holds every
//       tune of that run, its header kept valid after each note;
//   none      silent.
// On DOS the setting is not read: the tones go to the PC speaker.
// A tone or a rest takes its time in every case (see doslayer/timer.h), by
// the program's own clock: a speaker that returns at once is waited for, one
// that blocks for the tone is not waited for twice.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvik {

// DOS's answer to a frequency the speaker cannot sound.
inline constexpr std::uint16_t dos_error_invalid_frequency = 395;

// Sounds `hz` for `ms` milliseconds, rounded up to whole ticks, and returns
// 0; a duration of 0 sounds nothing. A frequency below 37 or above 32767 Hz
// returns 395 at once, without sound and without waiting. Should Ctrl-C or
// a termination request end the program while the tone sounds, the speaker
// is switched off first (where a tone would outlast the program, the host
// silences it on the way out).
std::uint16_t DosBeep(std::uint16_t hz, std::uint16_t ms);

// Silences the speaker (safe inside a signal handler).
void speaker_off();

// A tune begins (sound() is called): the sink gets ready. Empty, or why no
// tune can be played (MORVIK_SOUND=wav:FILE names a file that cannot be
// made: "can't write the sound file FILE: REASON"), for every tune of the run.
std::string_view dos_sound_start();

// A rest of a tune: `ms` of silence, through DosSleep.
void dos_sound_rest(std::uint32_t ms);

// Where the tones go. `ms` is the duration as DosBeep or the rest was given
// it; the speaker sounds it rounded up to whole ticks.
struct sound_sink {
  void (*start)();
  void (*tone)(std::uint16_t hz, std::uint16_t ms);  // the tone starts
  void (*rest)(std::uint32_t ms);
  void (*off)();  // the tone stops; must be safe inside a signal handler
};

// Test seam. A sink of the test's own (a recorder), or nullptr to go back
// to the one MORVIK_SOUND names, chosen afresh at the next use.
void dos_test_use_sound_sink(const sound_sink* sink);

}  // namespace morvik
