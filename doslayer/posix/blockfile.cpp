// The block file's I/O on a POSIX system (doslayer/blockfile_host.h), and
// the pair of anonymous files that a shell-linked run shares with the
// MORVIKs it starts.
//
// The lock is a record lock of the run's own open file description, so that
// neither flock() taken by others nor a descriptor that a child inherited
// shares it.
//
// The journal is named after the block's resolved path. It decides what the
// block becomes, so it is trusted only when it is a regular file with one
// link, owned by the block's owner or by the user running the program, and
// writable by nobody else; it is opened without following a link, and
// created exclusively for each edit. Its header names the block by device
// and inode and by its birth time, else its generation, else the bytes of
// the block outside the edit.
//
// The pair (block and journal) follows the same protocol on memory that no
// other process can name: its journal has no name, is never removed but
// spent, and neither file has a disk to reach.
#include "doslayer/posix/blockfile.h"
#include "doslayer/blockfile_host.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "doslayer/posix/io.h"
#include "doslayer/posix/syscalls.h"

// Where the host has no locks of open file descriptions, the process's own.
#ifndef F_OFD_SETLK
#define F_OFD_SETLK F_SETLK
#define F_OFD_SETLKW F_SETLKW
#endif

namespace morvik::host {

namespace {

int fd_of(block_handle h) { return static_cast<int>(h); }

// errno of a call that failed; EIO where it left none.
block_error failed() { return errno != 0 ? static_cast<block_error>(errno) : EIO; }

struct flock whole_file(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;  // from 0 to the end, however the file grows
  return range;
}

// A wait for the lock is cut by a timer signal that does nothing but end the
// waiting call, again at short intervals, so that a signal that comes just
// before the call only delays the next look at the clock.
void wake_up(int) {}

std::uint64_t monotonic_ms() {
  struct timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

// Waits for the lock until the bound. 0 with the lock held, else errno
// (EAGAIN: the bound was reached).
block_error wait_for_lock(int fd, std::uint32_t seconds) {
  struct sigaction act {};
  struct sigaction old_act {};
  act.sa_handler = wake_up;  // no SA_RESTART: the wait returns EINTR
  sigemptyset(&act.sa_mask);
  sigset_t alarm_only;
  sigset_t old_mask;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  struct itimerval tick {};
  struct itimerval old_tick {};
  tick.it_value.tv_usec = 100000;
  tick.it_interval.tv_usec = 100000;
  sigaction(SIGALRM, &act, &old_act);
  sigprocmask(SIG_UNBLOCK, &alarm_only, &old_mask);
  setitimer(ITIMER_REAL, &tick, &old_tick);
  const std::uint64_t deadline = monotonic_ms() + std::uint64_t{seconds} * 1000u;
  block_error e = EAGAIN;
  for (;;) {
    struct flock range = whole_file(F_WRLCK);
    if (sys.lock(fd, F_OFD_SETLKW, &range) == 0) {
      e = 0;
      break;
    }
    if (errno != EINTR) {
      e = failed();
      break;
    }
    if (monotonic_ms() >= deadline) break;
  }
  setitimer(ITIMER_REAL, &old_tick, nullptr);
  sigaction(SIGALRM, &old_act, nullptr);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  return e;
}

char journal_path[PATH_MAX + 16];

// The block's resolved path into `real` (room for PATH_MAX bytes), which
// must still be the file that is open.
bool resolved_path(const char* path, int fd, const block_facts& facts, char* real) {
#ifdef __linux__
  // The open file's own name, in one call, where /proc tells it.
  char link[32] = "/proc/self/fd/";
  const std::size_t k = sizeof "/proc/self/fd/" - 1;
  link[k + write_decimal(link + k, static_cast<std::uint64_t>(fd))] = '\0';
  ssize_t got = sys.readlink(link, real, PATH_MAX - 1);
  constexpr std::string_view gone = " (deleted)";  // what /proc adds to a file that has no name left
  if (got > 0 && real[0] == '/' && !std::string_view(real, static_cast<std::size_t>(got)).ends_with(gone)) {
    real[got] = '\0';
    return true;
  }
#endif
  if (sys.realpath(path, real) == nullptr) return false;
  struct stat st;
  if (sys.stat(real, &st) != 0) return false;
  if (static_cast<std::uint64_t>(st.st_dev) != facts.volume || static_cast<std::uint64_t>(st.st_ino) != facts.number) {
    errno = ESTALE;
    return false;
  }
  return true;
}

}  // namespace

// ---- the block

block_error block_open(const char* path, block_handle& file) {
  int fd = sys.open(path, O_RDWR | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return failed();
  file = fd;
  return 0;
}

void block_close(block_handle file) { sys.close(fd_of(file)); }

block_error block_lock(block_handle file, std::uint32_t wait_seconds) {
  if (wait_seconds != 0) return wait_for_lock(fd_of(file), wait_seconds);
  struct flock range = whole_file(F_WRLCK);
  return sys.lock(fd_of(file), F_OFD_SETLK, &range) == 0 ? 0 : failed();
}

void block_unlock(block_handle file) {
  struct flock range = whole_file(F_UNLCK);
  sys.lock(fd_of(file), F_OFD_SETLK, &range);
}

// A signal that cut the first try counts as a holder: the wait follows.
bool block_busy(block_error e) { return e == EAGAIN || e == EACCES || e == EINTR; }

block_error block_examine(block_handle file, block_facts& facts) {
  struct stat st;
  if (sys.fstat(fd_of(file), &st) != 0) return failed();
  facts.regular = S_ISREG(st.st_mode);
  facts.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  facts.names = static_cast<std::uint64_t>(st.st_nlink);
  facts.sparse = static_cast<std::uint64_t>(st.st_blocks) * 512 < facts.size;
  facts.volume = static_cast<std::uint64_t>(st.st_dev);
  facts.number = static_cast<std::uint64_t>(st.st_ino);
  facts.owner = static_cast<std::uint64_t>(st.st_uid);
  facts.mode = static_cast<std::uint32_t>(st.st_mode);
  return 0;
}

block_error block_read(block_handle file, void* to, std::uint32_t n, std::uint64_t at) {
  return posix_io::pread_all(fd_of(file), to, n, static_cast<off_t>(at)) ? 0 : failed();
}

block_error block_write(block_handle file, const void* from, std::uint32_t n, std::uint64_t at) {
  return posix_io::pwrite_all(fd_of(file), from, n, static_cast<off_t>(at)) ? 0 : failed();
}

block_error block_sync(block_handle file) { return sys.fsync(fd_of(file)) == 0 ? 0 : failed(); }

// A block made with truncate -s has no space on the disk yet. Its space is
// reserved by the file system, or else taken by writing its own bytes back.
block_error block_reserve(block_handle file, const char* data, std::uint32_t size) {
#ifdef __linux__
  if (sys.fallocate(fd_of(file), 0, 0, size) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return failed();
#endif
  return block_write(file, data, size, 0);
}

// What tells this block from a file made later under the same device and
// inode: its birth time where the file system keeps one, else its
// generation, else the bytes of the block that an edit leaves alone.
journal_identity block_identity(block_handle file, const block_facts& facts) {
  journal_identity id;
  id.dev = facts.volume;
  id.ino = facts.number;
  std::uint64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  std::uint32_t generation = 0;
  if (sys.birth_time(fd_of(file), seconds, nanoseconds) == 0) {
    id.kind = journal_id_kind::birth_time;
    id.a = seconds;
    id.b = nanoseconds;
  } else if (sys.generation(fd_of(file), generation) == 0) {
    id.kind = journal_id_kind::generation;
    id.a = generation;
  } else {
    id.kind = journal_id_kind::other_bytes;
  }
  return id;
}

const char* block_error_text(block_error e) { return std::strerror(static_cast<int>(e)); }

constexpr char block_empty[] = "is empty (a block of N bytes is made with: truncate -s N FILE)";

// ---- the named journal

block_error journal_find_name(const char* path, block_handle file, const block_facts& facts) {
  if (!resolved_path(path, fd_of(file), facts, journal_path)) return failed();
  std::size_t n = std::strlen(journal_path);
  std::memcpy(journal_path + n, ".journal", sizeof ".journal");
  return 0;
}

const char* journal_name() { return journal_path; }

constexpr char journal_unfound[] = "cannot be found under its resolved name";
constexpr char journal_remove_before[] = "rm -- ";
constexpr char journal_remove_after[] = "";

journal_open journal_open_pending(block_handle& journal, const char*& why, block_error& e) {
  int fd = sys.open(journal_path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT) return journal_open::absent;
    e = failed();
    if (errno == ELOOP) {
      why = "is a symbolic link";
      e = 0;
    }
    return journal_open::failed;
  }
  journal = fd;
  return journal_open::opened;
}

block_error journal_examine(block_handle journal, block_handle, const block_facts& facts, std::uint64_t& size, const char*& why) {
  struct stat st;
  if (sys.fstat(fd_of(journal), &st) != 0) return failed();
  if (!S_ISREG(st.st_mode)) why = "is not a regular file";
  else if (st.st_nlink != 1) why = "has more than one link";
  else if (static_cast<std::uint64_t>(st.st_uid) != facts.owner && st.st_uid != ::geteuid()) why = "belongs to another user";
  else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) why = "can be written by other users";
  size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

block_error journal_create(const block_facts& facts, block_handle& journal, bool& existed) {
  int fd = sys.open(journal_path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(facts.mode & 0644));
  if (fd < 0) {
    existed = errno == EEXIST;
    return failed();
  }
  journal = fd;
  return 0;
}

// The journal's directory entry (its creation or its removal) on the disk.
block_error journal_sync_directory() {
  char dir[PATH_MAX + 16];
  const char* slash = std::strrchr(journal_path, '/');  // the name is absolute
  std::size_t d = slash == journal_path ? 1 : static_cast<std::size_t>(slash - journal_path);
  std::memcpy(dir, journal_path, d);
  dir[d] = '\0';
  int d_fd = sys.open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (d_fd < 0) return failed();
  block_error e = sys.fsync(d_fd) == 0 || errno == EINVAL ? 0 : failed();  // some file systems cannot sync a directory
  sys.close(d_fd);
  return e;
}

block_error journal_remove(block_handle) { return sys.unlink(journal_path) == 0 ? 0 : failed(); }

}  // namespace morvik::host

namespace morvik::blockfile {

namespace {

using host::block_calls;
using host::block_error;
using host::block_facts;
using host::block_handle;
using host::journal_open;

// ---- the anonymous pair

constexpr int no_fd = -1;
int pair_block = no_fd;
int pair_journal = no_fd;

block_error no_reserve(block_handle, const char*, std::uint32_t) { return 0; }  // memory takes no space ahead
block_error no_sync(block_handle) { return 0; }
block_error no_directory() { return 0; }
block_error pair_named(const char*, block_handle, const block_facts&) { return 0; }
const char* no_name() { return nullptr; }

journal_open pair_open_journal(block_handle& journal, const char*&, block_error&) {
  journal = pair_journal;
  return journal_open::opened;
}

// The pair was checked when it was taken on: its journal is this program's.
block_error pair_examine_journal(block_handle journal, block_handle, const block_facts&, std::uint64_t& size, const char*&) {
  struct stat st;
  if (sys.fstat(static_cast<int>(journal), &st) != 0) return static_cast<block_error>(errno);
  size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

block_error pair_create_journal(const block_facts&, block_handle& journal, bool&) {
  journal = pair_journal;
  return 0;
}

void keep_open(block_handle) {}

// The pair's journal has no name, is never removed but spent, and neither
// file has a disk to reach.
constexpr block_calls pair_calls = [] {
  block_calls t = host::block_file_calls;
  t.sync = no_sync;
  t.reserve = no_reserve;
  t.name_journal = pair_named;
  t.journal_name = no_name;
  t.open_journal = pair_open_journal;
  t.examine_journal = pair_examine_journal;
  t.create_journal = pair_create_journal;
  t.sync_directory = no_directory;
  t.remove_journal = nullptr;
  t.close_journal = keep_open;
  return t;
}();

bool parse_fd_and_inode(const char*& p, int& fd, std::uint64_t& ino) {
  std::uint64_t v = 0;
  std::size_t n = read_decimal(p, posix_io::descriptor_limit, v);
  if (n == 0 || v > posix_io::descriptor_limit || p[n] != ':') return false;
  fd = static_cast<int>(v);
  p += n + 1;
  n = read_decimal(p, UINT64_MAX - 1, ino);
  p += n;
  return n != 0 && ino != UINT64_MAX;
}

// The seals of the anonymous pair: the block can neither grow nor shrink,
// the journal has none. Any other file answers otherwise: a file of another
// kind has no seals, and a file of a memory file system that was not made as
// an anonymous one is sealed against any seal.
constexpr int block_seals = F_SEAL_SHRINK | F_SEAL_GROW;
constexpr int journal_seals = 0;

// Whether `fd` is one of the anonymous files this program makes, with this
// inode and these seals.
bool is_anonymous_file(int fd, std::uint64_t ino, int seals) {
  struct stat st;
  if (sys.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_ino) != ino) return false;
  return sys.fcntl(fd, F_GET_SEALS, 0) == seals;
}

bool append_fd_and_inode(text_base& out, int fd) {
  struct stat st;
  if (sys.fstat(fd, &st) != 0) return false;
  return append_unsigned(out, static_cast<std::uint64_t>(fd)) && out.push_back(':') &&
         append_unsigned(out, static_cast<std::uint64_t>(st.st_ino));
}

// The anonymous block's descriptor is shared with every program that
// inherits it, and so is its open file description, which a record lock
// belongs to: a lock through it would exclude none of the runs that share
// it. The lock is taken through a description of this run's own, opened
// afresh; where that cannot be, the pair is not used. -1 (errno set) then.
int private_description(int fd) {
  char link[32] = "/proc/self/fd/";
  const std::size_t k = sizeof "/proc/self/fd/" - 1;
  link[k + write_decimal(link + k, static_cast<std::uint64_t>(fd))] = '\0';
  return sys.open(link, O_RDWR | O_NOCTTY | O_CLOEXEC, 0);
}

// Works on the pair from now on, locked through `own`, a description of its
// block of this run's own.
void use_pair(int b, int j, int own, const char* shown) {
  use_open(pair_calls, shown, b, own);
  pair_block = b;
  pair_journal = j;
}

}  // namespace

bool use_shared(const char* setting) {
  // B:INODE,J:INODE, as child_setting writes it.
  int b = -1;
  int j = -1;
  std::uint64_t bi = 0;
  std::uint64_t ji = 0;
  const char* p = setting;
  if (!parse_fd_and_inode(p, b, bi) || *p++ != ',' || !parse_fd_and_inode(p, j, ji) || *p != '\0') return false;
  if (b == j || !is_anonymous_file(b, bi, block_seals) || !is_anonymous_file(j, ji, journal_seals)) return false;
  int own = private_description(b);
  if (own < 0) return false;
  use_pair(b, j, own, "(shared with the program that started this one)");
  return true;
}

bool share(const char* data, std::uint32_t capacity) {
  int b = sys.memfd_create("morvik-master", MFD_ALLOW_SEALING);
  int j = sys.memfd_create("morvik-master-journal", MFD_ALLOW_SEALING);
  bool ok = b >= 0 && j >= 0 && sys.ftruncate(b, capacity) == 0 && posix_io::pwrite_all(b, data, capacity, 0) &&
            sys.fcntl(b, F_ADD_SEALS, block_seals) == 0;
  int own = ok ? private_description(b) : -1;
  if (own < 0) {
    int e = errno;
    if (b >= 0) sys.close(b);
    if (j >= 0) sys.close(j);
    errno = e;
    return false;
  }
  use_pair(b, j, own, "(shared with the program it started)");
  return true;
}

bool shared() { return &host_calls() == &pair_calls; }

bool child_setting(text_base& entry) {
  entry.assign("MORVIK_MASTER_FD=");
  return append_fd_and_inode(entry, pair_block) && entry.push_back(',') && append_fd_and_inode(entry, pair_journal);
}

}  // namespace morvik::blockfile
