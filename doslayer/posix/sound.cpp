// The POSIX host's speaker: the pcspkr driver's input device (EV_SND,
// SND_TONE) or the console's KIOCSOUND, silent where neither can be opened,
// and the signal handlers that silence it when a signal ends the program
// during a tone: SIGINT, SIGTERM, SIGHUP and SIGQUIT are caught while a tone
// sounds, and then take their default action.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/input.h>
#include <linux/kd.h>
#endif

#include <atomic>
#include <cstring>

#include "base/text.h"
#include "doslayer/posix/sound.h"
#include "doslayer/sound_host.h"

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
  char name[24] = "/dev/input/event";
  const std::size_t at = sizeof "/dev/input/event" - 1;
  for (unsigned i = 0; i < 32; ++i) {
    name[at + write_decimal(name + at, i)] = '\0';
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

void speaker_release() {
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

void dos_test_use_speaker_device(const char* path) {
  speaker_release();
  speaker_test_device = path;
}

namespace host {

const bool sound_choice = true;

const sound_sink sound_speaker = {speaker_start, speaker_tone, speaker_rest, speaker_quiet};

void sound_speaker_close() { speaker_release(); }

void sound_guard_on() { install_break_cleanup(); }
void sound_guard_off() { remove_break_cleanup(); }

}  // namespace host

}  // namespace morvik
