// The POSIX speaker's test seam.
#pragma once

namespace morvik {

// The speaker sink uses only this input device (any writable file will do);
// nullptr goes back to the real devices.
void dos_test_use_speaker_device(const char* path);

}  // namespace morvik
