// The block file of the master environment.
//
// The file holds the block in its DOS layout; its size is the capacity. A
// run takes an exclusive lock on the file at its first access and holds it
// until it lets go (before it starts a program, before it waits for a key or
// a delay, at its end): a run is one unit, and concurrent runs lose no
// update. The lock is a record lock of the run's own open file description,
// so that neither flock() taken by others nor a descriptor that a child
// inherited shares it. Every access reads the block afresh.
//
// An edit within one page is one write, which a kill cannot tear. A larger
// edit goes through a journal, named after the block's resolved path plus
// ".journal" so that every name of the block finds the same one: the new
// bytes and a checksum are written into a journal created exclusively for
// this edit, the journal and its directory entry reach the disk, the block is
// written in place and reaches the disk, and only then is the journal
// removed. An access that finds a complete journal applies it before it
// reads (its writer was killed); one that was cut short never reached the
// block and is dropped.
//
// The journal decides what the block becomes, so it is trusted only when it
// is a regular file with one link, owned by the block's owner or by the user
// running the program, and writable by nobody else. Any other file of that
// name is refused with a message naming it, and the block is left alone. Its
// header names the block beyond device and inode (a file made anew may get
// the inode of a removed one), and a journal of another block is refused. A
// block with two names would have two journal names: it is refused.
//
// A shell-linked run that starts a program shares its block with the MORVIKs
// that program runs through a pair of anonymous files (block and journal):
// the same rules on memory that no other process can name.
#include "doslayer/posix/blockfile.h"
#include "doslayer/journal.h"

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

#include "doslayer/console.h"
#include "doslayer/lock_wait.h"
#include "doslayer/posix/io.h"
#include "doslayer/posix/syscalls.h"

// Where the host has no locks of open file descriptions, the process's own.
#ifndef F_OFD_SETLK
#define F_OFD_SETLK F_SETLK
#define F_OFD_SETLKW F_SETLKW
#endif

namespace morvik::blockfile {

namespace {

constexpr std::uint32_t max_block = env_block_max;
constexpr std::uint32_t page_size = 4096;  // the smallest page of the hosts the program runs on

// The state of the block file, in one piece: a run touches one page of it.
struct block_state {
  const char* path = nullptr;  // as the user named it, for messages
  int fd = -1;
  int lock_fd = -1;  // the open file description that holds the lock
  bool locked = false;
  bool taken_before = false;  // the run held the lock once and let it go
  struct stat st {};
  // The anonymous pair: the journal is a descriptor, not a name.
  bool shared = false;
  int shared_journal_fd = -1;
  // The journal's name, found once the block is open (a short one shares
  // the page of the fields above).
  bool journal_named = false;
  char journal_name[PATH_MAX + 16] = {};
};
block_state bs;
const char*& block_path = bs.path;
int& block_fd = bs.fd;
int& lock_fd = bs.lock_fd;
bool& locked = bs.locked;
bool& taken_before = bs.taken_before;
struct stat& block_stat = bs.st;
bool& is_shared = bs.shared;
int& shared_journal_fd = bs.shared_journal_fd;
bool& journal_named = bs.journal_named;
char (&journal_name)[PATH_MAX + 16] = bs.journal_name;

// Journal layout: header, then the bytes [from, from + length) of the block.
alignas(4096) char journal_store[journal_max];
// The bytes an edit replaces, to put them back when the edit fails.
alignas(4096) char undo_store[max_block];

struct flock whole_file(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;  // from 0 to the end, however the file grows
  return range;
}

void unlock() {
  if (locked) {
    struct flock range = whole_file(F_UNLCK);
    sys.lock(lock_fd, F_OFD_SETLK, &range);
    locked = false;
  }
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

// Waits for the lock until the bound. 0 with the lock held; -1 with errno
// set (EAGAIN: the bound was reached).
int wait_for_lock(std::uint32_t seconds) {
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
  int st = -1;
  int e = EAGAIN;
  for (;;) {
    struct flock range = whole_file(F_WRLCK);
    if (sys.lock(lock_fd, F_OFD_SETLKW, &range) == 0) {
      st = 0;
      break;
    }
    if (errno != EINTR) {
      e = errno;
      break;
    }
    if (monotonic_ms() >= deadline) break;
  }
  setitimer(ITIMER_REAL, &old_tick, nullptr);
  sigaction(SIGALRM, &old_act, nullptr);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  errno = e;
  return st;
}

int refuse(std::string_view why, int err = 0) {
  unlock();
  std::string_view open = err != 0 ? " (" : "";
  std::string_view reason = err != 0 ? std::strerror(err) : "";
  std::string_view close = err != 0 ? ")" : "";
  con_say({"morvik: master environment ", block_path, ": ", why, open, reason, close, "\n"});
  return -1;
}

int refuse_quietly() {
  unlock();
  return -1;
}

int refuse_journal(std::string_view why, int err = 0) {
  unlock();
  std::string_view open = err != 0 ? " (" : "";
  std::string_view reason = err != 0 ? std::strerror(err) : "";
  std::string_view close = err != 0 ? ")" : "";
  con_say({"morvik: master environment ", block_path, ": its journal ", journal_name, " ", why, open, reason, close,
           "; nothing was changed. If no program is using the block, check the journal and remove it: rm -- ", journal_name,
           "\n"});
  return -1;
}

// The journal is named after the block's resolved path, which must still be
// the file that is open.
// The block's resolved path into `real` (room for PATH_MAX bytes).
bool resolved_path(char* real) {
#ifdef __linux__
  // The open file's own name, in one call, where /proc tells it.
  char link[32] = "/proc/self/fd/";
  const std::size_t k = sizeof "/proc/self/fd/" - 1;
  link[k + write_decimal(link + k, static_cast<std::uint64_t>(block_fd))] = '\0';
  ssize_t got = sys.readlink(link, real, PATH_MAX - 1);
  constexpr std::string_view gone = " (deleted)";  // what /proc adds to a file that has no name left
  if (got > 0 && real[0] == '/' && !std::string_view(real, static_cast<std::size_t>(got)).ends_with(gone)) {
    real[got] = '\0';
    return true;
  }
#endif
  if (sys.realpath(block_path, real) == nullptr) return false;
  struct stat st;
  if (sys.stat(real, &st) != 0) return false;
  if (st.st_dev != block_stat.st_dev || st.st_ino != block_stat.st_ino) {
    errno = ESTALE;
    return false;
  }
  return true;
}

bool name_journal() {
  if (journal_named) return true;
  if (!resolved_path(journal_name)) return false;
  std::size_t n = std::strlen(journal_name);
  std::memcpy(journal_name + n, ".journal", sizeof ".journal");
  journal_named = true;
  return true;
}

// The journal's directory entry (its creation or its removal) on the disk.
bool sync_dir() {
  char dir[PATH_MAX + 16];
  const char* slash = std::strrchr(journal_name, '/');  // the name is absolute
  std::size_t d = slash == journal_name ? 1 : static_cast<std::size_t>(slash - journal_name);
  std::memcpy(dir, journal_name, d);
  dir[d] = '\0';
  int d_fd = sys.open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (d_fd < 0) return false;
  bool ok = sys.fsync(d_fd) == 0 || errno == EINVAL;  // some file systems cannot sync a directory
  sys.close(d_fd);
  return ok;
}

// Ends a named journal whose work is done, or that never reached the block.
// Where it cannot be removed it is marked spent, so that it is never applied.
bool drop_journal(int fd) {
  bool ok = sys.unlink(journal_name) == 0 && sync_dir();
  if (!ok) {
    static const char spent[8] = {};
    ok = posix_io::pwrite_all(fd, spent, sizeof spent, 0) && sys.fsync(fd) == 0;
  }
  sys.close(fd);
  return ok;
}

// What tells this block from a file made later under the same device and
// inode: its birth time where the file system keeps one, else its
// generation, else the bytes of the block that an edit leaves alone.
journal_identity identity() {
  journal_identity id;
  id.dev = static_cast<std::uint64_t>(block_stat.st_dev);
  id.ino = static_cast<std::uint64_t>(block_stat.st_ino);
  std::uint64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  std::uint32_t generation = 0;
  if (sys.birth_time(block_fd, seconds, nanoseconds) == 0) {
    id.kind = journal_id_kind::birth_time;
    id.a = seconds;
    id.b = nanoseconds;
  } else if (sys.generation(block_fd, generation) == 0) {
    id.kind = journal_id_kind::generation;
    id.a = generation;
  } else {
    id.kind = journal_id_kind::other_bytes;
  }
  return id;
}

// Reads a journal of `size` bytes into journal_store.
journal_state read_journal(int fd, std::uint64_t size, journal_header& h) {
  auto read = [fd](void* to, std::uint32_t n, std::uint64_t at) {
    return posix_io::pread_all(fd, to, n, static_cast<off_t>(at));
  };
  return journal_read(read, size, journal_store, h);
}

// Applies the complete journal `h` to the block and to its copy `store`.
bool apply(const journal_header& h, char* store) {
  const char* data = journal_store + sizeof h;
  if (!posix_io::pwrite_all(block_fd, data, h.length, h.from)) return false;
  std::memcpy(store + h.from, data, h.length);
  return true;
}

// The shared journal's work is done (or void): it is marked spent.
bool spend_shared_journal() {
  static const char spent[8] = {};
  return posix_io::pwrite_all(shared_journal_fd, spent, sizeof spent, 0);
}

// Completes or clears what a killed writer left, in the block and in `store`,
// which holds the block as read. 0 when the block may be used.
int settle_shared(char* store) {
  struct stat st;
  journal_header h;
  if (sys.fstat(shared_journal_fd, &st) != 0) return refuse("cannot be examined", errno);
  journal_state js = read_journal(shared_journal_fd, static_cast<std::uint64_t>(st.st_size), h);
  if (js == journal_state::unreadable) return refuse("cannot be completed from its journal, which cannot be read", errno);
  if (js == journal_state::cut_short) return 0;
  if (js == journal_state::earlier ||
      journal_refusal(h, identity(), static_cast<std::uint64_t>(block_stat.st_size), store) != nullptr)
    return refuse("has a journal that belongs to another block");
  if (!apply(h, store)) return refuse("cannot be written", errno);
  spend_shared_journal();
  return 0;
}

int settle_named(char* store) {
  if (!name_journal()) return refuse("cannot be found under its resolved name", errno);
  int fd = sys.open(journal_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT) return 0;
    if (errno == ELOOP) return refuse_journal("is a symbolic link");
    return refuse_journal("cannot be opened", errno);
  }
  struct stat st;
  if (sys.fstat(fd, &st) != 0) {
    int e = errno;
    sys.close(fd);
    return refuse("cannot be completed from its journal, which cannot be examined", e);
  }
  const char* bad = nullptr;
  if (!S_ISREG(st.st_mode)) bad = "is not a regular file";
  else if (st.st_nlink != 1) bad = "has more than one link";
  else if (st.st_uid != block_stat.st_uid && st.st_uid != ::geteuid()) bad = "belongs to another user";
  else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) bad = "can be written by other users";
  if (bad != nullptr) {
    sys.close(fd);
    return refuse_journal(bad);
  }
  journal_header h;
  journal_state js = read_journal(fd, static_cast<std::uint64_t>(st.st_size), h);
  if (js == journal_state::unreadable) {
    int e = errno;
    sys.close(fd);
    return refuse("cannot be completed from its journal, which cannot be read", e);
  }
  if (js == journal_state::cut_short) {
    // Cut short before the block was touched, or spent: the block stands.
    if (!drop_journal(fd)) return refuse_journal("cannot be removed", errno);
    return 0;
  }
  const char* why = js == journal_state::earlier
                        ? "belongs to another block file"
                        : journal_refusal(h, identity(), static_cast<std::uint64_t>(block_stat.st_size), store);
  if (why != nullptr) {
    sys.close(fd);
    return refuse_journal(why);
  }
  if (!apply(h, store) || sys.fsync(block_fd) != 0) {
    int e = errno;
    sys.close(fd);
    return refuse("cannot be written", e);
  }
  if (!drop_journal(fd)) return refuse_journal("was applied but cannot be removed", errno);
  return 0;
}

// A block made with truncate -s has no space on the disk yet, and an edit
// could meet a full disk half way. Its space is taken before an edit:
// reserved by the file system, or else by writing its own bytes back.
int allocate(const char* data, std::uint32_t cap) {
  if (static_cast<std::uint64_t>(block_stat.st_blocks) * 512 >= cap) return 0;
#ifdef __linux__
  if (sys.fallocate(block_fd, 0, 0, cap) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return refuse("cannot be written", errno);
#endif
  if (!posix_io::pwrite_all(block_fd, data, cap, 0)) return refuse("cannot be written", errno);
  return 0;
}

std::uint32_t build_journal(const env_block& blk, std::uint32_t from, std::uint32_t length) {
  return journal_build(journal_store, identity(), static_cast<std::uint64_t>(block_stat.st_size), blk.data, from, length);
}

int commit_shared(const env_block& blk, std::uint32_t from, std::uint32_t length) {
  std::uint32_t n = build_journal(blk, from, length);
  if (!posix_io::pread_all(block_fd, undo_store, length, from)) return refuse("cannot be read", errno);
  if (!posix_io::pwrite_all(shared_journal_fd, journal_store, n, 0)) return refuse("cannot write its journal", errno);
  if (!posix_io::pwrite_all(block_fd, blk.data + from, length, from)) {
    int e = errno;
    // The old bytes back; only then is the journal void.
    if (posix_io::pwrite_all(block_fd, undo_store, length, from) && spend_shared_journal()) return refuse("cannot be written", e);
    return refuse("cannot be written; the next access completes the change from its journal", e);
  }
  spend_shared_journal();
  return 0;
}

int commit_named(const env_block& blk, std::uint32_t from, std::uint32_t length) {
  std::uint32_t n = build_journal(blk, from, length);
  if (!posix_io::pread_all(block_fd, undo_store, length, from)) return refuse("cannot be read", errno);
  // Exclusively: a name that exists now was not made by this edit.
  int fd = sys.open(journal_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, block_stat.st_mode & 0644);
  if (fd < 0) {
    if (errno == EEXIST) return refuse_journal("appeared while the block was locked");
    return refuse_journal("cannot be created", errno);
  }
  if (!posix_io::pwrite_all(fd, journal_store, n, 0) || sys.fsync(fd) != 0 || !sync_dir()) {
    int e = errno;
    sys.unlink(journal_name);
    sys.close(fd);
    return refuse_journal("cannot be written", e);
  }
  if (!posix_io::pwrite_all(block_fd, blk.data + from, length, from) || sys.fsync(block_fd) != 0) {
    int e = errno;
    // The old bytes back; only then is the journal void.
    if (posix_io::pwrite_all(block_fd, undo_store, length, from) && sys.fsync(block_fd) == 0 && drop_journal(fd))
      return refuse("cannot be written", e);
    sys.close(fd);
    return refuse("cannot be written; the next access completes the change from its journal", e);
  }
  // A journal left behind here only holds what the block now holds, and the
  // next access applies it again before anything else.
  drop_journal(fd);
  return 0;
}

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

void forget_block() {
  if (lock_fd >= 0 && lock_fd != block_fd) sys.close(lock_fd);
  if (block_fd >= 0 && !is_shared) sys.close(block_fd);
  block_fd = -1;
  lock_fd = -1;
  locked = false;
  taken_before = false;
  is_shared = false;
  shared_journal_fd = -1;
  journal_named = false;
}

// Takes the lock, waiting for it within the bound. 0, or -1 after a message.
int take_lock() {
  if (locked) return 0;
  struct flock range = whole_file(F_WRLCK);
  int st = sys.lock(lock_fd, F_OFD_SETLK, &range);
  if (st != 0 && (errno == EAGAIN || errno == EACCES || errno == EINTR)) {
    std::uint32_t seconds = lock_wait_seconds();
    st = seconds == 0 ? (errno = EAGAIN, -1) : wait_for_lock(seconds);
    if (st != 0 && errno == EAGAIN) return say_lock_wait_ran_out(block_path, seconds, taken_before);
  }
  if (st != 0) return refuse("cannot be locked", errno);
  locked = true;
  taken_before = true;
  return 0;
}

}  // namespace

void use_path(const char* path) {
  // A new name: whatever the previous one opened is done with.
  forget_block();
  block_path = path;
}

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
  forget_block();
  block_fd = b;
  lock_fd = own;
  shared_journal_fd = j;
  is_shared = true;
  block_path = "(shared with the program that started this one)";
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
  forget_block();
  block_fd = b;
  lock_fd = own;
  shared_journal_fd = j;
  is_shared = true;
  block_path = "(shared with the program it started)";
  return true;
}

bool shared() { return is_shared; }

bool child_setting(text_base& entry) {
  entry.assign("MORVIK_MASTER_FD=");
  return append_fd_and_inode(entry, block_fd) && entry.push_back(',') && append_fd_and_inode(entry, shared_journal_fd);
}

int load(char* store, bool edit, env_block& blk) {
  if (block_fd < 0) {
    block_fd = sys.open(block_path, O_RDWR | O_NOCTTY | O_CLOEXEC, 0);
    if (block_fd < 0) return refuse("cannot be opened for reading and writing", errno);
    lock_fd = block_fd;  // opened by this run: the description is its own
  }
  if (take_lock() != 0) return -1;
  if (sys.fstat(block_fd, &block_stat) != 0) return refuse("cannot be examined", errno);
  if (!S_ISREG(block_stat.st_mode)) return refuse("is not a regular file");
  if (block_stat.st_size > static_cast<off_t>(max_block)) return refuse("is larger than 1 MiB");
  if (block_stat.st_size == 0) return refuse("is empty (a block of N bytes is made with: truncate -s N FILE)");
  // Each name of a block would look for a journal of its own.
  if (!is_shared && block_stat.st_nlink > 1) {
    char digits[24];
    std::string_view n(digits, write_decimal(digits, static_cast<std::uint64_t>(block_stat.st_nlink)));
    con_say({"morvik: master environment ", block_path, ": has ", n, " names; keep one\n"});
    return refuse_quietly();
  }
  auto cap = static_cast<std::uint32_t>(block_stat.st_size);
  if (!posix_io::pread_all(block_fd, store, cap, 0)) return refuse("cannot be read", errno);
  if ((is_shared ? settle_shared(store) : settle_named(store)) != 0) return -1;
  if (!block_well_formed(store, cap)) return refuse("is not a well-formed environment block (no closing NUL)");
  if (edit && !is_shared && allocate(store, cap) != 0) return -1;
  blk.data = store;
  blk.capacity = cap;
  return 0;
}

int commit(const env_block& blk, std::uint32_t from, std::uint32_t to) {
  if (to > blk.capacity) to = blk.capacity;
  if (from >= to) return 0;
  // A change within one page is written by one copy into one page of the
  // file cache, which a kill cannot cut in half: it needs no journal. A
  // write that fails part way (a full disk, an I/O error) puts back the
  // bytes it replaced.
  if (from / page_size == (to - 1) / page_size) {
    std::uint32_t length = to - from;
    if (!posix_io::pread_all(block_fd, undo_store, length, from)) return refuse("cannot be read", errno);
    if (!posix_io::pwrite_all(block_fd, blk.data + from, length, from)) {
      int e = errno;
      if (posix_io::pwrite_all(block_fd, undo_store, length, from)) return refuse("cannot be written", e);
      return refuse("cannot be written, and the bytes it replaced cannot be put back", e);
    }
    return 0;
  }
  return is_shared ? commit_shared(blk, from, to - from) : commit_named(blk, from, to - from);
}

void release() {}

void let_go() { unlock(); }

}  // namespace morvik::blockfile
