// The three hosts of the master environment on a POSIX system.
//
// Block file: the file holds the block in its DOS layout; its size is the
// capacity. Every access takes an exclusive flock() on the file and reads the
// block afresh, so concurrent invocations serialise and lose no update. An
// edit within one page is one write, which a kill cannot tear. A larger edit
// is made atomic by a side journal, FILE.journal: the changed bytes are
// written there first (with a checksum), then into the file in place, and the
// journal is then marked spent. An access that finds a complete journal that
// was not marked spent (its writer was killed) applies it again before it
// reads. A process killed at any instant therefore leaves the old block or the
// new one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "doslayer/console.h"
#include "doslayer/io_posix.h"
#include "doslayer/master.h"
#include "doslayer/process.h"
#include "doslayer/shell.h"

namespace morvik {

namespace {

constexpr std::uint32_t max_block = 1u << 20;  // 1 MiB
constexpr std::uint32_t default_capacity = 32768;
constexpr std::uint32_t keep_free = 4096;
constexpr std::uint32_t page_size = 4096;  // the smallest page of the hosts the program runs on

enum class host { none, file, shell, memory };

host the_host = host::none;
bool selected = false;

char block_store[max_block];
env_block the_block;
bool copy_built = false;
bool copy_editable = false;

// Block file state.
const char* block_path = nullptr;
int block_fd = -1;
int journal_fd = -1;
bool locked = false;
struct stat block_stat;

// Shell state: the kind of shell and the descriptor that takes its code.
// A shell-linked run has code_fd >= 0 whatever holds the block.
shell_kind the_shell = shell_kind::posix;
int code_fd = -1;

// Journal layout: header, then the bytes [from, from + length) of the block.
struct journal_header {
  char magic[8];
  std::uint64_t dev;
  std::uint64_t ino;
  std::uint64_t size;
  std::uint32_t from;
  std::uint32_t length;
  std::uint64_t sum;
};
constexpr char journal_magic[8] = {'M', 'O', 'R', 'V', 'J', 'N', 'L', '1'};
alignas(8) char journal_store[sizeof(journal_header) + max_block];

std::uint64_t fnv1a(const void* p, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
  return h;
}

void say(std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {},
         std::string_view e = {}, std::string_view f = {}) {
  char line[1024];
  std::size_t n = 0;
  for (std::string_view s : {a, b, c, d, e, f}) {
    for (char ch : s) {
      if (n < sizeof line) line[n++] = ch;
    }
  }
  con_write(con_stream::err, std::string_view(line, n));
}




// A block is well formed when its entries are NUL-terminated and the empty
// entry that closes the list lies within the capacity.
bool well_formed(const char* data, std::uint32_t cap) {
  std::uint32_t pos = 0;
  while (pos < cap && data[pos] != '\0') {
    const void* nul = std::memchr(data + pos, '\0', cap - pos);
    if (nul == nullptr) return false;
    pos = static_cast<std::uint32_t>(static_cast<const char*>(nul) - data) + 1;
  }
  return pos < cap;
}

// ---- copies of an environment (shell host, no host) ----

std::uint32_t capacity_setting() {
  const char* s = dos_getenv("MORVIK_ENVSIZE");
  if (s == nullptr || *s == '\0') return default_capacity;
  std::uint64_t v = 0;
  for (const char* p = s; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return default_capacity;
    v = v * 10 + static_cast<unsigned>(*p - '0');
    if (v > max_block) return max_block;
  }
  return v < 2 ? 2 : static_cast<std::uint32_t>(v);
}

bool is_control_variable(const char* entry) {
  return std::strncmp(entry, "MORVIK_SHELL=", 13) == 0 || std::strncmp(entry, "MORVIK_MASTER_FD=", 17) == 0;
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
  if (dropped) say("morvik: the environment is larger than 1 MiB; some variables were left out of the master environment\n");
}

// ---- block file ----

// Fault injection for the recovery tests: MORVIK_FAULT=after-journal ends the
// process between the journal write and the in-place write, as a kill would.
bool fault_injected(std::string_view point) {
  const char* f = dos_getenv("MORVIK_FAULT");
  return f != nullptr && point == f;
}

void unlock_file() {
  if (locked) {
    ::flock(block_fd, LOCK_UN);
    locked = false;
  }
}

int refuse_file(std::string_view why, int err = 0) {
  unlock_file();
  bounded_text<200> reason;
  if (err != 0) {
    reason.assign(" (");
    reason.append(std::strerror(err));
    reason.append(")");
  }
  say("morvik: master environment ", block_path, ": ", why, reason.view(), "\n");
  return -1;
}

std::string_view journal_path(char* buf, std::size_t size) {
  std::size_t n = std::strlen(block_path);
  constexpr std::string_view suffix = ".journal";
  if (n + suffix.size() + 1 > size) return {};
  std::memcpy(buf, block_path, n);
  std::memcpy(buf + n, suffix.data(), suffix.size());
  buf[n + suffix.size()] = '\0';
  return std::string_view(buf, n + suffix.size());
}

bool open_journal(bool create) {
  if (journal_fd >= 0) return true;
  char path[4200];
  if (journal_path(path, sizeof path).empty()) return false;
  journal_fd = ::open(path, O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  return journal_fd >= 0;
}

// Applies a complete journal that was not marked spent. Under the lock.
bool replay_journal() {
  if (!open_journal(false)) return true;  // no journal: nothing to do
  journal_header h;
  if (!posix_io::pread_all(journal_fd, reinterpret_cast<char*>(&h), sizeof h, 0)) return true;
  if (std::memcmp(h.magic, journal_magic, sizeof h.magic) != 0) return true;
  if (h.dev != block_stat.st_dev || h.ino != block_stat.st_ino ||
      h.size != static_cast<std::uint64_t>(block_stat.st_size) || h.length > h.size || h.from > h.size - h.length)
    return true;  // not this file's journal
  char* data = journal_store + sizeof h;
  if (!posix_io::pread_all(journal_fd, data, h.length, sizeof h)) return true;
  std::uint64_t sum = h.sum;
  h.sum = 0;
  if (fnv1a(data, h.length, fnv1a(&h, sizeof h)) != sum) return true;  // torn: the old block stands
  if (!posix_io::pwrite_all(block_fd, data, h.length, h.from)) return false;
  static const char spent[8] = {};
  posix_io::pwrite_all(journal_fd, spent, sizeof spent, 0);
  return true;
}

int load_file() {
  if (block_fd < 0 && block_path != nullptr) {
    block_fd = ::open(block_path, O_RDWR | O_CLOEXEC);
    if (block_fd < 0) return refuse_file("cannot be opened for reading and writing", errno);
  }
  while (::flock(block_fd, LOCK_EX) != 0) {
    if (errno != EINTR) return refuse_file("cannot be locked", errno);
  }
  locked = true;
  if (::fstat(block_fd, &block_stat) != 0) return refuse_file("cannot be examined", errno);
  if (!S_ISREG(block_stat.st_mode)) return refuse_file("is not a regular file");
  if (block_stat.st_size > static_cast<off_t>(max_block)) return refuse_file("is larger than 1 MiB");
  if (block_stat.st_size == 0) return refuse_file("is empty (a block of N bytes is made with: truncate -s N FILE)");
  if (!replay_journal()) return refuse_file("cannot be written", errno);
  auto cap = static_cast<std::uint32_t>(block_stat.st_size);
  if (!posix_io::pread_all(block_fd, block_store, cap, 0)) return refuse_file("cannot be read", errno);
  if (!well_formed(block_store, cap)) return refuse_file("is not a well-formed environment block (no closing NUL)");
  the_block.data = block_store;
  the_block.capacity = cap;
  return 0;
}

int commit_file(std::uint32_t from, std::uint32_t to) {
  if (to > the_block.capacity) to = the_block.capacity;
  if (from >= to) {
    unlock_file();
    return 0;
  }
  // A change within one page is written by one copy into one page of the
  // file cache, which a kill cannot cut in half: it needs no journal.
  if (from / page_size == (to - 1) / page_size) {
    if (!posix_io::pwrite_all(block_fd, the_block.data + from, to - from, from)) return refuse_file("cannot be written", errno);
    unlock_file();
    return 0;
  }
  if (!open_journal(true)) return refuse_file("cannot create its journal FILE.journal", errno);
  journal_header h{};
  std::memcpy(h.magic, journal_magic, sizeof h.magic);
  h.dev = block_stat.st_dev;
  h.ino = block_stat.st_ino;
  h.size = static_cast<std::uint64_t>(block_stat.st_size);
  h.from = from;
  h.length = to - from;
  h.sum = 0;
  std::memcpy(journal_store + sizeof h, the_block.data + from, h.length);
  h.sum = fnv1a(journal_store + sizeof h, h.length, fnv1a(&h, sizeof h));
  std::memcpy(journal_store, &h, sizeof h);
  if (!posix_io::pwrite_all(journal_fd, journal_store, sizeof h + h.length, 0)) return refuse_file("cannot write its journal", errno);
  if (fault_injected("after-journal")) ::_exit(137);  // as if killed here
  if (!posix_io::pwrite_all(block_fd, the_block.data + from, h.length, from)) return refuse_file("cannot be written", errno);
  static const char spent[8] = {};
  posix_io::pwrite_all(journal_fd, spent, sizeof spent, 0);
  unlock_file();
  return 0;
}

// ---- shell ----

bool parse_shell_setting(const char* s) {
  // KIND:FD, as the function of --init passes it.
  const char* colon = std::strchr(s, ':');
  if (colon == nullptr) return false;
  std::string_view kind(s, static_cast<std::size_t>(colon - s));
  if (kind == "fish") the_shell = shell_kind::fish;
  else if (kind == "bash" || kind == "zsh" || kind == "sh") the_shell = shell_kind::posix;
  else return false;
  int fd = 0;
  const char* p = colon + 1;
  if (*p == '\0') return false;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || fd > 1000) return false;
    fd = fd * 10 + (*p - '0');
  }
  if (::fcntl(fd, F_GETFD) < 0) return false;
  code_fd = fd;
  return true;
}

// MORVIK_MASTER_FD=B,J: a child started by a shell-linked run shares its
// parent's block through the inherited descriptors B (block) and J (journal).
bool parse_shared_setting(const char* s) {
  int fds[2] = {-1, -1};
  int k = 0;
  for (const char* p = s; k < 2; ++p) {
    if (*p >= '0' && *p <= '9' && fds[k] < 100000) {
      fds[k] = (fds[k] < 0 ? 0 : fds[k] * 10) + (*p - '0');
    } else if ((*p == ',' && k == 0) || (*p == '\0' && k == 1)) {
      ++k;
    } else {
      return false;
    }
    if (*p == '\0') break;
  }
  if (k != 2 || fds[0] < 0 || fds[1] < 0 || ::fcntl(fds[0], F_GETFD) < 0 || ::fcntl(fds[1], F_GETFD) < 0) return false;
  block_fd = fds[0];
  journal_fd = fds[1];
  block_path = "(shared with the parent program)";
  return true;
}

}  // namespace

void master_select() {
  if (selected) return;
  selected = true;
  if (const char* s = dos_getenv("MORVIK_SHELL"); s != nullptr && *s != '\0') {
    if (parse_shell_setting(s)) {
      the_host = host::shell;
      if (const char* f = dos_getenv("MORVIK_MASTER_FD"); f != nullptr && parse_shared_setting(f)) the_host = host::file;
      return;
    }
    say("morvik: MORVIK_SHELL is set but names no open shell channel; use the function of morvik --init\n");
  }
  if (const char* f = dos_getenv("MORVIK_MASTER"); f != nullptr && *f != '\0') {
    the_host = host::file;
    block_path = f;
    return;
  }
  the_host = host::none;
}

int find_master_env(master_access access, env_block& blk) {
  master_select();
  switch (the_host) {
    case host::file:
      if (load_file() != 0) return -1;
      break;
    case host::shell:
      if (!copy_built) build_copy();
      break;
    case host::memory:
      if (access == master_access::edit && !copy_editable) {
        say("morvik: the master environment cannot be changed\n");
        return -1;
      }
      break;
    case host::none:
      if (!copy_built) build_copy();
      if (access == master_access::edit) {
        say("morvik: no master environment to store into: connect the shell with eval \"$(morvik --init bash)\" "
            "(also zsh and sh; fish: morvik --init fish | source) or name a block file with MORVIK_MASTER=FILE\n");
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
  say("morvik: \"", name, "\" cannot be a shell variable; it was not exported\n");
  return false;
}

int master_commit(std::string_view name, std::string_view value, std::uint32_t from, std::uint32_t to) {
  if (the_host == host::file && commit_file(from, to) != 0) return -1;
  if (code_fd >= 0) {
    bounded_text<2047> code;
    if (!shell_assignment(the_shell, name, value, code) || !posix_io::write_all(code_fd, code.c_str(), code.size())) {
      say("morvik: the shell did not take the assignment of ", name, "\n");
      return -1;
    }
  }
  return 0;
}

int master_child_setting(text_base& entry) {
  entry.clear();
  master_select();
  if (the_host == host::file && code_fd >= 0) {
    // Already shared (this run is itself such a child): pass it on.
  } else if (the_host == host::shell) {
    // Move the block into a pair of anonymous files that the child inherits;
    // from now on this run reads and edits it there too.
    if (!copy_built) build_copy();
    int b = ::memfd_create("morvik-master", 0);
    int j = ::memfd_create("morvik-master-journal", 0);
    if (b < 0 || j < 0 || ::ftruncate(b, the_block.capacity) != 0 || !posix_io::pwrite_all(b, block_store, the_block.capacity, 0)) {
      if (b >= 0) ::close(b);
      if (j >= 0) ::close(j);
      say("morvik: the master environment cannot be shared with the program (", std::strerror(errno), ")\n");
      return -1;
    }
    block_fd = b;
    journal_fd = j;
    block_path = "(shared with the child program)";
    the_host = host::file;
  } else {
    return 0;  // a block file is named in the inherited environment; no host stays no host
  }
  char num[32];
  entry.assign("MORVIK_MASTER_FD=");
  std::size_t n = 0;
  auto put = [&](int v) {
    char d[12];
    int k = 0;
    do {
      d[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (k > 0) num[n++] = d[--k];
  };
  put(block_fd);
  num[n++] = ',';
  put(journal_fd);
  entry.append(std::string_view(num, n));
  return 0;
}

void master_release() {
  if (the_host == host::file) unlock_file();
}

const char* master_host_name() {
  switch (the_host) {
    case host::file: return "block file";
    case host::shell: return "shell";
    case host::memory: return "memory";
    default: return "none";
  }
}

void master_attach_memory(char* data, std::uint32_t capacity, bool editable) {
  selected = true;
  the_host = host::memory;
  the_block.data = data;
  the_block.capacity = capacity;
  copy_editable = editable;
}

}  // namespace morvik
