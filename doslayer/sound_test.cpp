#include "doslayer/sound.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "doslayer/test_clock.h"
#include "doslayer/timer.h"

namespace morvik {
namespace {

using testing::fake_clock;
using testing::set_setting;

std::string temp_path(const char* name) {
#ifdef _WIN32
  const unsigned long pid = ::GetCurrentProcessId();
#else
  const long pid = ::getpid();
#endif
  return ::testing::TempDir() + "morvik_sound_" + std::to_string(pid) + "_" + name;
}

TEST(DosSleep, RoundsUpToWholeTicks) {
  struct row {
    std::uint32_t ms;
    std::uint64_t waited;
  };
  const row rows[] = {{0, 0}, {1, 55}, {55, 55}, {56, 110}, {1000, 1045}, {65535000, 65535030}, {4294967295u, 4294967325ull}};
  fake_clock clock;
  for (const row& r : rows) {
    clock.restart();
    EXPECT_EQ(DosSleep(r.ms), 0);
    EXPECT_EQ(clock.elapsed_ms(), r.waited) << r.ms;
  }
}

TEST(DosSleep, SleepsOnTheRealClock) {
  auto t0 = std::chrono::steady_clock::now();
  DosSleep(100);  // two ticks
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(ms, 110);
  EXPECT_LT(ms, 1000);
}

// A sink that writes down what it hears.
std::vector<std::string> heard;
void rec_start() { heard.push_back("start"); }
void rec_tone(std::uint16_t hz, std::uint16_t ms) { heard.push_back(std::to_string(hz) + "/" + std::to_string(ms)); }
void rec_rest(std::uint32_t ms) { heard.push_back("rest/" + std::to_string(ms)); }
void rec_off() { heard.push_back("off"); }
const sound_sink recorder = {rec_start, rec_tone, rec_rest, rec_off};

TEST(DosBeep, SoundsForWholeTicksAndSwitchesOff) {
  fake_clock clock;
  heard.clear();
  dos_test_use_sound_sink(&recorder);
  EXPECT_EQ(DosBeep(440, 100), 0);
  EXPECT_EQ(clock.elapsed_ms(), 110u);
  EXPECT_EQ(heard, (std::vector<std::string>{"440/100", "off"}));

  // Out of range: 395 at once; a duration of 0: nothing, at once.
  heard.clear();
  clock.restart();
  EXPECT_EQ(DosBeep(36, 100), dos_error_invalid_frequency);
  EXPECT_EQ(DosBeep(32768, 100), dos_error_invalid_frequency);
  EXPECT_EQ(DosBeep(0, 100), dos_error_invalid_frequency);
  EXPECT_EQ(DosBeep(440, 0), 0);
  EXPECT_EQ(DosBeep(40000, 0), dos_error_invalid_frequency);
  EXPECT_EQ(clock.elapsed_ms(), 0u);
  EXPECT_TRUE(heard.empty());

  EXPECT_EQ(DosBeep(37, 1), 0);
  EXPECT_EQ(DosBeep(32767, 55), 0);
  dos_sound_rest(56);
  EXPECT_EQ(clock.elapsed_ms(), 220u);
  EXPECT_EQ(heard, (std::vector<std::string>{"37/1", "off", "32767/55", "off", "rest/56"}));
  dos_test_use_sound_sink(nullptr);
}

// A speaker whose tone takes `beep_takes_ms` of the clock before it
// returns: 0 is a Beep that returns at once (Wine's), the tone's length in
// whole ticks one that blocks for it (Windows's).
std::uint64_t beep_takes_ms = 0;
void beep_tone(std::uint16_t, std::uint16_t) { testing::fake_ns += beep_takes_ms * 1000000u; }
void beep_nothing() {}
void beep_rest(std::uint32_t) {}
const sound_sink beeper = {beep_nothing, beep_tone, beep_rest, beep_nothing};

TEST(DosBeep, AToneLastsItsTimeWhetherTheSpeakerBlocksOrNot) {
  struct row {
    std::uint16_t ms;
    std::uint64_t beep_takes;  // how long the speaker's call takes
    std::uint64_t lasts;
  };
  const row rows[] = {
      {100, 0, 110},    // returns at once: the rest of the tone is waited for
      {100, 110, 110},  // blocks for the whole tone: no second wait
      {100, 50, 110},   // returns part way: waited for to the end
      {100, 150, 150},  // late: no wait at all
      {1, 55, 55},     {65535, 0, 65560}, {65535, 65560, 65560},
  };
  dos_test_use_sound_sink(&beeper);
  fake_clock clock;
  for (const row& r : rows) {
    clock.restart();
    beep_takes_ms = r.beep_takes;
    EXPECT_EQ(DosBeep(440, r.ms), 0);
    EXPECT_EQ(clock.elapsed_ms(), r.lasts) << r.ms << " " << r.beep_takes;
  }
  dos_test_use_sound_sink(nullptr);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}
std::uint16_t le16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// A WAV file taken apart into notes: a run of silence is a rest; a run of
// sound is a note, measured by its length and by counting its zero
// crossings (a square wave crosses twice a period). A note ends where the
// wave's half period changes.
struct note {
  int hz;  // 0 for a rest
  double ms;
};

std::vector<note> analyse_wav(const std::string& wav) {
  std::vector<note> notes;
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le16(wav, 20), 1);   // PCM
  EXPECT_EQ(le16(wav, 22), 1);   // mono
  EXPECT_EQ(le16(wav, 34), 16);  // bits
  const std::uint32_t rate = le32(wav, 24);
  EXPECT_EQ(rate, 44100u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  const std::uint32_t bytes = le32(wav, 40);
  EXPECT_EQ(bytes + 44, wav.size());
  EXPECT_EQ(le32(wav, 4), wav.size() - 8);
  std::vector<int> samples;
  for (std::size_t i = 44; i + 1 < wav.size(); i += 2) samples.push_back(static_cast<std::int16_t>(le16(wav, i)));

  // Runs of equal samples.
  struct run {
    int value;
    std::size_t length;
  };
  std::vector<run> runs;
  for (int v : samples) {
    if (!runs.empty() && runs.back().value == v) {
      ++runs.back().length;
    } else {
      runs.push_back({v, 1});
    }
  }
  std::size_t i = 0;
  while (i < runs.size()) {
    if (runs[i].value == 0) {
      notes.push_back({0, static_cast<double>(runs[i].length) * 1000.0 / rate});
      ++i;
      continue;
    }
    // The half period is the length of the runs inside the note; the first
    // run may run on from the note before (same sign), the last may be cut.
    std::size_t j = i + 1;
    std::size_t half = j < runs.size() ? runs[j].length : runs[i].length;
    std::vector<std::size_t> lengths{runs[i].length};
    while (j < runs.size() && runs[j].value != 0) {
      bool last = j + 1 >= runs.size() || runs[j + 1].value == 0;
      std::size_t l = runs[j].length;
      bool same = l + 1 >= half && l <= half + 1;
      if (!same && !(last && l < half)) break;
      lengths.push_back(l);
      ++j;
    }
    // Between the first zero crossing and the last lie lengths.size() - 2
    // whole half periods.
    std::size_t total = 0, inner = 0;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
      total += lengths[k];
      if (k != 0 && k + 1 != lengths.size()) inner += lengths[k];
    }
    int hz = lengths.size() < 3
                 ? -1
                 : static_cast<int>(static_cast<double>(lengths.size() - 2) * rate / (2.0 * static_cast<double>(inner)) + 0.5);
    notes.push_back({hz, static_cast<double>(total) * 1000.0 / rate});
    i = j;
  }
  return notes;
}

TEST(DosBeep, WavRecordsTonesAndRestsAsTheSpeakerSoundsThem) {
  std::string path = temp_path("tune.wav");
  set_setting("MORVIK_SOUND", ("wav:" + path).c_str());
  dos_test_use_sound_sink(nullptr);
  {
    fake_clock clock;
    dos_sound_start();
    DosBeep(440, 500);    // 550 ms
    dos_sound_rest(100);  // 110 ms
    DosBeep(1000, 1000);  // 1045 ms
    DosBeep(100, 300);    // 330 ms, straight after the last
    DosBeep(20, 300);     // out of range: nothing
    DosBeep(440, 0);      // nothing
    dos_sound_rest(55);
    DosBeep(15000, 220);
    EXPECT_EQ(clock.elapsed_ms(), 550u + 110 + 1045 + 330 + 55 + 220);
  }
  dos_test_use_sound_sink(nullptr);  // closes the file
  set_setting("MORVIK_SOUND", nullptr);

  std::vector<note> notes = analyse_wav(read_file(path));
  const note want[] = {{440, 550}, {0, 110}, {1000, 1045}, {100, 330}, {0, 55}, {15000, 220}};
  ASSERT_EQ(notes.size(), std::size(want));
  for (std::size_t k = 0; k < notes.size(); ++k) {
    EXPECT_NEAR(notes[k].ms, want[k].ms, 6) << k;  // within a half period of the lowest tone
    EXPECT_NEAR(notes[k].hz, want[k].hz, want[k].hz / 100.0 + 1) << k;
  }
  std::remove(path.c_str());
}

TEST(DosBeep, WavFileIsMadeAfreshByTheFirstTune) {
  std::string path = temp_path("fresh.wav");
  { std::ofstream(path) << "old contents that must go"; }
  set_setting("MORVIK_SOUND", ("wav:" + path).c_str());
  dos_test_use_sound_sink(nullptr);
  dos_sound_start();  // a tune that plays nothing still leaves an empty recording
  dos_test_use_sound_sink(nullptr);
  std::string wav = read_file(path);
  ASSERT_EQ(wav.size(), 44u);
  EXPECT_EQ(le32(wav, 40), 0u);

  // A file that cannot be made: every tune of the run is told why, nothing
  // is written on the error stream here (the message is sound's), and a
  // tone played all the same keeps its time.
  set_setting("MORVIK_SOUND", "wav:/nonexistent/dir/x.wav");
  dos_test_use_sound_sink(nullptr);
  fake_clock clock;
  ::testing::internal::CaptureStderr();
  const std::string why = std::string(dos_sound_start());
  EXPECT_EQ(why.rfind("can't write the sound file /nonexistent/dir/x.wav: ", 0), 0u) << why;
  EXPECT_GT(why.size(), std::string("can't write the sound file /nonexistent/dir/x.wav: ").size()) << why;
  EXPECT_EQ(std::string(dos_sound_start()), why);  // a second tune of the run
  DosBeep(440, 100);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(clock.elapsed_ms(), 110u);
  // Another run (the file made afresh) that can make it is told nothing.
  set_setting("MORVIK_SOUND", ("wav:" + path).c_str());
  dos_test_use_sound_sink(nullptr);
  EXPECT_EQ(dos_sound_start(), "");
  set_setting("MORVIK_SOUND", nullptr);
  dos_test_use_sound_sink(nullptr);
  std::remove(path.c_str());
}

// FNV-1a, 64 bits.
std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// Both hosts write the same recording of the same tunes, byte for byte.
TEST(DosBeep, WavRecordingIsTheSameOnEveryHost) {
  std::string path = temp_path("same.wav");
  set_setting("MORVIK_SOUND", ("wav:" + path).c_str());
  dos_test_use_sound_sink(nullptr);
  {
    fake_clock clock;
    dos_sound_start();  // a first tune
    DosBeep(440, 100);
    dos_sound_rest(55);
    DosBeep(1000, 1);
    dos_sound_start();  // a second tune of the same run goes on in the file
    DosBeep(32767, 60);
    DosBeep(37, 200);
    dos_sound_rest(1);
  }
  dos_test_use_sound_sink(nullptr);
  set_setting("MORVIK_SOUND", nullptr);
  std::string wav = read_file(path);
  // Samples of 110, 55, 55, 110, 220 and 55 ms, each rounded to the nearest.
  EXPECT_EQ(wav.size(), 44u + 2 * (4851 + 2426 + 2426 + 4851 + 9702 + 2426));
  EXPECT_EQ(fnv1a(wav), 0x8fa008ca14d831c3ull) << std::hex << fnv1a(wav);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace morvik
