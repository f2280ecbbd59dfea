// The speaker on DOS: not offered yet (services.cpp); the speaker's sink is
// silent.
#include "doslayer/sound_host.h"

namespace morvik::host {

namespace {

void quiet_start() {}
void quiet_tone(std::uint16_t, std::uint16_t) {}
void quiet_rest(std::uint32_t) {}
void quiet_off() {}

}  // namespace

const sound_sink sound_speaker = {quiet_start, quiet_tone, quiet_rest, quiet_off};

void sound_speaker_close() {}
void sound_guard_on() {}
void sound_guard_off() {}

}  // namespace morvik::host
