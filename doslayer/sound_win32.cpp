// The speaker is not driven on Windows yet: sound fails before it plays
// (dos_service_available). A tone is silent and takes no time.
#include "doslayer/sound.h"

namespace morvik {

std::uint16_t DosBeep(std::uint16_t hz, std::uint16_t) { return hz < 37 ? dos_error_invalid_frequency : 0; }

void speaker_off() {}

void dos_sound_start() {}

void dos_sound_rest(std::uint32_t) {}

void dos_test_use_sound_sink(const sound_sink*) {}

void dos_test_use_speaker_device(const char*) {}

}  // namespace morvik
