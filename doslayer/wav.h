// Inside the layer: the sound sink of MORVIK_SOUND=wav:FILE, a PCM WAV
// recording of the tones (see doslayer/sound.h), the same on every host.
#pragma once

#include <string_view>

#include "doslayer/sound.h"

namespace morvik {

extern const sound_sink wav_sink;

// The host path of the recording; the next tune makes the file afresh.
void wav_use_file(std::string_view path);
// Empty, or why the recording could not be made (the words of
// dos_sound_start).
std::string_view wav_failure();
// Closes the recording; the next tune makes the file afresh.
void wav_close();

}  // namespace morvik
