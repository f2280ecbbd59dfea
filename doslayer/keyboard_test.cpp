// The keyboard on a real terminal: the program runs on a pseudo-terminal,
// the test types on its other side and watches what the program shows.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

// A block file master environment in a temporary directory.
class block_file {
 public:
  block_file() {
    char tmpl[] = "/tmp/morvik-kbd-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/block";
    std::string zeros(4096, '\0');
    std::ofstream(path_, std::ios::binary).write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  ~block_file() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);  // the block and its journal
  }
  const std::string& path() const { return path_; }
  // Starts the block with one entry.
  void preset(const std::string& entry) {
    std::string data = entry + std::string(1, '\0');
    data.resize(4096, '\0');
    std::ofstream(path_, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  std::vector<std::string> entries() const {
    std::ifstream in(path_, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < data.size() && data[at] != '\0') {
      std::size_t end = data.find('\0', at);
      out.push_back(data.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }

 private:
  std::string dir_;
  std::string path_;
};

// A mode that differs from the kernel's default in several places, so that
// restoring "a" cooked mode is not mistaken for restoring this one.
termios unusual_mode() {
  termios t{};
  t.c_iflag = ICRNL | IXON | IUTF8;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD | B38400;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;  // no ECHOCTL, no ECHOKE
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  const cc_t defaults[] = {3, 28, 8, 21, 4, 0, 1, 0, 17, 19, 26, 0, 18, 15, 23, 22, 0};
  std::memcpy(t.c_cc, defaults, sizeof defaults);
  return t;
}

bool same_mode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// How the program's standard error stream is connected.
enum class error_stream { terminal, dead_pipe };
// What a hang-up of the terminal does: its default action, or nothing (the
// program started with SIGHUP ignored, as under nohup, then meets the end of
// its input).
enum class hangup { ends, ignored };

// The program running on a pseudo-terminal as its keyboard and screen, as a
// shell with job control runs it: a session leader owns the terminal and
// starts the program in a process group of its own in the foreground, so
// that stop signals stop it. The leader reports the program's process id
// and, at its end, its wait status through a pipe.
class terminal_run {
 public:
  terminal_run(const std::string& assignment, const block_file& block, error_stream errors = error_stream::terminal,
               hangup on_hangup = hangup::ends) {
    before_ = unusual_mode();
    winsize ws{24, 80, 0, 0};
    if (openpty(&master_, &slave_, nullptr, &before_, &ws) != 0) ADD_FAILURE() << "openpty failed";
    tcgetattr(slave_, &before_);
    int report[2], dead[2] = {-1, -1};
    if (pipe(report) != 0 || (errors == error_stream::dead_pipe && pipe(dead) != 0)) ADD_FAILURE() << "pipe failed";
    if (dead[0] >= 0) close(dead[0]);  // nobody will ever read what is written there
    started_ = clock_type::now();
    leader_ = fork();
    if (leader_ == 0) {
      close(report[0]);
      close(master_);  // the test's side alone: closing it there hangs the terminal up
      if (on_hangup == hangup::ignored) ::signal(SIGHUP, SIG_IGN);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      const pid_t program = fork();
      if (program == 0) {
        setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);  // taking the foreground from the leader's group
        tcsetpgrp(slave_, getpid());
        ::signal(SIGTTOU, SIG_DFL);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(dead[1] >= 0 ? dead[1] : slave_, 2);
        close(slave_);
        close(report[1]);
        if (dead[1] >= 0) close(dead[1]);
        setenv("MORVIK_MASTER", block.path().c_str(), 1);
        unsetenv("MORVIK_SHELL");
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT, SIGSEGV and the like would leave a core file
        execl(MORVIK_BINARY, "morvik", assignment.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      int st = 0;
      if (write(report[1], &program, sizeof program) != sizeof program) _exit(1);
      while (waitpid(program, &st, 0) < 0 && errno == EINTR) {
      }
      _exit(write(report[1], &st, sizeof st) == sizeof st ? 0 : 1);
    }
    close(report[1]);
    if (dead[1] >= 0) close(dead[1]);
    report_ = report[0];
    if (read(report_, &pid_, sizeof pid_) != sizeof pid_) ADD_FAILURE() << "no process id reported";
  }
  ~terminal_run() {
    if (leader_ > 0 && !exited_) {
      if (pid_ > 0) kill(pid_, SIGKILL);
      kill(leader_, SIGKILL);
      waitpid(leader_, nullptr, 0);
    }
    close(report_);
    close(master_);
    close(slave_);
  }

  // Reads what the program shows until `what` has appeared after the point
  // reached by the last wait; false on a time-out.
  bool wait_for(const std::string& what, int timeout_ms = 3000) {
    const auto end = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      std::size_t at = screen_.find(what, seen_);
      if (at != std::string::npos) {
        seen_ = at + what.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()).count();
      if (left <= 0 || !read_some(static_cast<int>(left))) return false;
    }
  }
  // Everything shown after the last wait, reading for `ms` more first.
  std::string rest_after(int ms) {
    const auto end = clock_type::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()).count();
      if (left <= 0 || !read_some(static_cast<int>(left))) break;
    }
    std::string r = screen_.substr(seen_);
    seen_ = screen_.size();
    return r;
  }
  // Waits until the program has put the terminal into raw mode.
  bool wait_raw(int timeout_ms = 3000) {
    const auto end = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    while ((mode_now().c_lflag & ICANON) != 0) {
      if (clock_type::now() > end) return false;
      read_some(10);
    }
    return true;
  }
  // Closes the test's side of the terminal: the program's reads find the end.
  void hang_up() {
    close(master_);
    master_ = -1;
  }
  void type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  void signal(int sig) { kill(pid_, sig); }

  // Waits until the program is stopped (true) or running (false), as the
  // system shows its state.
  bool wait_stopped(bool stopped, int timeout_ms = 3000) {
    const auto end = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
      std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::size_t k = stat.rfind(')');  // "pid (name) state ..."
      if (k != std::string::npos && k + 2 < stat.size() && (stat[k + 2] == 'T') == stopped) return true;
      if (clock_type::now() > end) return false;
      read_some(10);
    }
  }
  // Waits until the terminal is in mode `t`.
  bool wait_mode(const termios& t, int timeout_ms = 3000) {
    const auto end = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    while (!same_mode(mode_now(), t)) {
      if (clock_type::now() > end) return false;
      read_some(10);
    }
    return true;
  }

  // Waits for the program's end; returns its wait status.
  int finish(int timeout_ms = 5000) {
    const auto end = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    int st = 0;
    while (waitpid(leader_, &st, WNOHANG) == 0) {
      if (clock_type::now() > end) {
        ADD_FAILURE() << "the program did not end";
        return -1;
      }
      read_some(20);
    }
    exited_ = true;
    elapsed_ = clock_type::now() - started_;
    while (read_some(0)) {
    }
    if (read(report_, &st, sizeof st) != sizeof st) {
      ADD_FAILURE() << "no wait status reported";
      return -1;
    }
    return st;
  }
  double elapsed_seconds() const { return std::chrono::duration<double>(elapsed_).count(); }

  termios mode_now() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  bool mode_restored() const { return same_mode(mode_now(), before_); }
  const std::string& screen() const { return screen_; }

 private:
  bool read_some(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[512];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    screen_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  int report_ = -1;
  pid_t leader_ = -1;
  pid_t pid_ = -1;  // the program
  bool exited_ = false;
  termios before_{};
  std::string screen_;
  std::size_t seen_ = 0;
  clock_type::time_point started_;
  clock_type::duration elapsed_{};
};

bool exited_ok(int st) { return WIFEXITED(st) && WEXITSTATUS(st) == 0; }

using entries = std::vector<std::string>;

TEST(char_on_a_terminal, refuses_keys_outside_the_set_and_the_printable_range_with_a_bell) {
  block_file block;
  terminal_run run("A=char(Continue?,YN)", block);
  ASSERT_TRUE(run.wait_for("Continue? "));
  const termios raw = run.mode_now();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw mode while reading";
  EXPECT_EQ(raw.c_iflag & ICRNL, 0u);

  struct refused {
    const char* what;
    std::string keys;
  };
  for (const refused& r : {refused{"lower case y", "y"}, refused{"a key not in the set", "x"}, refused{"a control key", "\x01"},
                           refused{"Tab", "\t"}, refused{"DEL", "\x7f"}, refused{"a byte from 128 up", "\xc3"},
                           refused{"a cursor key", "\x1b[A"}, refused{"a function key", "\x1b[15~"}, refused{"F1", "\x1bOP"}}) {
    run.type(r.keys);
    EXPECT_EQ(run.rest_after(200), "\a") << r.what;
  }
  run.type("Y");
  EXPECT_TRUE(run.wait_for("Y\r\n"));
  EXPECT_TRUE(exited_ok(run.finish()));
  EXPECT_TRUE(run.mode_restored());
  EXPECT_EQ(block.entries(), (entries{"A=Y"}));
}

TEST(char_on_a_terminal, ends_on_enter_escape_and_ctrl_c_with_empty_text) {
  struct ending {
    const char* what;
    std::string key;
    entries stored;
  };
  for (const ending& e : {ending{"Enter", "\r", {}}, ending{"Esc", "\x1b", {}}, ending{"Ctrl-C", "\x03", {}},
                          ending{"any printable key without a set", "~", {"A=~"}}}) {
    block_file block;
    block.preset("A=old");
    terminal_run run("A=char(Go)", block);
    ASSERT_TRUE(run.wait_for("Go ")) << e.what;
    run.type(e.key);
    EXPECT_TRUE(exited_ok(run.finish())) << e.what;
    EXPECT_EQ(run.rest_after(0), e.stored.empty() ? " \r\n" : e.key + "\r\n") << e.what;
    EXPECT_TRUE(run.mode_restored()) << e.what;
    EXPECT_EQ(block.entries(), e.stored) << e.what;
  }
}

TEST(char_on_a_terminal, times_out_with_empty_text_after_counting_down_without_spinning) {
  block_file block;
  block.preset("A=old");
  terminal_run run("A=char(,,3)", block);
  const int st = run.finish(6000);
  EXPECT_TRUE(exited_ok(st));
  EXPECT_EQ(run.screen(), "3\b2\b1\b \r\n");
  // The deadline is a whole second of the calendar clock: 2 to 3 seconds.
  EXPECT_GE(run.elapsed_seconds(), 1.9);
  EXPECT_LE(run.elapsed_seconds(), 3.6);
  EXPECT_TRUE(run.mode_restored());
  EXPECT_EQ(block.entries(), entries{});
}

TEST(char_on_a_terminal, takes_a_key_during_the_countdown) {
  block_file block;
  terminal_run run("A=char(Sure?,yn,5)", block);
  ASSERT_TRUE(run.wait_for("Sure? 5\b"));
  run.type("q");
  EXPECT_TRUE(run.wait_for("\a"));
  run.type("n");
  EXPECT_TRUE(exited_ok(run.finish()));
  EXPECT_TRUE(run.screen().ends_with("n\r\n")) << run.screen();
  EXPECT_TRUE(run.mode_restored());
  EXPECT_EQ(block.entries(), (entries{"A=n"}));
}

TEST(char_on_a_terminal, waits_without_using_the_processor) {
  block_file block;
  terminal_run run("A=char(,,2)", block);
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  ASSERT_TRUE(exited_ok(run.finish()));
  rusage after{};
  getrusage(RUSAGE_CHILDREN, &after);
  auto seconds = [](const rusage& r) {
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
  };
  EXPECT_LT(seconds(after) - seconds(before), 0.2);
}

TEST(string_on_a_terminal, edits_the_line_and_refuses_keys_beyond_the_length) {
  block_file block;
  terminal_run run("S=string(Name,5)", block);
  ASSERT_TRUE(run.wait_for("Name "));
  const termios raw = run.mode_now();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  run.type("abcdefg");
  EXPECT_EQ(run.rest_after(300), "abcde\a\a");
  run.type("\x7f");  // Backspace as terminals send it
  EXPECT_EQ(run.rest_after(200), "\b \b");
  run.type("\b");  // Ctrl-H
  EXPECT_EQ(run.rest_after(200), "\b \b");
  run.type("XYZ");
  EXPECT_EQ(run.rest_after(200), "XY\a");
  run.type("\x01");
  EXPECT_EQ(run.rest_after(200), "\a");
  run.type("\r");
  EXPECT_TRUE(exited_ok(run.finish()));
  EXPECT_EQ(run.rest_after(0), "\r\n");
  EXPECT_TRUE(run.mode_restored());
  EXPECT_EQ(block.entries(), (entries{"S=abcXY"}));
}

TEST(string_on_a_terminal, escape_clears_the_line_and_backspace_stops_at_its_start) {
  block_file block;
  terminal_run run("S=string()", block);
  ASSERT_TRUE(run.wait_raw());
  run.type("abc");
  ASSERT_TRUE(run.wait_for("abc"));
  run.type("\x1b");
  EXPECT_EQ(run.rest_after(300), "\b \b\b \b\b \b");
  run.type("\x7f");
  EXPECT_EQ(run.rest_after(200), "");
  run.type("\x1b[D");  // a cursor key has no meaning here
  EXPECT_EQ(run.rest_after(200), "\a");
  run.type("d\xc3\xa9\r");
  EXPECT_TRUE(exited_ok(run.finish()));
  EXPECT_TRUE(run.mode_restored());
  EXPECT_EQ(block.entries(), (entries{"S=d\xc3\xa9"}));
}

// "\b \b" for each of n columns.
std::string rubbed(std::size_t n) {
  std::string r;
  for (std::size_t i = 0; i < n; ++i) r += "\b \b";
  return r;
}

TEST(string_on_a_terminal, keeps_a_tab_and_shows_it_as_blanks_to_the_next_tab_stop) {
  block_file block;
  terminal_run run("S=string(Name,9)", block);
  ASSERT_TRUE(run.wait_for("Name "));
  run.type("ab\t");  // "Name ab" ends in column 7: one blank to column 8
  EXPECT_EQ(run.rest_after(300), "ab ");
  run.type("\t");  // a whole tab stop
  EXPECT_EQ(run.rest_after(200), std::string(8, ' '));
  run.type("\x7f");
  EXPECT_EQ(run.rest_after(200), rubbed(8)) << "Backspace takes back the blanks of its Tab";
  run.type("\x7f\x7f");
  EXPECT_EQ(run.rest_after(200), rubbed(1) + rubbed(1));
  run.type("\x1b");
  EXPECT_EQ(run.rest_after(200), rubbed(1));
  run.type("xyz\t\x1b");  // from column 8 a Tab is a whole tab stop
  EXPECT_EQ(run.rest_after(300), "xyz" + std::string(8, ' ') + rubbed(3 + 8)) << "Esc rubs out the whole echo";
  run.type("\tc\r");
  EXPECT_TRUE(run.wait_for(std::string(3, ' ') + "c"));
  EXPECT_TRUE(exited_ok(run.finish()));
  EXPECT_TRUE(run.mode_restored());
  EXPECT_EQ(block.entries(), (entries{"S=\tc"}));
}

TEST(string_on_a_terminal, the_end_of_input_takes_the_line_begun_and_otherwise_counts_as_escape) {
  struct ending {
    const char* what;
    std::string keys;
    std::string echo;
    entries stored;
  };
  for (const ending& e : {ending{"a line begun", "ab\tc", "ab c", {"S=ab\tc"}}, ending{"nothing typed", "", "", {}},
                          ending{"a line rubbed out", "ab\x1b", "ab" + rubbed(2), {}}}) {
    block_file block;
    block.preset("S=old");
    terminal_run run("S=string(Name)", block, error_stream::terminal, hangup::ignored);
    ASSERT_TRUE(run.wait_for("Name ")) << e.what;
    run.type(e.keys);
    if (!e.echo.empty()) {
      EXPECT_TRUE(run.wait_for(e.echo)) << e.what;
    }
    run.hang_up();
    // The line feed that ends the line goes to a terminal that hung up: it
    // is lost, so the status is 255; the store was made and stays.
    const int st = run.finish();
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 255) << e.what << ": " << st;
    EXPECT_EQ(block.entries(), e.stored) << e.what;
  }
}

TEST(string_on_a_terminal, takes_at_most_129_characters) {
  block_file block;
  terminal_run run("S=string(Long,500)", block);
  ASSERT_TRUE(run.wait_for("Long "));
  run.type(std::string(132, 'x'));
  EXPECT_TRUE(run.wait_for(std::string(129, 'x') + "\a\a\a"));
  run.type("\r");
  EXPECT_TRUE(exited_ok(run.finish()));
  EXPECT_EQ(block.entries(), (entries{"S=" + std::string(129, 'x')}));
}

TEST(string_on_a_terminal, a_negative_length_takes_nothing) {
  block_file block;
  terminal_run run("S=string(None,-5)", block);
  ASSERT_TRUE(run.wait_for("None "));
  run.type("a");
  EXPECT_EQ(run.rest_after(200), "\a");
  run.type("\r");
  EXPECT_TRUE(exited_ok(run.finish()));
  EXPECT_EQ(block.entries(), entries{});
}

TEST(string_on_a_terminal, ctrl_c_interrupts_the_program_and_restores_the_terminal) {
  block_file block;
  block.preset("S=old");
  terminal_run run("S=string(Name)", block);
  ASSERT_TRUE(run.wait_for("Name "));
  EXPECT_NE(run.mode_now().c_lflag & ISIG, 0u) << "the interrupt key keeps its meaning";
  run.type("ab\x03");
  const int st = run.finish();
  EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGINT) << st;
  EXPECT_TRUE(run.mode_restored());
  EXPECT_EQ(block.entries(), (entries{"S=old"}));
}

const char* const reads[] = {"A=char(Wait)", "A=char(Wait,,30)", "A=string(Wait)"};

// Every catchable signal whose default action ends the process.
std::vector<int> ending_signals() {
  std::vector<int> sigs = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,   SIGUSR2,
                           SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGIO,  SIGPWR, SIGSYS,  SIGVTALRM, SIGPROF};
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigs.push_back(sig);
  return sigs;
}

TEST(keyboard_on_a_terminal, a_signal_during_the_read_restores_the_mode_and_ends_the_program) {
  for (const char* assignment : reads) {
    for (int sig : ending_signals()) {
      block_file block;
      terminal_run run(assignment, block);
      ASSERT_TRUE(run.wait_for("Wait ")) << assignment;
      EXPECT_FALSE(run.mode_restored()) << assignment << " is in raw mode";
      run.signal(sig);
      const int st = run.finish();
      EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << assignment << " signal " << sig << " status " << st;
      EXPECT_TRUE(run.mode_restored()) << assignment << " signal " << sig;
    }
  }
}

// The prompt, written in raw mode to a standard error stream that nobody
// reads, raises SIGPIPE.
TEST(keyboard_on_a_terminal, a_dead_error_stream_ends_the_program_with_the_mode_restored) {
  block_file block;
  terminal_run run("A=string(Wait)", block, error_stream::dead_pipe);
  const int st = run.finish();
  EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGPIPE) << st;
  EXPECT_TRUE(run.mode_restored());
  EXPECT_EQ(block.entries(), entries{});
}

// A stop signal gives the terminal back while the program is stopped; once
// it goes on, the read goes on in raw mode.
TEST(keyboard_on_a_terminal, a_stop_during_the_read_restores_the_mode_until_the_program_goes_on) {
  for (const char* assignment : reads) {
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
      block_file block;
      terminal_run run(assignment, block);
      ASSERT_TRUE(run.wait_for("Wait ")) << assignment;
      const termios raw = run.mode_now();
      ASSERT_FALSE(run.mode_restored()) << assignment << " is in raw mode";
      run.signal(sig);
      ASSERT_TRUE(run.wait_stopped(true)) << assignment << " signal " << sig;
      EXPECT_TRUE(run.mode_restored()) << assignment << " signal " << sig << " while stopped";
      run.signal(SIGCONT);
      ASSERT_TRUE(run.wait_stopped(false)) << assignment << " signal " << sig;
      EXPECT_TRUE(run.wait_mode(raw)) << assignment << " signal " << sig << " raw again";
      run.type("k\r");
      EXPECT_TRUE(exited_ok(run.finish())) << assignment << " signal " << sig;
      EXPECT_TRUE(run.mode_restored()) << assignment << " signal " << sig;
      EXPECT_EQ(block.entries(), (entries{"A=k"})) << assignment << " signal " << sig;
    }
  }
}

}  // namespace
