// The keyboard on a POSIX host: the standard input, in raw mode while a
// keyboard session lasts when it is a terminal.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "doslayer/keyboard.h"
#include "doslayer/process.h"

namespace morvik {

namespace {

constexpr int kbd_fd = 0;

// How long the rest of an escape sequence may take to follow its Esc. The
// bytes of a cursor or function key arrive together; a lone Esc is a key.
constexpr int escape_sequence_ms = 50;

int terminal_known = -1;  // -1 not asked yet, else 0 or 1

bool session_active = false;
termios saved_mode{};
// Set while the terminal is in raw mode; read by the signal handler.
volatile sig_atomic_t raw_active = 0;

constexpr int caught_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int caught_count = sizeof caught_signals / sizeof caught_signals[0];
struct sigaction previous_actions[caught_count];
bool handler_installed[caught_count] = {};

// Puts the terminal back as it was and lets the signal do what it would
// have done: SA_RESETHAND restored the default action and SA_NODEFER left
// the signal unblocked, so raising it again ends the process at once.
void restore_and_reraise(int sig) {
  if (raw_active) tcsetattr(kbd_fd, TCSANOW, &saved_mode);
  raise(sig);
}

void install_handlers() {
  for (int i = 0; i < caught_count; ++i) {
    handler_installed[i] = false;
    struct sigaction old {};
    if (sigaction(caught_signals[i], nullptr, &old) != 0) continue;
    // A signal the caller ignores (a job started in the background, nohup)
    // stays ignored.
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = restore_and_reraise;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESETHAND | SA_NODEFER;
    if (sigaction(caught_signals[i], &act, &previous_actions[i]) == 0) handler_installed[i] = true;
  }
}

void remove_handlers() {
  for (int i = 0; i < caught_count; ++i) {
    if (handler_installed[i]) sigaction(caught_signals[i], &previous_actions[i], nullptr);
    handler_installed[i] = false;
  }
}

termios raw_mode(const termios& from, kbd_mode mode) {
  termios t = from;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (mode == kbd_mode::keys) {
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  } else {
    // Only the interrupt key keeps its meaning: the quit and suspend keys
    // would end or stop the program with the terminal in raw mode.
    t.c_lflag |= ISIG;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
  }
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;  // output processing stays as it was: "\n" still starts a new line
}

// One byte of the standard input, or -1 at its end (or on an error).
int read_byte() {
  for (;;) {
    unsigned char c = 0;
    ssize_t r = ::read(kbd_fd, &c, 1);
    if (r == 1) return c;
    if (r < 0 && errno == EINTR) continue;
    return -1;
  }
}

// Whether a byte can be read within `ms` milliseconds.
bool byte_within(int ms) {
  pollfd p{kbd_fd, POLLIN, 0};
  for (;;) {
    int r = poll(&p, 1, ms);
    if (r >= 0) return r > 0;
    if (errno != EINTR) return true;  // let the read report it
  }
}

// After an Esc on a terminal: the rest of an escape sequence, if one follows.
int after_escape() {
  if (!byte_within(escape_sequence_ms)) return key_escape;
  int c = read_byte();
  if (c == '[') {
    // Control sequence: parameter and intermediate bytes, then a final byte
    // from 40h to 7Eh. A sequence cut short ends where the bytes stop.
    for (int i = 0; i < 32 && byte_within(escape_sequence_ms); ++i) {
      c = read_byte();
      if (c < 0x20 || c > 0x3F) break;
    }
  } else if (c == 'O') {
    if (byte_within(escape_sequence_ms)) read_byte();  // SS3: one more byte (F1-F4, keypad)
  }
  // Anything else after the Esc was an Alt combination, now taken whole.
  return key_extended;
}

// The calendar clock in milliseconds.
std::int64_t clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

bool kbd_is_terminal() {
  if (terminal_known < 0) terminal_known = isatty(kbd_fd) ? 1 : 0;
  return terminal_known == 1;
}

void kbd_begin(kbd_mode mode) {
  if (session_active) return;
  session_active = true;
  if (!kbd_is_terminal()) return;
  if (tcgetattr(kbd_fd, &saved_mode) != 0) return;
  install_handlers();
  raw_active = 1;
  const termios raw = raw_mode(saved_mode, mode);
  if (tcsetattr(kbd_fd, TCSANOW, &raw) != 0) {
    raw_active = 0;
    remove_handlers();
  }
}

void kbd_end() {
  if (!session_active) return;
  session_active = false;
  if (raw_active) {
    tcsetattr(kbd_fd, TCSADRAIN, &saved_mode);
    raw_active = 0;
    remove_handlers();
  }
}

int kbd_read_key() {
  const int c = read_byte();
  if (c < 0) return kbd_end_of_input;
  if (kbd_is_terminal()) return c == key_escape ? after_escape() : c;
  // A stream of bytes: its line feed is the Enter key.
  return c == '\n' ? key_enter : c;
}

bool kbd_wait_key(std::int64_t until_second) {
  pollfd p{kbd_fd, POLLIN, 0};
  for (;;) {
    if (dos_time() >= until_second) return false;
    std::int64_t ms = until_second * 1000 - clock_ms();
    // The calendar seconds may tick a moment after the fine clock: wait on.
    if (ms < 1) ms = 1;
    if (ms > INT_MAX) ms = INT_MAX;
    int r = poll(&p, 1, static_cast<int>(ms));
    if (r > 0) return true;  // a key, the end of the input or an error: a read will not block
    if (r < 0 && errno != EINTR) return true;
  }
}

}  // namespace morvik
