// The speaker on DOS: the PC's own, through timer channel 2 and port 61h
// (pc.h). MORVIK_SOUND chooses nothing here: every tone goes to the speaker.
// While a tone sounds the start is told (rm_speaker_guard), so that a
// Ctrl-C or Ctrl-Break that DOS takes during the wait, or any other way
// out, silences the speaker before the program ends.
#include "doslayer/dos/pc.h"
#include "doslayer/dos/realmode.h"
#include "doslayer/sound_host.h"

namespace morvik::host {

namespace {

void speaker_start() {}
void speaker_tone(std::uint16_t hz, std::uint16_t) { dos::pc_speaker_on(dos::machine(), hz); }
void speaker_rest(std::uint32_t) {}
void speaker_quiet() { dos::pc_speaker_off(dos::machine()); }

}  // namespace

const bool sound_choice = false;

const sound_sink sound_speaker = {speaker_start, speaker_tone, speaker_rest, speaker_quiet};

void sound_speaker_close() {}
void sound_guard_on() { dos::rm_speaker_guard(true); }
void sound_guard_off() { dos::rm_speaker_guard(false); }

}  // namespace morvik::host
