#include "doslayer/fault_seam.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "doslayer/posix/syscalls.h"

namespace morvik {

namespace {

constexpr int max_fd = 1024;
fault_file kind_of_fd[max_fd];  // what each descriptor the layer opened names (any: not opened here)
bool journal_created = false;
fault_plan plan;
int seen = 0;               // calls that match the plan
int struck = 0;             // calls the plan struck
bool failing_next = false;  // short_then_fail: the transfer was cut; the next matching call fails

fault_file kind_of(int fd) { return fd >= 0 && fd < max_fd ? kind_of_fd[fd] : fault_file::any; }

fault_file kind_of_name(const char* path, int flags) {
  if ((flags & O_DIRECTORY) != 0) return fault_file::directory;
  return std::string_view(path).ends_with(".journal") ? fault_file::journal : fault_file::file;
}

enum class verdict { pass, fail, cut, cut_and_kill };

// What the plan does to a call of `call` on a file of kind `kind`.
verdict judge(fault_call call, fault_file kind) {
  if (call != plan.call) return verdict::pass;
  if (plan.file != fault_file::any && plan.file != kind) return verdict::pass;
  if (plan.after_journal && !journal_created) return verdict::pass;
  ++seen;
  if (failing_next) {
    failing_next = plan.lasting;
    ++struck;
    return verdict::fail;
  }
  if (seen < plan.nth || (seen > plan.nth && !plan.lasting)) return verdict::pass;
  ++struck;
  switch (plan.kind) {
    case fault_kind::fail: return verdict::fail;
    case fault_kind::short_transfer: return verdict::cut;
    case fault_kind::short_then_fail: failing_next = true; return verdict::cut;
    case fault_kind::kill: ::kill(::getpid(), SIGKILL); return verdict::fail;
    case fault_kind::short_then_kill: return verdict::cut_and_kill;
  }
  return verdict::pass;
}

int refuse() {
  errno = plan.error;
  return -1;
}

// A transfer of `n` bytes under the verdict: the whole, half, or none.
template <typename Transfer>
ssize_t transfer(verdict v, std::size_t n, Transfer&& move) {
  if (v == verdict::fail) return refuse();
  if (v == verdict::pass || n < 2) return move(n);
  ssize_t done = move(n / 2);
  if (v == verdict::cut_and_kill) ::kill(::getpid(), SIGKILL);
  return done;
}

int faulty_open(const char* path, int flags, mode_t mode) {
  fault_file kind = kind_of_name(path, flags);
  if (judge(fault_call::open, kind) == verdict::fail) return refuse();
  int fd = real_syscalls.open(path, flags, mode);
  if (fd >= 0 && fd < max_fd) kind_of_fd[fd] = kind;
  if (fd >= 0 && kind == fault_file::journal && (flags & O_CREAT) != 0) journal_created = true;
  return fd;
}

int faulty_close(int fd) {
  if (fd >= 0 && fd < max_fd) kind_of_fd[fd] = fault_file::any;
  return real_syscalls.close(fd);
}

ssize_t faulty_read(int fd, void* buf, size_t n) {
  return transfer(judge(fault_call::read, kind_of(fd)), n, [&](size_t k) { return real_syscalls.read(fd, buf, k); });
}

ssize_t faulty_write(int fd, const void* buf, size_t n) {
  return transfer(judge(fault_call::write, kind_of(fd)), n, [&](size_t k) { return real_syscalls.write(fd, buf, k); });
}

ssize_t faulty_pread(int fd, void* buf, size_t n, off_t at) {
  return transfer(judge(fault_call::pread, kind_of(fd)), n, [&](size_t k) { return real_syscalls.pread(fd, buf, k, at); });
}

ssize_t faulty_pwrite(int fd, const void* buf, size_t n, off_t at) {
  return transfer(judge(fault_call::pwrite, kind_of(fd)), n, [&](size_t k) { return real_syscalls.pwrite(fd, buf, k, at); });
}

int faulty_fsync(int fd) { return judge(fault_call::fsync, kind_of(fd)) == verdict::fail ? refuse() : real_syscalls.fsync(fd); }

int faulty_lock(int fd, int command, struct flock* range) {
  return judge(fault_call::lock, kind_of(fd)) == verdict::fail ? refuse() : real_syscalls.lock(fd, command, range);
}

int faulty_fstat(int fd, struct stat* st) {
  return judge(fault_call::fstat, kind_of(fd)) == verdict::fail ? refuse() : real_syscalls.fstat(fd, st);
}

int faulty_unlink(const char* path) {
  return judge(fault_call::unlink, kind_of_name(path, 0)) == verdict::fail ? refuse() : real_syscalls.unlink(path);
}

int faulty_fallocate(int fd, int mode, off_t at, off_t n) {
  return judge(fault_call::fallocate, kind_of(fd)) == verdict::fail ? refuse() : real_syscalls.fallocate(fd, mode, at, n);
}

struct dirent* faulty_readdir(DIR* dir) {
  if (judge(fault_call::readdir, fault_file::directory) == verdict::fail) {
    errno = plan.error;
    return nullptr;
  }
  return real_syscalls.readdir(dir);
}

syscall_table faulty_table() {
  syscall_table t = real_syscalls;
  t.open = faulty_open;
  t.close = faulty_close;
  t.read = faulty_read;
  t.write = faulty_write;
  t.pread = faulty_pread;
  t.pwrite = faulty_pwrite;
  t.fsync = faulty_fsync;
  t.lock = faulty_lock;
  t.fstat = faulty_fstat;
  t.unlink = faulty_unlink;
  t.fallocate = faulty_fallocate;
  t.readdir = faulty_readdir;
  return t;
}

// The text forms of a plan's fields, in the order of their enumerations.
constexpr std::string_view call_names[] = {"open", "read",  "write",  "pread",     "pwrite", "fsync",
                                           "lock", "fstat", "unlink", "fallocate", "readdir"};
constexpr std::string_view file_names[] = {"any", "file", "journal", "directory"};
constexpr std::string_view kind_names[] = {"fail", "short_transfer", "short_then_fail", "kill", "short_then_kill"};
struct error_name {
  std::string_view name;
  int value;
};
constexpr error_name error_names[] = {{"0", 0},         {"EIO", EIO},       {"ENOSPC", ENOSPC},
                                      {"EINTR", EINTR}, {"EACCES", EACCES}, {"ENOLCK", ENOLCK}};

// The next comma-separated field of `text`.
std::string_view next_field(std::string_view& text) {
  std::size_t comma = text.find(',');
  std::string_view field = text.substr(0, comma);
  text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  return field;
}

template <typename E, std::size_t N>
bool enum_of(std::string_view field, const std::string_view (&names)[N], E& out) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == field) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

// CALL,FILE,KIND,ERROR[,NTH[,lasting]] into `p`.
bool plan_of_text(std::string_view text, fault_plan& p) {
  p.after_journal = false;
  if (!enum_of(next_field(text), call_names, p.call) || !enum_of(next_field(text), file_names, p.file) ||
      !enum_of(next_field(text), kind_names, p.kind)) {
    return false;
  }
  std::string_view error = next_field(text);
  bool known = false;
  for (const error_name& e : error_names) {
    if (e.name == error) {
      p.error = e.value;
      known = true;
    }
  }
  if (!known) return false;
  if (text.empty()) return true;
  std::string_view nth = next_field(text);
  p.nth = 0;
  for (char c : nth) {
    if (c < '0' || c > '9' || p.nth > 100000) return false;
    p.nth = p.nth * 10 + (c - '0');
  }
  if (p.nth < 1) return false;
  if (text.empty()) return true;
  p.lasting = next_field(text) == "lasting";
  return p.lasting && text.empty();
}

}  // namespace

void dos_test_inject_fault(const fault_plan* p) {
  seen = 0;
  struck = 0;
  failing_next = false;
  journal_created = false;
  if (p == nullptr) {
    dos_test_use_syscalls(nullptr);
    return;
  }
  plan = *p;
  static const syscall_table table = faulty_table();
  dos_test_use_syscalls(&table);
}

int dos_test_faults_struck() { return struck; }

bool dos_test_inject_fault_named(const char* fault) {
  fault_plan p;
  p.call = fault_call::pwrite;
  p.file = fault_file::file;
  p.after_journal = true;
  std::string_view text(fault);
  if (text == "after-journal") {
    p.kind = fault_kind::kill;
  } else if (text == "mid-write") {
    p.kind = fault_kind::short_then_kill;
  } else if (!plan_of_text(text, p)) {
    return false;
  }
  dos_test_inject_fault(&p);
  return true;
}

}  // namespace morvik
