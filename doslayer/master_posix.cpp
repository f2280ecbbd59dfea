// The three hosts of the master environment on a POSIX system: a block file
// (blockfile_posix.cpp), the calling shell, or nothing.
//
// The calling shell: the block is a copy of the shell's exported environment,
// and the shell is told the net change as code on the descriptor its
// function passed (MORVIK_SHELL=KIND:FD). The change is found by comparing the
// block with what the shell was last told, so a script that stores one
// variable a million times sends one assignment; it is sent at the end of the
// run (also after a failure or `level`), before anything that waits or starts
// a program, and every few thousand stores or tenth of a second, so that a
// killed run loses little.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "doslayer/blockfile_posix.h"
#include "doslayer/console.h"
#include "doslayer/io_posix.h"
#include "doslayer/master.h"
#include "doslayer/process.h"
#include "doslayer/shell.h"
#include "doslayer/syscalls_posix.h"

namespace morvik {

namespace {

constexpr std::uint32_t max_block = 1u << 20;  // 1 MiB
constexpr std::uint32_t default_capacity = 32768;
constexpr std::uint32_t keep_free = 4096;

enum class host { none, file, shell, memory };

host the_host = host::none;
bool selected = false;

alignas(4096) char block_store[max_block];
env_block the_block;
bool copy_built = false;
bool copy_editable = false;

// Shell state: the kind of shell and the descriptor that takes its code.
// A shell-linked run has code_fd >= 0 whatever holds the block.
shell_kind the_shell = shell_kind::bash;
int code_fd = -1;

// What the shell holds: the block as it was when the shell was last told.
alignas(4096) char shell_view[max_block];
bool view_stale = false;      // the block may differ from the view
unsigned stores_unsent = 0;  // stores since the shell was last told
std::int64_t last_sent_ms = 0;
constexpr unsigned send_every_stores = 4096;
constexpr std::int64_t send_every_ms = 100;

// The entries of the view that the block no longer holds as they were
// (offsets; the top bit marks one whose name the block holds anew).
std::uint32_t changed_entries[max_block / 2];
constexpr std::uint32_t renewed = 1u << 31;

// The code for the shell, written out as it fills (made on first use, so
// that a run that tells the shell nothing never touches it). Past the chunk
// it has room for the longest assignment: a name of text_max characters
// three times (zsh's code) and a value of text_max quoted, which POSIX
// quoting makes at most four times longer.
constexpr std::size_t code_chunk = 65536;
text_base& code_buffer() {
  static bounded_text<code_chunk + 7 * text_max + 256> code(uncleared);
  return code;
}

std::int64_t now_ms() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ---- copies of an environment (shell host, no host) ----

std::uint32_t capacity_setting() {
  const char* s = dos_getenv("MORVIK_ENVSIZE");
  if (s == nullptr || *s == '\0') return default_capacity;
  std::string_view setting(s);
  std::uint64_t v = 0;
  std::size_t n = read_decimal(setting, max_block, v);
  if (v > max_block) return max_block;
  if (n != setting.size()) return default_capacity;
  return v < 2 ? 2 : static_cast<std::uint32_t>(v);
}

// The settings by which a shell function or a parent program links a run to
// its master environment: they belong to this run, never to its copy of the
// environment nor to the programs it starts.
bool is_control_variable(const char* entry) {
  return std::strncmp(entry, "MORVIK_SHELL=", 13) == 0 || std::strncmp(entry, "MORVIK_MASTER_FD=", 17) == 0;
}

std::uint32_t entries_length(const char* data) {
  std::uint32_t pos = 0;
  while (data[pos] != '\0') pos += static_cast<std::uint32_t>(std::strlen(data + pos)) + 1;
  return pos;
}

void build_copy() {
  std::uint32_t used = 0;
  bool dropped = false;
  for (char* const* e = dos_startup_environ(); *e != nullptr; ++e) {
    if (is_control_variable(*e) || **e == '\0') continue;
    std::size_t len = std::strlen(*e) + 1;
    if (used + len + 1 > max_block - keep_free) {
      dropped = true;
      continue;
    }
    std::memcpy(block_store + used, *e, len);
    used += static_cast<std::uint32_t>(len);
  }
  block_store[used] = '\0';
  std::uint32_t cap = capacity_setting();
  if (used + 1 + keep_free > cap) cap = used + 1 + keep_free;
  the_block.data = block_store;
  the_block.capacity = cap;
  copy_built = true;
  if (code_fd >= 0) std::memcpy(shell_view, block_store, used + 1);
  if (dropped) con_say({"morvik: the environment is larger than 1 MiB; some variables were left out of the master environment\n"});
}

// ---- shell ----

bool parse_shell_setting(const char* s) {
  // KIND:FD, as the function of --init passes it.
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
  if (digits.empty() || read_decimal(digits, posix_io::descriptor_limit, v) != digits.size() ||
      v > posix_io::descriptor_limit)
    return false;
  int fd = static_cast<int>(v);
  // The channel is this run's alone: no program it starts inherits it.
  int flags = sys.fcntl(fd, F_GETFD, 0);
  if (flags < 0 || sys.fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) return false;
  code_fd = fd;
  return true;
}

std::string_view entry_name(const char* entry) {
  const char* eq = std::strchr(entry, '=');
  return eq == nullptr ? std::string_view(entry) : std::string_view(entry, static_cast<std::size_t>(eq - entry));
}

bool send_code(bool all) {
  text_base& code = code_buffer();
  if (code.size() < (all ? 1 : code_chunk)) return true;
  bool ok = posix_io::write_all(code_fd, code.c_str(), code.size());
  code.clear();
  return ok;
}

bool tell(std::string_view name, std::string_view value) {
  if (!shell_name_valid(name)) {
    con_say({"morvik: \"", name, "\" cannot be a shell variable; it was not exported\n"});
    return true;
  }
  return shell_assignment(the_shell, name, value, code_buffer()) && send_code(false);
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
      ok = tell(name, value) && ok;
    }
  }
  for (std::uint32_t k = 0; k < n_changed; ++k) {
    if ((changed_entries[k] & renewed) != 0) continue;
    ok = tell(entry_name(shell_view + changed_entries[k]), {}) && ok;
  }
  return send_code(true) && ok;
}

// Brings the shell up to date with the block. 0, or -1 with a message.
int send_to_shell() {
  if (code_fd < 0 || !view_stale) return 0;
  const char* now = block_store;
  env_block blk;
  bool from_file = the_host == host::file;
  if (from_file && blockfile::load(block_store, false, blk) != 0) return -1;
  if (!from_file && !copy_built) return 0;
  bool ok = tell_changes(now);
  std::memcpy(shell_view, now, entries_length(now) + 1);
  if (from_file) blockfile::release();
  view_stale = false;
  stores_unsent = 0;
  last_sent_ms = now_ms();
  if (ok) return 0;
  con_say({"morvik: the shell did not take the changes of the master environment (", std::strerror(errno), ")\n"});
  return -1;
}

// The environment of a program to be started.
constexpr std::size_t max_child_env = 8192;
char* child_envp[max_child_env + 2];
bounded_text<80> child_entry;

}  // namespace

void master_select() {
  if (selected) return;
  selected = true;
  if (const char* s = dos_getenv("MORVIK_SHELL"); s != nullptr && *s != '\0') {
    if (parse_shell_setting(s)) {
      the_host = host::shell;
      return;
    }
    con_say({"morvik: MORVIK_SHELL is set but names no open shell channel; use the function of morvik --init\n"});
  }
  // A program that a MORVIK started shares that MORVIK's block, when the
  // descriptors it names really are the pair that MORVIK made.
  if (const char* f = dos_getenv("MORVIK_MASTER_FD"); f != nullptr && blockfile::use_shared(f)) {
    the_host = host::file;
    return;
  }
  if (const char* f = dos_getenv("MORVIK_MASTER"); f != nullptr && *f != '\0') {
    the_host = host::file;
    blockfile::use_path(f);
    return;
  }
  the_host = host::none;
}

int find_master_env(master_access access, env_block& blk) {
  master_select();
  switch (the_host) {
    case host::file:
      if (blockfile::load(block_store, access == master_access::edit, the_block) != 0) return -1;
      break;
    case host::shell:
      if (!copy_built) build_copy();
      break;
    case host::memory:
      if (access == master_access::edit && !copy_editable) {
        con_say({"morvik: the master environment cannot be changed\n"});
        return -1;
      }
      break;
    case host::none:
      if (!copy_built) build_copy();
      if (access == master_access::edit) {
        con_say({"morvik: no master environment to store into: connect the shell with eval \"$(morvik --init bash)\" "
                 "(also zsh and sh; fish: morvik --init fish | source) or name a block file with MORVIK_MASTER=FILE\n"});
        return -1;
      }
      break;
  }
  blk = the_block;
  return 0;
}

bool master_name_storable(std::string_view name) {
  master_select();
  if (code_fd < 0 || shell_name_valid(name)) return true;
  con_say({"morvik: \"", name, "\" cannot be a shell variable; it was not exported\n"});
  return false;
}

int master_commit(std::string_view, std::string_view, std::uint32_t from, std::uint32_t to) {
  if (the_host == host::file && blockfile::commit(the_block, from, to) != 0) return -1;
  if (code_fd < 0) return 0;
  view_stale = true;
  if (++stores_unsent >= send_every_stores || (stores_unsent % 64 == 1 && now_ms() - last_sent_ms >= send_every_ms))
    return send_to_shell();
  return 0;
}

int master_send() {
  master_select();
  return send_to_shell();
}

int master_finish() {
  if (!selected) return 0;
  return send_to_shell();
}

char* const* master_child_environ() {
  master_select();
  child_entry.clear();
  if (the_host == host::shell) {
    // Move the block into a pair of anonymous files that the child inherits;
    // from now on this run reads and edits it there too, and tells the shell
    // what the child changed.
    if (!copy_built) build_copy();
    if (!blockfile::share(block_store, the_block.capacity)) {
      con_say({"morvik: the master environment cannot be shared with the program (", std::strerror(errno), ")\n"});
      return nullptr;
    }
    the_host = host::file;
  }
  if (the_host == host::file && blockfile::shared()) {
    if (send_to_shell() != 0) return nullptr;
    if (!blockfile::child_setting(child_entry)) {
      con_say({"morvik: the master environment cannot be shared with the program (", std::strerror(errno), ")\n"});
      return nullptr;
    }
    view_stale = code_fd >= 0;
  }
  // A block file is named in the inherited environment; no host stays no host.
  std::size_t k = 0;
  for (char* const* e = dos_startup_environ(); *e != nullptr && k < max_child_env; ++e) {
    if (!is_control_variable(*e)) child_envp[k++] = *e;
  }
  if (!child_entry.empty()) child_envp[k++] = child_entry.data();
  child_envp[k] = nullptr;
  return child_envp;
}

void master_release() {
  if (the_host == host::file) blockfile::release();
}

const char* master_host_name() {
  switch (the_host) {
    case host::file: return "block file";
    case host::shell: return "shell";
    case host::memory: return "memory";
    default: return "none";
  }
}

void dos_test_attach_master_memory(char* data, std::uint32_t capacity, bool editable) {
  selected = true;
  the_host = host::memory;
  the_block.data = data;
  the_block.capacity = capacity;
  copy_editable = editable;
}

}  // namespace morvik
