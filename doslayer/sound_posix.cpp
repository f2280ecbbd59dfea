#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/input.h>
#include <linux/kd.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/messages.h"
#include "doslayer/io_posix.h"
#include "doslayer/process.h"
#include "doslayer/sound.h"
#include "doslayer/timer.h"

namespace morvik {

namespace {

// ---------------------------------------------------------------------------
// The PC speaker.

// DOS programs timer channel 2 with 1,190,000 / frequency.
constexpr std::uint32_t dos_timer_clock = 1190000;
// The real input clock of the timer, which the pcspkr driver divides by the
// frequency it is given.
constexpr std::uint32_t pit_clock = 1193182;

enum class speaker_kind { none, input_device, console };

// Written only outside signal handlers; read by speaker_off.
std::atomic<int> speaker_fd{-1};
std::atomic<speaker_kind> speaker_how{speaker_kind::none};
bool speaker_tried = false;
bool speaker_fd_owned = false;
const char* speaker_test_device = nullptr;

#ifdef __linux__
bool has_tone(int fd) {
  unsigned long types = 0, sounds = 0;
  if (::ioctl(fd, EVIOCGBIT(0, sizeof types), &types) < 0 || (types & (1ul << EV_SND)) == 0) return false;
  if (::ioctl(fd, EVIOCGBIT(EV_SND, sizeof sounds), &sounds) < 0) return false;
  return (sounds & (1ul << SND_TONE)) != 0;
}

// The input device of the pcspkr driver: by its fixed name, else the first
// event device that can sound a tone.
int open_input_device() {
  if (speaker_test_device != nullptr) return ::open(speaker_test_device, O_WRONLY | O_CLOEXEC | O_NOCTTY);
  int fd = ::open("/dev/input/by-path/platform-pcspkr-event-spkr", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) return fd;
  char name[] = "/dev/input/eventNN";
  for (int i = 0; i < 32; ++i) {
    std::size_t at = sizeof "/dev/input/event" - 1;
    if (i >= 10) name[at++] = static_cast<char>('0' + i / 10);
    name[at++] = static_cast<char>('0' + i % 10);
    name[at] = '\0';
    fd = ::open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    if (has_tone(fd)) return fd;
    ::close(fd);
  }
  return -1;
}

// A virtual console that takes KIOCSOUND: the program's own terminal when it
// is one, else the foreground console.
int open_console(bool& owned) {
  for (int fd : {2, 1, 0}) {
    if (::isatty(fd) && ::ioctl(fd, KIOCSOUND, 0) == 0) {
      owned = false;
      return fd;
    }
  }
  for (const char* name : {"/dev/tty0", "/dev/console"}) {
    int fd = ::open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    if (::ioctl(fd, KIOCSOUND, 0) == 0) {
      owned = true;
      return fd;
    }
    ::close(fd);
  }
  return -1;
}

void input_event_tone(int fd, int hz) {
  input_event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = EV_SND;
  ev.code = SND_TONE;
  ev.value = hz;
  ssize_t w = ::write(fd, &ev, sizeof ev);
  (void)w;  // a speaker that refuses is a silent one
}
#endif

void speaker_open() {
  if (speaker_tried) return;
  speaker_tried = true;
#ifdef __linux__
  int fd = open_input_device();
  if (fd >= 0) {
    speaker_fd_owned = true;
    speaker_fd.store(fd);
    speaker_how.store(speaker_kind::input_device);
    return;
  }
  if (speaker_test_device != nullptr) return;
  bool owned = false;
  fd = open_console(owned);
  if (fd >= 0) {
    speaker_fd_owned = owned;
    speaker_fd.store(fd);
    speaker_how.store(speaker_kind::console);
  }
#endif
}

void speaker_close() {
  int fd = speaker_fd.exchange(-1);
  speaker_how.store(speaker_kind::none);
  if (fd >= 0 && speaker_fd_owned) ::close(fd);
  speaker_fd_owned = false;
  speaker_tried = false;
}

void speaker_start() {}

void speaker_tone(std::uint16_t hz, std::uint16_t) {
  speaker_open();
  int fd = speaker_fd.load();
  if (fd < 0) return;
  std::uint32_t divisor = dos_timer_clock / hz;  // 36 to 32162 for 37 to 32767 Hz
#ifdef __linux__
  if (speaker_how.load() == speaker_kind::input_device) {
    // The driver divides its own clock by the frequency: give it the one
    // that yields the divisor DOS programs.
    input_event_tone(fd, static_cast<int>((pit_clock + divisor / 2) / divisor));
  } else {
    ::ioctl(fd, KIOCSOUND, static_cast<unsigned long>(divisor));
  }
#else
  (void)divisor;
#endif
}

void speaker_rest(std::uint32_t) {}

void speaker_quiet() {
  int fd = speaker_fd.load();
  if (fd < 0) return;
#ifdef __linux__
  if (speaker_how.load() == speaker_kind::input_device) {
    input_event_tone(fd, 0);
  } else {
    ::ioctl(fd, KIOCSOUND, 0ul);
  }
#endif
}

const sound_sink speaker_sink = {speaker_start, speaker_tone, speaker_rest, speaker_quiet};

// ---------------------------------------------------------------------------
// The WAV recording.

constexpr std::uint32_t wav_rate = 44100;
constexpr std::int16_t wav_level = 8000;
constexpr std::uint32_t wav_header_bytes = 44;
// The RIFF sizes are 32-bit: samples that would not fit are not written.
constexpr std::uint64_t wav_max_data = 0xFFFFFFFFull - 36 - 1;

char wav_name[4096];
int wav_fd = -1;
bool wav_tried = false;
std::uint64_t wav_data = 0;  // bytes of samples written

void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// The header, at the start of the file; the samples follow it.
void wav_header(unsigned char (&h)[wav_header_bytes]) {
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, static_cast<std::uint32_t>(36 + wav_data));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);                // format block size
  put16(h + 20, 1);                 // PCM
  put16(h + 22, 1);                 // mono
  put32(h + 24, wav_rate);          // samples a second
  put32(h + 28, wav_rate * 2);      // bytes a second
  put16(h + 32, 2);                 // bytes a sample
  put16(h + 34, 16);                // bits a sample
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, static_cast<std::uint32_t>(wav_data));
}

// After each note: the sizes in the header tell the samples written so far.
void wav_update_header() {
  unsigned char h[wav_header_bytes];
  wav_header(h);
  ssize_t w = ::pwrite(wav_fd, h, sizeof h, 0);
  (void)w;  // the same bytes were written once already
}

void wav_open() {
  if (wav_tried) return;
  wav_tried = true;
  wav_data = 0;
  wav_fd = ::open(wav_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (wav_fd < 0) {
    report("morvik: can't write the sound file ", wav_name, ": ", std::strerror(errno), "\n");
    return;
  }
  unsigned char h[wav_header_bytes];
  wav_header(h);
  if (!posix_io::write_all(wav_fd, h, sizeof h)) {
    report("morvik: can't write the sound file ", wav_name, ": ", std::strerror(errno), "\n");
    ::close(wav_fd);
    wav_fd = -1;
  }
}

// `ms` of a square wave at `hz` (0: silence), for as long as the speaker
// would sound it. Each note starts a fresh wave; the sign flips every half
// period, 2 × hz times a second.
void wav_note(std::uint16_t hz, std::uint32_t ms) {
  wav_open();
  if (wav_fd < 0) return;
  std::uint64_t samples = (dos_tick_rounded_ms(ms) * wav_rate + 500) / 1000;
  if (samples * 2 > wav_max_data - wav_data) samples = (wav_max_data - wav_data) / 2;
  unsigned char chunk[8192];
  std::size_t fill = 0;
  for (std::uint64_t i = 0; i < samples; ++i) {
    std::int16_t v = 0;
    if (hz != 0) v = (i * 2 * hz / wav_rate) % 2 == 0 ? wav_level : static_cast<std::int16_t>(-wav_level);
    put16(chunk + fill, static_cast<std::uint16_t>(v));
    fill += 2;
    if (fill == sizeof chunk || i + 1 == samples) {
      if (!posix_io::write_all(wav_fd, chunk, fill)) {
        // A full disk: keep what was written, and the header true to it.
        wav_update_header();
        ::close(wav_fd);
        wav_fd = -1;
        return;
      }
      wav_data += fill;
      fill = 0;
    }
  }
  wav_update_header();
}

void wav_start() { wav_open(); }
void wav_tone(std::uint16_t hz, std::uint16_t ms) { wav_note(hz, ms); }
void wav_rest(std::uint32_t ms) { wav_note(0, ms); }
void wav_quiet() {}

void wav_close() {
  if (wav_fd >= 0) ::close(wav_fd);
  wav_fd = -1;
  wav_tried = false;
}

const sound_sink wav_sink = {wav_start, wav_tone, wav_rest, wav_quiet};

// ---------------------------------------------------------------------------
// Silence.

void none_start() {}
void none_tone(std::uint16_t, std::uint16_t) {}
void none_rest(std::uint32_t) {}
void none_quiet() {}
const sound_sink none_sink = {none_start, none_tone, none_rest, none_quiet};

// ---------------------------------------------------------------------------

std::atomic<const sound_sink*> sink_in_use{nullptr};
const sound_sink* sink_of_test = nullptr;

const sound_sink* sink() {
  const sound_sink* s = sink_in_use.load();
  if (s != nullptr) return s;
  if (sink_of_test != nullptr) {
    s = sink_of_test;
  } else {
    const char* v = dos_getenv("MORVIK_SOUND");
    std::string_view setting = v != nullptr ? v : "";
    if (setting == "none") {
      s = &none_sink;
    } else if (setting.substr(0, 4) == "wav:") {
      std::string_view file = setting.substr(4);
      if (file.size() >= sizeof wav_name) file = file.substr(0, sizeof wav_name - 1);
      std::memcpy(wav_name, file.data(), file.size());
      wav_name[file.size()] = '\0';
      s = &wav_sink;
    } else {
      s = &speaker_sink;
    }
  }
  sink_in_use.store(s);
  return s;
}

// The clean-up while a tone sounds: silence the speaker, then let the signal
// do what it would have done.
constexpr int break_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction saved_actions[4];
bool installed[4];

void on_break(int sig) {
  speaker_off();
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered as soon as this handler returns
}

void install_break_cleanup() {
  for (int i = 0; i < 4; ++i) {
    installed[i] = false;
    struct sigaction old {};
    if (::sigaction(break_signals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = on_break;
    sigemptyset(&act.sa_mask);
    for (int s : break_signals) sigaddset(&act.sa_mask, s);
    if (::sigaction(break_signals[i], &act, &saved_actions[i]) == 0) installed[i] = true;
  }
}

void remove_break_cleanup() {
  for (int i = 0; i < 4; ++i) {
    if (installed[i]) ::sigaction(break_signals[i], &saved_actions[i], nullptr);
    installed[i] = false;
  }
}

}  // namespace

void dos_test_use_sound_sink(const sound_sink* s) {
  sink_of_test = s;
  sink_in_use.store(nullptr);
  wav_close();
  speaker_close();
}

void dos_test_use_speaker_device(const char* path) {
  speaker_close();
  speaker_test_device = path;
}

void speaker_off() {
  const sound_sink* s = sink_in_use.load();
  if (s != nullptr) s->off();
}

void dos_sound_start() { sink()->start(); }

void dos_sound_rest(std::uint32_t ms) {
  sink()->rest(ms);
  DosSleep(ms);
}

std::uint16_t DosBeep(std::uint16_t hz, std::uint16_t ms) {
  if (hz < 37 || hz > 32767) return dos_error_invalid_frequency;
  if (ms == 0) return 0;
  const sound_sink* s = sink();
  std::uint64_t until = dos_now_ns() + dos_tick_rounded_ms(ms) * 1000000u;
  install_break_cleanup();
  s->tone(hz, ms);
  dos_sleep_until(until);
  speaker_off();
  remove_break_cleanup();
  return 0;
}

}  // namespace morvik
