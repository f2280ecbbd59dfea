// Inside the layer only: what the sound (sound.cpp, the same on every host)
// asks of the host.
#pragma once

#include "doslayer/sound.h"

namespace morvik::host_sound {

// The sink of MORVIK_SOUND=speaker: the host's own speaker, silent where
// there is none. Its tone may return at once or block for the tone's length.
extern const sound_sink speaker;
// Lets the speaker go; its next tone finds it afresh.
void speaker_close();

// While a tone sounds: a break or a termination request silences the
// speaker before it ends the program.
void guard_on();
void guard_off();

}  // namespace morvik::host_sound
