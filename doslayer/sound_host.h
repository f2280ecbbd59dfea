// Inside the layer only: what the sound (sound.cpp, the same on every host)
// asks of the host, each host folder's sound.cpp.
#pragma once

#include "doslayer/sound.h"

namespace morvik::host {

// Whether MORVIK_SOUND chooses where the tones go; where it does not (DOS),
// they go to the speaker.
extern const bool sound_choice;

// The sink of MORVIK_SOUND=speaker: the host's own speaker, silent where
// there is none. Its tone may return at once or block for the tone's length.
extern const sound_sink sound_speaker;
// Lets the speaker go; its next tone finds it afresh.
void sound_speaker_close();

// While a tone sounds: a break or a termination request silences the
// speaker before it ends the program (nothing to do where the tone ends
// with the program anyway).
void sound_guard_on();
void sound_guard_off();

}  // namespace morvik::host
