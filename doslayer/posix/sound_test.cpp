// The POSIX speaker: the tones it sends the pcspkr driver's input device,
// and a signal during a tone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "doslayer/posix/sound.h"
#include "doslayer/sound.h"
#include "doslayer/test_clock.h"

namespace morvik {
namespace {

using testing::fake_clock;
using testing::set_setting;

// The process number keeps test runs at the same time apart. The path must be made before a fork,
// or parent and child would use different files.
std::string temp_path(const char* name) {
  return ::testing::TempDir() + "morvik_speaker_" + std::to_string(::getpid()) + "_" + name;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The division drops an incomplete record at the end, and a missing or empty file gives no events.
std::vector<input_event> read_events(const std::string& path) {
  std::string bytes = read_file(path);
  std::vector<input_event> events(bytes.size() / sizeof(input_event));
  if (!events.empty()) std::memcpy(events.data(), bytes.data(), events.size() * sizeof(input_event));
  return events;
}

// Each beep writes one tone event and one event of value 0, so two beeps leave four. The file is
// created first because the speaker opens its device without O_CREAT.
TEST(Speaker, InputDeviceGetsToneAndSilence) {
  std::string path = temp_path("spkr");
  { std::ofstream touch(path); }
  set_setting("MORVIK_SOUND", nullptr);  // the speaker
  dos_test_use_sound_sink(nullptr);
  dos_test_use_speaker_device(path.c_str());
  {
    fake_clock clock;
    DosBeep(440, 100);
    DosBeep(32767, 100);
  }
  dos_test_use_speaker_device(nullptr);
  dos_test_use_sound_sink(nullptr);
  std::vector<input_event> ev = read_events(path);
  ASSERT_EQ(ev.size(), 4u);
  for (const input_event& e : ev) {
    EXPECT_EQ(e.type, EV_SND);
    EXPECT_EQ(e.code, SND_TONE);
  }
  // The frequency whose divisor is the one DOS programs (1,190,000 / Hz).
  EXPECT_EQ(ev[0].value, 441);  // 1193182 / 2704
  EXPECT_EQ(ev[1].value, 0);
  // The rounding shows here: 1190000 / 32767 gives divisor 36, and (1193182 + 18) / 36 is 33144,
  // where plain division would give 33143.
  EXPECT_EQ(ev[2].value, 33144);  // 1193182 / 36
  EXPECT_EQ(ev[3].value, 0);
  std::remove(path.c_str());
}

// The signal has to end a whole process, so the tone sounds in a forked child and the parent
// follows it through the file.
TEST(Speaker, ABreakDuringAToneSilencesItFirst) {
  for (int sig : {SIGINT, SIGTERM}) {
    std::string path = temp_path("break");
    { std::ofstream touch(path); }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      set_setting("MORVIK_SOUND", nullptr);
      dos_test_use_sound_sink(nullptr);
      dos_test_use_speaker_device(path.c_str());
      // Ten seconds outlasts the parent's wait of at most two, so the signal arrives during the
      // tone.
      DosBeep(440, 10000);
      ::_exit(0);  // not reached: the signal ends the tone
    }
    // Waits for the tone's event, up to 400 times 5 ms; a signal sent earlier would find no tone
    // to silence.
    for (int i = 0; i < 400 && read_events(path).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, sig);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    // The handler raises the signal again with its default action, so the child must end by the
    // signal and not by an exit code.
    EXPECT_TRUE(WIFSIGNALED(wstatus)) << sig;
    if (WIFSIGNALED(wstatus)) {
      EXPECT_EQ(WTERMSIG(wstatus), sig);
    }
    std::vector<input_event> ev = read_events(path);
    ASSERT_EQ(ev.size(), 2u) << sig;
    EXPECT_EQ(ev[0].value, 441);
    EXPECT_EQ(ev[1].value, 0);  // switched off before the end
    std::remove(path.c_str());
  }
}

}  // namespace
}  // namespace morvik
