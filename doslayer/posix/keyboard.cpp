// The keyboard on a POSIX host: the standard input, in raw mode while a
// keyboard session lasts when it is a terminal. The terminal's mode is
// restored when the session ends, and also when a signal ends or stops the
// process during it: for every catchable signal whose default action does
// either, a handler (installed only while raw mode lasts) restores the mode
// and then lets the signal take that action. A process stopped during a
// read is in raw mode again once it goes on in the foreground (SIGCONT).
// While its process group runs in the background, the terminal's mode is
// left to the shell.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "doslayer/keyboard.h"
#include "doslayer/keyboard_host.h"

namespace morvik {

namespace {

constexpr int kbd_fd = 0;

// How long the rest of an escape sequence may take to follow its Esc. The
// bytes of a cursor or function key arrive together; a lone Esc is a key.
constexpr int escape_sequence_ms = 50;

int terminal_known = -1;  // -1 not asked yet, else 0 or 1

bool session_active = false;
termios saved_mode{};
termios raw_set{};  // the raw mode of the session
// Set while the session keeps the terminal in raw mode; read by the signal
// handler. The two modes above are written only while it is clear.
volatile sig_atomic_t raw_active = 0;

// The catchable signals whose default action ends the process or stops it,
// and SIGCONT, after which a stopped read goes on.
constexpr int fixed_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,  // SIGIO
#elif defined(SIGIO)
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
    SIGTSTP,   SIGTTIN, SIGTTOU, SIGCONT,
};

bool caught(int sig) {
  for (int s : fixed_signals)
    if (s == sig) return true;
#ifdef SIGRTMIN
  if (sig >= SIGRTMIN && sig <= SIGRTMAX) return true;
#endif
  return false;
}

struct sigaction previous_actions[NSIG];
bool handler_installed[NSIG] = {};
sigset_t caught_set;  // every signal above: none interrupts the handler

// Whether the terminal's mode is this process's to change: not while its
// process group runs in the background (the shell then owns the mode).
bool terminal_is_ours() {
  const pid_t foreground = tcgetpgrp(kbd_fd);
  return foreground < 0 || foreground == getpgrp();
}

void on_signal(int sig);

void set_handler(int sig) {
  struct sigaction act {};
  act.sa_handler = on_signal;
  act.sa_mask = caught_set;  // no handler runs inside another
  act.sa_flags = SA_RESTART;
  sigaction(sig, &act, nullptr);
}

// Puts the terminal back as it was and lets the signal take its default
// action. When that stops the process, the handler goes on once the process
// is continued (or when a stop is not carried out): the read goes on too, so
// the handler comes back and so does raw mode. Async-signal-safe calls only.
void on_signal(int sig) {
  const int saved_errno = errno;
  if (sig != SIGCONT) {
    if (raw_active && terminal_is_ours()) tcsetattr(kbd_fd, TCSANOW, &saved_mode);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    sigprocmask(SIG_BLOCK, &only, nullptr);
    set_handler(sig);
  }
  if (raw_active && terminal_is_ours()) tcsetattr(kbd_fd, TCSANOW, &raw_set);
  errno = saved_errno;
}

void install_handlers() {
  sigemptyset(&caught_set);
  for (int sig = 1; sig < NSIG; ++sig)
    if (caught(sig)) sigaddset(&caught_set, sig);
  for (int sig = 1; sig < NSIG; ++sig) {
    handler_installed[sig] = false;
    if (!caught(sig) || sigaction(sig, nullptr, &previous_actions[sig]) != 0) continue;
    // A signal the caller ignores (a job started in the background, nohup)
    // stays ignored.
    const struct sigaction& old = previous_actions[sig];
    if (sig != SIGCONT && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
    set_handler(sig);
    handler_installed[sig] = true;
  }
}

void remove_handlers() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (handler_installed[sig]) sigaction(sig, &previous_actions[sig], nullptr);
    handler_installed[sig] = false;
  }
}

// Leaves raw mode with every handled signal held back, so that none finds
// the terminal and the flag disagreeing; one that came meanwhile takes its
// old action afterwards.
void leave_raw_mode(bool restore) {
  sigset_t old;
  sigprocmask(SIG_BLOCK, &caught_set, &old);
  if (restore && terminal_is_ours()) tcsetattr(kbd_fd, TCSADRAIN, &saved_mode);
  raw_active = 0;
  remove_handlers();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

termios raw_mode(const termios& from, kbd_mode mode) {
  termios t = from;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (mode == kbd_mode::keys) {
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  } else {
    // Only the interrupt key keeps its meaning, as DOS's break check gives
    // it; the quit and suspend keys are control keys like the others.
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

// The first byte in the pipe on the standard input, copied without taking
// it off the pipe; -1 when there is none or the input is no pipe.
int peek_pipe() {
#ifdef __linux__
  int copy[2];
  if (pipe2(copy, O_CLOEXEC) != 0) return -1;
  int c = -1;
  if (tee(kbd_fd, copy[1], 1, SPLICE_F_NONBLOCK) == 1) {
    unsigned char b = 0;
    if (::read(copy[0], &b, 1) == 1) c = b;
  }
  close(copy[0]);
  close(copy[1]);
  return c;
#else
  return -1;  // the rest of a line end is passed over when it comes
#endif
}

}  // namespace

int host::keyboard_read_byte() { return morvik::read_byte(); }

int host::keyboard_peek_byte() {
  if (!byte_within(0)) return -1;
  const off_t at = lseek(kbd_fd, 0, SEEK_CUR);
  if (at < 0) return peek_pipe();
  const int c = morvik::read_byte();
  if (c >= 0) lseek(kbd_fd, at, SEEK_SET);
  return c;
}

bool host::keyboard_wait_input(std::int64_t ms) {
  pollfd p{kbd_fd, POLLIN, 0};
  const int r = poll(&p, 1, ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
  return r > 0 || (r < 0 && errno != EINTR);  // an error: let the read report it
}

// No line input that edits as DOS's does: the shared part edits the line.
bool host::keyboard_read_line(char*, std::size_t, std::size_t&) { return false; }

bool kbd_is_terminal() {
  if (terminal_known < 0) terminal_known = isatty(kbd_fd) ? 1 : 0;
  return terminal_known == 1;
}

void kbd_begin(kbd_mode mode) {
  if (session_active) return;
  session_active = true;
  if (!kbd_is_terminal()) return;
  if (tcgetattr(kbd_fd, &saved_mode) != 0) return;
  raw_set = raw_mode(saved_mode, mode);
  install_handlers();
  raw_active = 1;
  // In the background this stops the process (SIGTTOU) until it is continued
  // in the foreground; then the mode is set.
  if (tcsetattr(kbd_fd, TCSANOW, &raw_set) != 0) leave_raw_mode(false);
}

void kbd_end() {
  if (!session_active) return;
  session_active = false;
  if (raw_active) leave_raw_mode(true);
}

int kbd_read_key() {
  if (!kbd_is_terminal()) return kbd_read_stream_key();
  const int c = read_byte();
  if (c < 0) return kbd_end_of_input;
  return c == key_escape ? after_escape() : c;
}

// A terminal is waited on as a stream is: a key, the end of the input or an
// error, and a read will not block.
bool kbd_wait_key(std::int64_t until_second) { return kbd_wait_stream_key(until_second); }

}  // namespace morvik
