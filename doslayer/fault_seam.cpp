#include "doslayer/fault_seam.h"

#include <string_view>

#include "doslayer/blockfile_host.h"
#include "doslayer/dosname.h"
#include "doslayer/fault_seam_host.h"
#include "doslayer/fs_calls.h"

namespace morvik {

namespace {

using fault::verdict;
using host::block_error;
using host::block_facts;
using host::block_handle;
using host::journal_open;

fault_plan plan;
int seen = 0;               // calls that match the plan
int struck = 0;             // calls the plan struck
bool failing_next = false;  // short_then_fail: the transfer was cut; the next matching call fails
bool journal_created = false;
block_handle journal = host::no_block_handle;  // the journal the block file has open

// ---- the block file's table, struck as the plan says

const host::block_calls& real() { return blockfile::host_calls(); }

fault_file kind_of(block_handle h) { return h == journal && h != host::no_block_handle ? fault_file::journal : fault_file::file; }

block_error error_of_plan(bool of_lock = false) { return host::fault_error_code(plan.error, of_lock); }

// A call that moves no bytes.
template <typename Call>
block_error call(fault_call c, fault_file kind, Call&& made) {
  if (fault::judge(c, kind) == verdict::fail) return error_of_plan(c == fault_call::lock);
  return made();
}

// A transfer of `n` bytes, asked for again for what is left, as the hosts'
// loops ask: a cut moves half of it, an interrupted call moves nothing and
// is made again.
template <typename Move>
block_error transfer(fault_call c, block_handle h, std::uint32_t n, Move&& move) {
  std::uint32_t done = 0;
  while (done < n) {
    verdict v = fault::judge(c, kind_of(h));
    if (v == verdict::fail) {
      if (plan.error == fault_error::interrupted) continue;
      return error_of_plan();
    }
    std::uint32_t k = v == verdict::pass || n - done < 2 ? n - done : (n - done) / 2;
    if (block_error e = move(done, k); e != 0) return e;
    done += k;
    if (v == verdict::cut_and_kill) host::fault_kill();
  }
  return 0;
}

block_error faulty_open(const char* path, block_handle& file) {
  return call(fault_call::open, fault_file::file, [&] { return real().open(path, file); });
}

void faulty_close(block_handle file) { real().close(file); }

block_error faulty_lock(block_handle file, std::uint32_t wait_seconds) {
  return call(fault_call::lock, kind_of(file), [&] { return real().lock(file, wait_seconds); });
}

void faulty_unlock(block_handle file) { real().unlock(file); }
bool faulty_busy(block_error e) { return real().busy(e); }

block_error faulty_examine(block_handle file, block_facts& facts) {
  return call(fault_call::fstat, fault_file::file, [&] { return real().examine(file, facts); });
}

block_error faulty_read(block_handle file, void* to, std::uint32_t n, std::uint64_t at) {
  return transfer(fault_call::pread, file, n, [&](std::uint32_t done, std::uint32_t k) {
    return real().read(file, static_cast<char*>(to) + done, k, at + done);
  });
}

block_error faulty_write(block_handle file, const void* from, std::uint32_t n, std::uint64_t at) {
  return transfer(fault_call::pwrite, file, n, [&](std::uint32_t done, std::uint32_t k) {
    return real().write(file, static_cast<const char*>(from) + done, k, at + done);
  });
}

block_error faulty_sync(block_handle file) {
  verdict v = fault::judge(fault_call::fsync, kind_of(file));
  if (v == verdict::fail) return error_of_plan();
  return real().sync(file);
}

block_error faulty_reserve(block_handle file, const char* data, std::uint32_t size) {
  return call(fault_call::fallocate, fault_file::file, [&] { return real().reserve(file, data, size); });
}

journal_identity faulty_identity(block_handle file, const block_facts& facts) { return real().identity(file, facts); }

block_error faulty_name_journal(const char* path, block_handle file, const block_facts& facts) {
  return real().name_journal(path, file, facts);
}

const char* faulty_journal_name() { return real().journal_name(); }

journal_open faulty_open_journal(block_handle& j, const char*& why, block_error& e) {
  if (fault::judge(fault_call::open, fault_file::journal) == verdict::fail) {
    e = error_of_plan();
    return journal_open::failed;
  }
  journal_open got = real().open_journal(j, why, e);
  if (got == journal_open::opened) journal = j;
  return got;
}

block_error faulty_examine_journal(block_handle j, block_handle file, const block_facts& facts, std::uint64_t& size,
                                   const char*& why) {
  return call(fault_call::fstat, fault_file::journal, [&] { return real().examine_journal(j, file, facts, size, why); });
}

block_error faulty_create_journal(const block_facts& facts, block_handle& j, bool& existed) {
  block_error e = call(fault_call::open, fault_file::journal, [&] { return real().create_journal(facts, j, existed); });
  if (e == 0) {
    journal = j;
    journal_created = true;
  }
  return e;
}

block_error faulty_sync_directory() {
  return call(fault_call::fsync, fault_file::directory, [&] { return real().sync_directory(); });
}

block_error faulty_remove_journal(block_handle j) {
  return call(fault_call::unlink, fault_file::journal, [&] { return real().remove_journal(j); });
}

void faulty_close_journal(block_handle j) {
  if (j == journal) journal = host::no_block_handle;
  real().close_journal(j);
}

const char* faulty_error_text(block_error e) { return real().error_text(e); }

// Whether the journal is ever removed is read from the host's table.
constexpr host::block_calls faulty_block_calls = {
    .open = faulty_open,
    .close = faulty_close,
    .lock = faulty_lock,
    .unlock = faulty_unlock,
    .busy = faulty_busy,
    .examine = faulty_examine,
    .read = faulty_read,
    .write = faulty_write,
    .sync = faulty_sync,
    .reserve = faulty_reserve,
    .identity = faulty_identity,
    .name_journal = faulty_name_journal,
    .journal_name = faulty_journal_name,
    .open_journal = faulty_open_journal,
    .examine_journal = faulty_examine_journal,
    .create_journal = faulty_create_journal,
    .sync_directory = faulty_sync_directory,
    .remove_journal = faulty_remove_journal,
    .close_journal = faulty_close_journal,
    .error_text = faulty_error_text,
};

// ---- the file services' calls, struck as the plan says

// The calls the faulty ones below were put over (a test's fake host, or the
// host's own), and whether they are in place.
fs_calls beneath;
bool files_struck = false;

// A failing call of the host's: its error is left as the host's last one.
void fail_as_host() { host::fault_error_current(plan.error); }

// A read as the host's is made (files_host.h): an interrupted one is made
// again, a cut one reads half of what was asked.
long long faulty_file_read(std::intptr_t handle, void* buf, std::size_t n) {
  for (;;) {
    verdict v = fault::judge(fault_call::read, fault_file::file);
    if (v == verdict::fail) {
      if (plan.error == fault_error::interrupted) continue;
      fail_as_host();
      return -1;
    }
    long long got = beneath.file_read(handle, buf, v == verdict::pass || n < 2 ? n : n / 2);
    if (v == verdict::cut_and_kill) host::fault_kill();
    return got;
  }
}

// A write of all `n` bytes as the host's is made: a cut one writes half and
// goes on with the rest, as the host's loop does after a short write.
bool faulty_file_write(std::intptr_t handle, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  do {
    verdict v = fault::judge(fault_call::write, fault_file::file);
    if (v == verdict::fail) {
      if (plan.error == fault_error::interrupted) continue;
      fail_as_host();
      return false;
    }
    std::size_t k = v == verdict::pass || n < 2 ? n : n / 2;
    if (!beneath.file_write(handle, p, k)) return false;
    p += k;
    n -= k;
    if (v == verdict::cut_and_kill) host::fault_kill();
  } while (n > 0);
  return true;
}

// A directory whose read fails is no listing, as the host's read cut short.
std::uint16_t faulty_read_directory(const host_path_text& dir, dosfs::listing& l) {
  if (fault::judge(fault_call::readdir, fault_file::directory) == verdict::fail) {
    fail_as_host();
    return dos_err_access_denied;
  }
  return beneath.read_directory(dir, l);
}

// Puts the faulty file calls over those in place (`on`), or those back
// while the faulty ones are still in place.
void strike_files(bool on) {
  if (on == files_struck) return;
  files_struck = on;
  if (!on) {
    if (host_fs.file_read == faulty_file_read) dos_test_use_fs_calls(&beneath);
    return;
  }
  beneath = host_fs;
  fs_calls faulty = beneath;
  faulty.file_read = faulty_file_read;
  faulty.file_write = faulty_file_write;
  faulty.read_directory = faulty_read_directory;
  dos_test_use_fs_calls(&faulty);
}

// ---- the text form

// The text forms of a plan's fields, in the order of their enumerations.
constexpr std::string_view call_names[] = {"open", "read",  "write",  "pread",     "pwrite", "fsync",
                                           "lock", "fstat", "unlink", "fallocate", "readdir"};
constexpr std::string_view file_names[] = {"any", "file", "journal", "directory"};
constexpr std::string_view kind_names[] = {"fail", "short_transfer", "short_then_fail", "kill", "short_then_kill"};
// The errors by the POSIX names the tests give them.
constexpr std::string_view error_names[] = {"0", "EIO", "ENOSPC", "EINTR", "EACCES", "ENOLCK"};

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
      !enum_of(next_field(text), kind_names, p.kind) || !enum_of(next_field(text), error_names, p.error)) {
    return false;
  }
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

namespace fault {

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
    case fault_kind::kill: host::fault_kill();
    case fault_kind::short_then_kill: return verdict::cut_and_kill;
  }
  return verdict::pass;
}

fault_error error() { return plan.error; }

}  // namespace fault

void dos_test_inject_fault(const fault_plan* p) {
  seen = 0;
  struck = 0;
  failing_next = false;
  journal_created = false;
  journal = host::no_block_handle;
  if (p == nullptr) {
    dos_test_use_block_calls(nullptr);
    strike_files(false);
    return;
  }
  plan = *p;
  dos_test_use_block_calls(&faulty_block_calls);
  strike_files(true);
}

int dos_test_faults_struck() { return struck; }

std::uint32_t dos_test_fault_error(fault_error e) { return host::fault_error_code(e, false); }

bool dos_test_inject_fault_named(const char* fault) {
  fault_plan p;
  p.call = fault_call::pwrite;
  p.file = fault_file::file;
  p.after_journal = true;
  std::string_view named(fault);
  if (named == "after-journal") {
    p.kind = fault_kind::kill;
  } else if (named == "mid-write") {
    p.kind = fault_kind::short_then_kill;
  } else if (!plan_of_text(named, p)) {
    return false;
  }
  dos_test_inject_fault(&p);
  return true;
}

}  // namespace morvik
