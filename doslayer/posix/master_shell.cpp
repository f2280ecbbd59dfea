// The calling shell as the host of the master environment: the block is a
// copy of the shell's exported environment (made by posix/master.cpp), and
// the shell is told the net change as code on the descriptor its function
// passed (MORVIK_SHELL=KIND:FD). The change is found by comparing the block
// with what the shell was last told, so a script that stores one variable a
// million times sends one assignment; it is sent at the end of the run (also
// after a failure or `level`), before anything that waits or starts a
// program, and every few thousand stores or tenth of a second, so that a
// killed run loses little. The shell keeps all that it is sent until the run
// ends, so the periodic sends of a run carry at most about twice the
// environment: one is made only while the periodic sends so far, and one more
// as large as the largest of them, stay within twice the size of the
// environment. A run that keeps changing large values sends, from then on,
// only before a wait or a program and at its end; killed, it loses what it
// stored since its last send.
#include <fcntl.h>
#include <time.h>

#include <cstring>

#include "doslayer/console.h"
#include "doslayer/master.h"
#include "doslayer/posix/io.h"
#include "doslayer/posix/master_shell.h"
#include "doslayer/posix/syscalls.h"
#include "doslayer/shell.h"

namespace morvik::shellhost {

namespace {

constexpr std::uint32_t max_block = env_block_max;

// Shell state: the kind of shell and the descriptor that takes its code.
// A shell-linked run has code_fd >= 0 whatever holds the block.
shell_kind the_shell = shell_kind::bash;
int code_fd = -1;

// What the shell holds: the block as it was when the shell was last told.
alignas(4096) char shell_view[max_block];
bool view_stale = false;     // the block may differ from the view
unsigned stores_unsent = 0;  // stores since the shell was last told
std::int64_t last_sent_ms = 0;
constexpr unsigned send_every_stores = 4096;
constexpr std::int64_t send_every_ms = 100;
std::uint32_t view_bytes = 1;           // the size of the view
std::uint64_t bytes_sent = 0;           // all the code sent in this run
std::uint64_t periodic_bytes_sent = 0;  // the part of it that periodic sends carried
std::uint64_t most_periodic_bytes = 0;  // what the largest periodic send carried
bool periodic_send = false;             // the coming send is a periodic one

// The entries of the view that the block no longer holds as they were
// (offsets; the top bit marks one whose name the block holds anew).
std::uint32_t changed_entries[max_block / 2];
constexpr std::uint32_t renewed = 1u << 31;

// The code for the shell, written out as it fills (made on first use, so
// that a run that tells the shell nothing never touches it). Past the chunk
// it has room for the longest assignment: a name of text_max characters
// three times (zsh's code) and a value of text_max quoted, which POSIX
// quoting makes at most 17 times longer (a new line is '"$__morvik_nl"').
constexpr std::size_t code_chunk = 65536;
text_base& code_buffer() {
  static bounded_text<code_chunk + 20 * text_max + 256> code(uncleared);
  return code;
}

std::int64_t now_ms() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::uint32_t entries_length(const char* data) {
  std::uint32_t pos = 0;
  while (data[pos] != '\0') pos += static_cast<std::uint32_t>(std::strlen(data + pos)) + 1;
  return pos;
}

std::string_view entry_name(const char* entry) {
  const char* eq = std::strchr(entry, '=');
  return eq == nullptr ? std::string_view(entry) : std::string_view(entry, static_cast<std::size_t>(eq - entry));
}

bool send_code(bool all) {
  text_base& code = code_buffer();
  if (code.size() < (all ? 1 : code_chunk)) return true;
  bool ok = posix_io::write_all(code_fd, code.c_str(), code.size());
  bytes_sent += code.size();
  code.clear();
  return ok;
}

// Only whole frames ever stand in the code: an assignment that does not fit
// (an entry longer than any that this program stores, written into a shared
// block by another program) is taken back whole and reported, and the shell
// never sees a part of it.
bool tell_one(std::string_view name, std::string_view value) {
  if (!shell_name_valid(name)) {
    con_say({"morvik: \"", name, "\" cannot be a shell variable; it was not exported\n"});
    return true;
  }
  text_base& code = code_buffer();
  const std::size_t before = code.size();
  if (!shell_assignment(the_shell, name, value, code)) {
    code.truncate(before);
    con_say({"morvik: the value of \"", name.substr(0, 64), "\" is too long for the shell; it was not exported\n"});
    errno = 0;
    return false;
  }
  return send_code(false);
}

// Tells the shell how `now` differs from the view. Stores remove the entries
// of a name and append the new one at the end, so the entries both hold keep
// their order: a walk through the view finds them in `now` one after the
// other, and what follows the last of them in `now` is new.
bool tell_changes(const char* now) {
  std::uint32_t at = 0;
  std::uint32_t n_changed = 0;
  for (std::uint32_t v = 0; shell_view[v] != '\0';) {
    std::uint32_t len = static_cast<std::uint32_t>(std::strlen(shell_view + v)) + 1;
    if (now[at] != '\0' && std::strcmp(now + at, shell_view + v) == 0) at += len;
    else changed_entries[n_changed++] = v;
    v += len;
  }
  bool ok = true;
  for (; now[at] != '\0'; at += static_cast<std::uint32_t>(std::strlen(now + at)) + 1) {
    std::string_view name = entry_name(now + at);
    bool same = false;
    for (std::uint32_t k = 0; k < n_changed; ++k) {
      const char* old = shell_view + (changed_entries[k] & ~renewed);
      if (entry_name(old) != name) continue;
      same = same || std::strcmp(old, now + at) == 0;
      changed_entries[k] |= renewed;
    }
    if (!same) {
      const char* value = now + at + name.size() + (now[at + name.size()] == '=' ? 1 : 0);
      ok = tell_one(name, value) && ok;
    }
  }
  for (std::uint32_t k = 0; k < n_changed; ++k) {
    if ((changed_entries[k] & renewed) != 0) continue;
    ok = tell_one(entry_name(shell_view + changed_entries[k]), {}) && ok;
  }
  return send_code(true) && ok;
}

}  // namespace

bool link(const char* s) {
  const char* colon = std::strchr(s, ':');
  if (colon == nullptr) return false;
  std::string_view kind(s, static_cast<std::size_t>(colon - s));
  if (kind == "fish") the_shell = shell_kind::fish;
  else if (kind == "bash") the_shell = shell_kind::bash;
  else if (kind == "zsh") the_shell = shell_kind::zsh;
  else if (kind == "sh") the_shell = shell_kind::sh;
  else return false;
  std::string_view digits(colon + 1);
  std::uint64_t v = 0;
  if (digits.empty() || read_decimal(digits, posix_io::descriptor_limit, v) != digits.size() || v > posix_io::descriptor_limit)
    return false;
  int fd = static_cast<int>(v);
  // The channel is this run's alone: no program it starts inherits it.
  int flags = sys.fcntl(fd, F_GETFD, 0);
  if (flags < 0 || sys.fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) return false;
  code_fd = fd;
  return true;
}

bool linked() { return code_fd >= 0; }

void holds(const char* block, std::uint32_t bytes) {
  std::memcpy(shell_view, block, bytes);
  view_bytes = bytes;
}

void mark_changed() { view_stale = true; }

bool store_made() {
  view_stale = true;
  if (periodic_bytes_sent + most_periodic_bytes > 2 * static_cast<std::uint64_t>(view_bytes)) return false;
  periodic_send = ++stores_unsent >= send_every_stores || (stores_unsent % 64 == 1 && now_ms() - last_sent_ms >= send_every_ms);
  return periodic_send;
}

bool behind() { return code_fd >= 0 && view_stale; }

bool tell(const char* now) {
  std::uint64_t before = bytes_sent;
  bool ok = tell_changes(now);
  if (periodic_send) {
    std::uint64_t carried = bytes_sent - before;
    periodic_bytes_sent += carried;
    if (carried > most_periodic_bytes) most_periodic_bytes = carried;
  }
  periodic_send = false;
  view_bytes = entries_length(now) + 1;
  std::memcpy(shell_view, now, view_bytes);
  view_stale = false;
  stores_unsent = 0;
  last_sent_ms = now_ms();
  return ok;
}

}  // namespace morvik::shellhost
