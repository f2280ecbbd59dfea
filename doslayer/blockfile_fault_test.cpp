// The block file under failing calls of its host: each row makes one call
// of an edit fail (a short write, a full disk, an I/O error, a failing sync,
// an interrupted lock, a kill) and checks that the block, as the next access
// sees it, is the old block or the new one, never a mixture; that a failed
// edit says why and fails; and that the access after it works. The rows
// hold on every host; what only one host has (the POSIX pair shared with a
// child, the ways a POSIX file system tells a file from a later one) is
// tested at the end for that host.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "doslayer/blockfile.h"
#include "doslayer/blockfile_host.h"
#include "doslayer/fault_seam.h"
#include "doslayer/journal.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "doslayer/posix/blockfile.h"
#include "doslayer/posix/syscalls.h"
#endif

namespace morvik {
namespace {

constexpr std::uint32_t capacity = 16384;

// Entries of a block of `capacity` bytes, NUL-padded.
std::string block_of(const std::vector<std::string>& entries) {
  std::string b;
  for (const std::string& e : entries) b += e + '\0';
  b.resize(capacity, '\0');
  return b;
}

// 40 entries of 125 bytes and A=old: past the first page of the block.
std::vector<std::string> filled() {
  std::vector<std::string> e;
  for (int i = 1; i <= 40; ++i) {
    std::string entry(1, 'P');
    entry.append(std::to_string(i)).append(1, '=').append(120, 'p');
    e.push_back(entry);
  }
  e.push_back("A=old");
  return e;
}

const std::string old_block = block_of(filled());

// A store of P1: every entry moves, across the page boundary (a journaled edit).
std::string multi_page_block() {
  std::vector<std::string> e = filled();
  e.erase(e.begin());
  e.push_back("P1=changed");
  return block_of(e);
}

// A=old becomes A=new: three bytes within the second page (one write).
std::string single_page_block() {
  std::vector<std::string> e = filled();
  e.back() = "A=new";
  return block_of(e);
}

// A block in words: "old", "new", or where it departs from both.
std::string state_of(const std::string& block, const std::string& now) {
  if (block == old_block) return "old";
  if (block == now) return "new";
  if (block.empty()) return "(not read)";
  std::size_t k = 0;
  while (k < block.size() && k < now.size() && (block[k] == old_block[k] || block[k] == now[k])) ++k;
  return "torn (" + std::to_string(block.size()) + " bytes, neither old nor new from byte " + std::to_string(k) + ")";
}

enum class edit { single_page, multi_page };
enum class seen { old_contents, new_contents };

// The block and its journal in a temporary directory of their own. A death
// test's child that runs the test afresh (where there is no fork) finds the
// directory its parent made.
class BlockFileFaults : public ::testing::Test {
 protected:
  static constexpr const char* dir_setting = "MORVIK_TEST_BLOCK_DIR";
  void SetUp() override {
    namespace fs = std::filesystem;
    if (const char* d = std::getenv(dir_setting); d != nullptr && *d != '\0') {
      dir_ = d;
    } else {
      std::random_device rd;
      for (;;) {
        dir_ = fs::temp_directory_path() / ("morvik-block-" + std::to_string(rd()));
        if (fs::create_directory(dir_)) break;
      }
      dir_ = fs::canonical(dir_);
      made_dir_ = true;
      set_dir_setting(dir_.string().c_str());
    }
    path_ = (dir_ / "block").string();
    journal_ = (dir_ / "block.journal").string();  // named after the resolved path; the directory is one
  }
  void TearDown() override {
    dos_test_inject_fault(nullptr);
    blockfile::use_path(nullptr);
    if (made_dir_) {
      set_dir_setting("");
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  static void set_dir_setting(const char* value) {
#ifdef _WIN32
    ::_putenv_s(dir_setting, value);
#else
    ::setenv(dir_setting, value, 1);
#endif
  }
  std::string in_dir(const std::string& name) const { return (dir_ / name).string(); }

  // The old block, its space on the disk (or, `sparse`, only its first
  // half: its first edit then reserves the rest).
  void make_block(bool sparse = false) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << old_block.substr(0, sparse ? capacity / 2 : capacity);
    std::filesystem::resize_file(path_, capacity);
  }
  std::string file() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool journal_left() const { return std::filesystem::exists(journal_); }
  void remove_journal() const { std::filesystem::remove(journal_); }

  // One run that makes the edit: its status, and what it wrote on the
  // standard error stream (left alone in a death test's child, whose
  // stream the death test reads).
  int run_edit(const std::string& now, std::string* err = nullptr) {
    if (err != nullptr) ::testing::internal::CaptureStderr();
    blockfile::use_path(path_.c_str());
    env_block blk;
    int st = blockfile::load(store_, true, blk);
    if (st == 0) {
      std::uint32_t from = 0;
      while (from < capacity && old_block[from] == now[from]) ++from;
      std::uint32_t to = capacity;
      while (to > from && old_block[to - 1] == now[to - 1]) --to;
      std::memcpy(blk.data + from, now.data() + from, to - from);
      st = blockfile::commit(blk, from, to);
    }
    blockfile::let_go();  // as a run does at its end
    if (err != nullptr) *err = ::testing::internal::GetCapturedStderr();
    return st;
  }

  // A later run that reads the block: what it sees, after it completed or
  // dropped any journal. Empty when it fails (the message goes to `err`).
  std::string next_access(std::string& err) {
    ::testing::internal::CaptureStderr();
    blockfile::use_path(path_.c_str());
    env_block blk;
    std::string seen;
    if (blockfile::load(store_, false, blk) == 0) {
      seen.assign(blk.data, blk.capacity);
      blockfile::release();
    }
    blockfile::let_go();
    err = ::testing::internal::GetCapturedStderr();
    return seen;
  }

  // What any later run finds: `expected`, no journal left, and an edit works.
  void check_later_runs(const std::string& expected, const std::string& label) {
    std::string err;
    EXPECT_EQ(state_of(next_access(err), expected), expected == old_block ? "old" : "new") << label;
    EXPECT_EQ(err, "") << label;
    EXPECT_FALSE(journal_left()) << label << ": the next access left the journal";
    std::string edited = expected;
    edited[expected.find("A=") + 2] = 'z';
    ::testing::internal::CaptureStderr();
    blockfile::use_path(path_.c_str());
    env_block blk;
    ASSERT_EQ(blockfile::load(store_, true, blk), 0) << label;
    std::uint32_t at = static_cast<std::uint32_t>(expected.find("A=") + 2);
    blk.data[at] = 'z';
    EXPECT_EQ(blockfile::commit(blk, at, at + 1), 0) << label;
    blockfile::let_go();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << label;
    EXPECT_TRUE(file() == edited) << label << ": the edit after the fault";
  }

  std::string message(const std::string& why) const { return "morvik: master environment " + path_ + ": " + why + "\n"; }
  std::string journal_message(const std::string& why) const {
    return "morvik: master environment " + path_ + ": its journal " + journal_ + " " + why +
           "; nothing was changed. If no program is using the block, check the journal and remove it: " +
           host::journal_remove_before + journal_ + host::journal_remove_after + "\n";
  }

  std::filesystem::path dir_;
  bool made_dir_ = false;
  std::string path_, journal_;
  static char store_[capacity];
};

char BlockFileFaults::store_[capacity];

using fc = fault_call;
using ff = fault_file;
using fk = fault_kind;
using fe = fault_error;

fault_plan plan(fc call, ff file, fk kind, fe error = fe::none, int nth = 1, bool lasting = false) {
  fault_plan p;
  p.call = call;
  p.file = file;
  p.kind = kind;
  p.error = error;
  p.nth = nth;
  p.lasting = lasting;
  return p;
}

// What a failed access says: `why`, and the words of the plan's error.
std::string because(const char* why, const fault_plan& p) {
  std::string s = why;
  if (p.error != fe::none) s.append(" (").append(blockfile::host_calls().error_text(dos_test_fault_error(p.error))).append(")");
  return s;
}

// How a writer killed by a fault ends.
#ifdef _WIN32
const auto killed = ::testing::ExitedWithCode(fault_killed_status);
#else
const auto killed = ::testing::KilledBySignal(SIGKILL);
#endif

struct fault_row {
  const char* name;
  edit what;
  fault_plan fault;
  seen after;            // what the next access sees
  const char* message;   // the failed edit's message, less its error (nullptr: the edit succeeds)
  bool journal_message;  // the message is about the journal
  bool sparse = false;
};

TEST_F(BlockFileFaults, EveryFailedCallLeavesTheOldOrTheNewBlock) {
  const fault_row rows[] = {
      // While the journal is written: the block is not touched yet.
      {"journal: short write, then a full disk", edit::multi_page,
       plan(fc::pwrite, ff::journal, fk::short_then_fail, fe::no_space), seen::old_contents, "cannot be written", true},
      {"journal: full disk", edit::multi_page, plan(fc::pwrite, ff::journal, fk::fail, fe::no_space), seen::old_contents,
       "cannot be written", true},
      {"journal: short write, then the rest", edit::multi_page, plan(fc::pwrite, ff::journal, fk::short_transfer),
       seen::new_contents, nullptr, false},
      {"journal: an interrupted write is made again", edit::multi_page, plan(fc::pwrite, ff::journal, fk::fail, fe::interrupted),
       seen::new_contents, nullptr, false},
      {"journal: cannot be created", edit::multi_page, plan(fc::open, ff::journal, fk::fail, fe::no_space, 2), seen::old_contents,
       "cannot be created", true},
      {"journal: its sync fails", edit::multi_page, plan(fc::fsync, ff::journal, fk::fail, fe::io_error), seen::old_contents,
       "cannot be written", true},
#ifndef _WIN32  // a journal's directory entry reaches the disk with the journal on Windows
      {"journal: its directory's sync fails", edit::multi_page, plan(fc::fsync, ff::directory, fk::fail, fe::io_error),
       seen::old_contents, "cannot be written", true},
#endif
      // The block's own bytes: the old ones are put back.
      {"block: the bytes to replace cannot be read", edit::multi_page, plan(fc::pread, ff::file, fk::fail, fe::io_error),
       seen::old_contents, "cannot be read", false},
      {"block: its write fails", edit::multi_page, plan(fc::pwrite, ff::file, fk::fail, fe::io_error), seen::old_contents,
       "cannot be written", false},
      {"block: short write, then an I/O error", edit::multi_page, plan(fc::pwrite, ff::file, fk::short_then_fail, fe::io_error),
       seen::old_contents, "cannot be written", false},
      {"block: short write, then the rest", edit::multi_page, plan(fc::pwrite, ff::file, fk::short_transfer), seen::new_contents,
       nullptr, false},
      {"block: its sync fails once", edit::multi_page, plan(fc::fsync, ff::file, fk::fail, fe::io_error), seen::old_contents,
       "cannot be written", false},
      // The old bytes cannot be put back either: the journal completes the edit.
      {"block: every write fails", edit::multi_page, plan(fc::pwrite, ff::file, fk::fail, fe::io_error, 1, true),
       seen::new_contents, "cannot be written; the next access completes the change from its journal", false},
      {"block: every sync fails", edit::multi_page, plan(fc::fsync, ff::file, fk::fail, fe::io_error, 1, true),
       seen::new_contents, "cannot be written; the next access completes the change from its journal", false},
      // The edit is made; only the journal's removal fails (it is marked spent).
      {"journal: cannot be removed", edit::multi_page, plan(fc::unlink, ff::journal, fk::fail, fe::io_error), seen::new_contents,
       nullptr, false},
#ifndef _WIN32
      {"journal: its removal does not reach the disk", edit::multi_page,
       plan(fc::fsync, ff::directory, fk::fail, fe::io_error, 2), seen::new_contents, nullptr, false},
#endif
      // An edit within one page: one write, and the old bytes back when it fails.
      {"one page: short write, then a full disk", edit::single_page,
       plan(fc::pwrite, ff::file, fk::short_then_fail, fe::no_space), seen::old_contents, "cannot be written", false},
      {"one page: its write fails", edit::single_page, plan(fc::pwrite, ff::file, fk::fail, fe::io_error), seen::old_contents,
       "cannot be written", false},
      {"one page: short write, then the rest", edit::single_page, plan(fc::pwrite, ff::file, fk::short_transfer),
       seen::new_contents, nullptr, false},
      {"one page: the bytes to replace cannot be read", edit::single_page, plan(fc::pread, ff::file, fk::fail, fe::io_error),
       seen::old_contents, "cannot be read", false},
      // Before anything is written.
      {"lock: interrupted", edit::multi_page, plan(fc::lock, ff::file, fk::fail, fe::interrupted), seen::new_contents, nullptr,
       false},
      {"one page: the lock interrupted", edit::single_page, plan(fc::lock, ff::file, fk::fail, fe::interrupted),
       seen::new_contents, nullptr, false},
      {"lock: refused", edit::single_page, plan(fc::lock, ff::file, fk::fail, fe::lock_refused), seen::old_contents,
       "cannot be locked", false},
      {"block: cannot be examined", edit::multi_page, plan(fc::fstat, ff::file, fk::fail, fe::io_error), seen::old_contents,
       "cannot be examined", false},
      {"block: cannot be opened", edit::single_page, plan(fc::open, ff::file, fk::fail, fe::access_denied), seen::old_contents,
       "cannot be opened for reading and writing", false},
#ifndef _WIN32  // a file that Windows makes has its space
      {"sparse block: its space cannot be reserved", edit::single_page, plan(fc::fallocate, ff::file, fk::fail, fe::no_space),
       seen::old_contents, "cannot be written", false, true},
#endif
  };
  for (const fault_row& r : rows) {
    SCOPED_TRACE(r.name);
    remove_journal();
    make_block(r.sparse);
    const std::string now = r.what == edit::multi_page ? multi_page_block() : single_page_block();
    const std::string& expected = r.after == seen::new_contents ? now : old_block;
    dos_test_inject_fault(&r.fault);
    std::string err;
    int st = run_edit(now, &err);
    int struck = dos_test_faults_struck();
    dos_test_inject_fault(nullptr);
    EXPECT_GE(struck, 1) << "the fault never happened";
    if (r.message == nullptr) {
      EXPECT_EQ(st, 0);
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(st, -1);
      std::string why = because(r.message, r.fault);
      EXPECT_EQ(err, r.journal_message ? journal_message(why) : message(why));
    }
    // Right after the run: the old or the new block, or a journal that
    // makes it the new one.
    std::string left = file();
    bool torn = left != old_block && left != now;
    if (torn || left != expected) {
      EXPECT_TRUE(journal_left()) << "a torn block and no journal to complete it";
    }
    check_later_runs(expected, r.name);
  }
}

// A writer killed at a moment of its edit (in a child process, as the
// program would be): the next access completes the edit from the journal,
// or drops a journal that was cut short, and the block is whole.
TEST_F(BlockFileFaults, AKilledWriterIsCompletedOrUndone) {
  fault_plan after_journal = plan(fc::pwrite, ff::file, fk::kill);
  after_journal.after_journal = true;
  fault_plan mid_write = plan(fc::pwrite, ff::file, fk::short_then_kill);
  mid_write.after_journal = true;
  struct kill_row {
    const char* name;
    fault_plan fault;
    seen after;
  } rows[] = {
      {"while the journal is written", plan(fc::pwrite, ff::journal, fk::short_then_kill), seen::old_contents},
      // Complete, though not yet on the disk: a kill leaves it to be applied.
      {"before the journal's sync", plan(fc::fsync, ff::journal, fk::kill), seen::new_contents},
      {"after the journal, before the block", after_journal, seen::new_contents},
      {"halfway through the block", mid_write, seen::new_contents},
      {"before the block's sync", plan(fc::fsync, ff::file, fk::kill), seen::new_contents},
      {"before the journal is removed", plan(fc::unlink, ff::journal, fk::kill), seen::new_contents},
  };
  const std::string now = multi_page_block();
  for (const kill_row& r : rows) {
    SCOPED_TRACE(r.name);
    remove_journal();
    make_block();
    EXPECT_EXIT(
        {
          dos_test_inject_fault(&r.fault);
          run_edit(now);
          std::_Exit(0);
        },
        killed, "");
    check_later_runs(r.after == seen::new_contents ? now : old_block, r.name);
  }
}

// The access after a killed writer completes its edit; when that fails, it
// says so and leaves the journal for the access after it.
TEST_F(BlockFileFaults, AFailedReplayIsRetriedByTheNextAccess) {
  struct replay_row {
    const char* name;
    fault_plan fault;
    const char* message;
  } rows[] = {
      {"the block's write fails", plan(fc::pwrite, ff::file, fk::fail, fe::io_error), "cannot be written"},
      {"short write, then a full disk", plan(fc::pwrite, ff::file, fk::short_then_fail, fe::no_space), "cannot be written"},
      {"the block's sync fails", plan(fc::fsync, ff::file, fk::fail, fe::io_error), "cannot be written"},
      {"the journal cannot be read", plan(fc::pread, ff::journal, fk::fail, fe::io_error),
       "cannot be completed from its journal, which cannot be read"},
      {"the journal cannot be examined", plan(fc::fstat, ff::journal, fk::fail, fe::io_error),
       "cannot be completed from its journal, which cannot be examined"},
  };
  // Killed halfway through the block: torn until the journal is applied.
  fault_plan mid_write = plan(fc::pwrite, ff::file, fk::short_then_kill);
  mid_write.after_journal = true;
  const std::string now = multi_page_block();
  for (const replay_row& r : rows) {
    SCOPED_TRACE(r.name);
    remove_journal();
    make_block();
    EXPECT_EXIT(
        {
          dos_test_inject_fault(&mid_write);
          run_edit(now);
          std::_Exit(0);
        },
        killed, "");
    // (Expected, not asserted: a death test's child that runs the test
    // afresh passes here on its way to its own row.)
    EXPECT_TRUE(journal_left());
    EXPECT_EQ(state_of(file(), now).substr(0, 4), "torn");
    dos_test_inject_fault(&r.fault);
    std::string err;
    std::string seen = next_access(err);
    EXPECT_GE(dos_test_faults_struck(), 1) << "the fault never happened";
    dos_test_inject_fault(nullptr);
    EXPECT_EQ(state_of(seen, now), "(not read)");
    EXPECT_EQ(err, message(because(r.message, r.fault)));
    EXPECT_TRUE(journal_left()) << "the journal went before the block was complete";
    check_later_runs(now, r.name);
  }
}

// A run looks for a pending journal once while it holds the lock, and again
// after each journaled edit: a journal its own edit could only mark spent
// (its removal failed) is cleared before its next one, in the same run.
TEST_F(BlockFileFaults, ARunClearsTheJournalItLeftBeforeItsNextEdit) {
  make_block();
  const std::string first = multi_page_block();
  const fault_plan no_removal = plan(fc::unlink, ff::journal, fk::fail, fe::io_error);
  auto edit_to = [&](const std::string& from_block, const std::string& to_block) {
    env_block blk;
    if (blockfile::load(store_, true, blk) != 0) return -1;
    std::uint32_t from = 0;
    while (from < capacity && from_block[from] == to_block[from]) ++from;
    std::uint32_t to = capacity;
    while (to > from && from_block[to - 1] == to_block[to - 1]) --to;
    std::memcpy(blk.data + from, to_block.data() + from, to - from);
    return blockfile::commit(blk, from, to);
  };
  ::testing::internal::CaptureStderr();
  blockfile::use_path(path_.c_str());
  dos_test_inject_fault(&no_removal);
  EXPECT_EQ(edit_to(old_block, first), 0);
  EXPECT_GE(dos_test_faults_struck(), 1) << "the fault never happened";
  dos_test_inject_fault(nullptr);
  // Back to the old block, through a journal again, without letting go.
  EXPECT_EQ(edit_to(first, old_block), 0);
  blockfile::let_go();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(state_of(file(), first), "old");
  check_later_runs(old_block, "after the run");
}

// A block with a second name would have a second journal: refused, untouched.
TEST_F(BlockFileFaults, ABlockWithTwoNamesIsRefused) {
  make_block();
  std::string second = in_dir("second");
  std::filesystem::create_hard_link(path_, second);
  std::string err;
  EXPECT_EQ(state_of(next_access(err), old_block), "(not read)");
  EXPECT_EQ(err, message("has 2 names; keep one"));
  EXPECT_EQ(run_edit(single_page_block(), &err), -1);
  EXPECT_EQ(err, message("has 2 names; keep one"));
  EXPECT_EQ(state_of(file(), old_block), "old");
  std::filesystem::remove(second);
  check_later_runs(old_block, "one name again");
}

// A journal names its block beyond its volume and file number, by what the
// host keeps (Windows: the file number's sequence number; a POSIX file
// system: a birth time, else a generation, else the block's other bytes):
// one written for a file that had the block's number before it, one that
// names the block another way, or one of an earlier format is refused,
// never applied; one of this very block is applied.
enum class id_source {
  host,  // what the host's table gives
#ifndef _WIN32
  birth_time,
  generation,
  other_bytes,
#endif
};

#ifndef _WIN32
int no_birth_time(int, std::uint64_t&, std::uint32_t&) {
  errno = ENOSYS;
  return -1;
}
int no_generation(int, std::uint32_t&) {
  errno = ENOSYS;
  return -1;
}
// Not every file system keeps a generation (tmpfs does not): the test gives one.
constexpr std::uint32_t given_generation = 0x5eed;
int fixed_generation(int, std::uint32_t& generation) {
  generation = given_generation;
  return 0;
}
#endif

// What the system says of the block, as the journal of `source` records it.
journal_identity identity_of(id_source source, const std::string& path) {
  journal_identity id;
  if (source == id_source::host) {
    const host::block_calls& calls = blockfile::host_calls();
    host::block_handle h = host::no_block_handle;
    host::block_facts facts;
    EXPECT_EQ(calls.open(path.c_str(), h), 0u);
    EXPECT_EQ(calls.examine(h, facts), 0u);
    id = calls.identity(h, facts);
    calls.close(h);
    return id;
  }
#ifndef _WIN32
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (source == id_source::birth_time) {
    struct statx sx {};
    EXPECT_EQ(statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx), 0);
    id.kind = journal_id_kind::birth_time;
    id.a = static_cast<std::uint64_t>(sx.stx_btime.tv_sec);
    id.b = sx.stx_btime.tv_nsec;
  } else if (source == id_source::generation) {
    id.kind = journal_id_kind::generation;
    id.a = given_generation;
  }
  close(fd);
#endif
  return id;
}

TEST_F(BlockFileFaults, AJournalOfAnotherBlockIsRefused) {
  enum class forged { no, later_file, other_kind, earlier_format };
  struct identity_row {
    const char* name;
    id_source source;
    forged how;
  } rows[] = {
      {"its own", id_source::host, forged::no},
      {"a file given its number later", id_source::host, forged::later_file},
      {"an earlier format", id_source::host, forged::earlier_format},
#ifndef _WIN32
      {"birth time: its own", id_source::birth_time, forged::no},
      {"birth time: a file born later", id_source::birth_time, forged::later_file},
      {"birth time: named by its generation", id_source::birth_time, forged::other_kind},
      {"generation: its own", id_source::generation, forged::no},
      {"generation: another generation", id_source::generation, forged::later_file},
      {"other bytes: its own", id_source::other_bytes, forged::no},
      {"other bytes: a file of other bytes", id_source::other_bytes, forged::later_file},
#endif
  };
  const std::string now = multi_page_block();
  std::uint32_t from = 0;
  while (old_block[from] == now[from]) ++from;
  std::uint32_t to = capacity;
  while (old_block[to - 1] == now[to - 1]) --to;
  static char journal[journal_max];
  for (const identity_row& r : rows) {
    SCOPED_TRACE(r.name);
    make_block();
    journal_identity id = identity_of(r.source, path_);
    std::string written_over = now;  // the block whose other bytes the journal sums
    if (r.how == forged::later_file) {
      id.a += 1;
      if (id.kind == journal_id_kind::file_id) id.ino += std::uint64_t{1} << 48;  // the next sequence number
      written_over[to + 10] = 'x';
    }
    if (r.how == forged::other_kind) id.kind = journal_id_kind::generation;
    std::uint32_t n = journal_build(journal, id, capacity, written_over.data(), from, to - from);
    if (r.how == forged::earlier_format) journal[7] = '1';
    {
      std::ofstream out(journal_, std::ios::binary);
      out.write(journal, n);
    }
    std::filesystem::permissions(journal_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#ifndef _WIN32
    posix_calls t = real_posix_calls;  // the file system keeps only what the row's source says
    if (r.source != id_source::birth_time && r.source != id_source::host) t.birth_time = no_birth_time;
    if (r.source == id_source::generation) t.generation = fixed_generation;
    if (r.source == id_source::other_bytes) t.generation = no_generation;
    dos_test_use_posix_calls(&t);
#endif
    std::string err;
    std::string seen_now = next_access(err);
#ifndef _WIN32
    dos_test_use_posix_calls(nullptr);
#endif
    if (r.how == forged::no) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(state_of(seen_now, now), "new");
      EXPECT_FALSE(journal_left());
    } else {
      EXPECT_EQ(err, journal_message("belongs to another block file"));
      EXPECT_EQ(state_of(file(), now), "old");
      EXPECT_TRUE(journal_left());
    }
    remove_journal();
  }
}

#ifndef _WIN32

// ---- the POSIX host's own

// A block shared with a program that a shell-linked run starts (a pair of
// anonymous files, block and journal) under the same faults.
TEST_F(BlockFileFaults, ASharedBlockIsOldOrNew) {
  struct shared_row {
    const char* name;
    fault_plan fault;  // on the pair's calls: pwrite 1 is the journal's, 2 the block's
    seen after;
    const char* message;
  } rows[] = {
      {"journal: full disk", plan(fc::pwrite, ff::any, fk::fail, fe::no_space), seen::old_contents,
       "cannot write its journal (No space left on device)"},
      {"journal: short write, then a full disk", plan(fc::pwrite, ff::any, fk::short_then_fail, fe::no_space), seen::old_contents,
       "cannot write its journal (No space left on device)"},
      {"block: its write fails", plan(fc::pwrite, ff::any, fk::fail, fe::io_error, 2), seen::old_contents,
       "cannot be written (Input/output error)"},
      {"block: short write, then an I/O error", plan(fc::pwrite, ff::any, fk::short_then_fail, fe::io_error, 2),
       seen::old_contents, "cannot be written (Input/output error)"},
      {"block: every write fails", plan(fc::pwrite, ff::any, fk::fail, fe::io_error, 2, true), seen::new_contents,
       "cannot be written; the next access completes the change from its journal (Input/output error)"},
      {"block: short write, then the rest", plan(fc::pwrite, ff::any, fk::short_transfer, fe::none, 2), seen::new_contents,
       nullptr},
  };
  const std::string now = multi_page_block();
  for (const shared_row& r : rows) {
    SCOPED_TRACE(r.name);
    blockfile::use_path(path_.c_str());
    ASSERT_TRUE(blockfile::share(old_block.data(), capacity));
    ::testing::internal::CaptureStderr();
    dos_test_inject_fault(&r.fault);
    env_block blk;
    int st = blockfile::load(store_, true, blk);
    if (st == 0) {
      std::memcpy(blk.data, now.data(), capacity);
      st = blockfile::commit(blk, 0, capacity);
    }
    int struck = dos_test_faults_struck();
    dos_test_inject_fault(nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_GE(struck, 1) << "the fault never happened";
    if (r.message == nullptr) {
      EXPECT_EQ(st, 0);
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(st, -1);
      EXPECT_EQ(err, std::string("morvik: master environment (shared with the program it started): ") + r.message + "\n");
    }
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(blockfile::load(store_, false, blk), 0);
    std::string seen_now(blk.data, blk.capacity);
    blockfile::release();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(state_of(seen_now, now), r.after == seen::new_contents ? "new" : "old");
  }
}

// The descriptor pair of MORVIK_MASTER_FD is accepted only when it is a pair
// of anonymous memory files sealed as this program seals them: the block
// against growing and shrinking, the journal not at all.
TEST_F(BlockFileFaults, OnlyTheProgramsOwnPairIsShared) {
  auto setting_of = [](int b, int j) {
    struct stat bs {};
    struct stat js {};
    fstat(b, &bs);
    fstat(j, &js);
    return std::to_string(b) + ":" + std::to_string(bs.st_ino) + "," + std::to_string(j) + ":" + std::to_string(js.st_ino);
  };
  auto memfd = [](int seals) {
    int fd = static_cast<int>(syscall(SYS_memfd_create, "test", MFD_ALLOW_SEALING));
    EXPECT_EQ(ftruncate(fd, capacity), 0);
    if (seals != 0) {
      EXPECT_EQ(fcntl(fd, F_ADD_SEALS, seals), 0);
    }
    return fd;
  };
  const int sealed = F_SEAL_SHRINK | F_SEAL_GROW;
  int ordinary = open(in_dir("plain").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  int tmpfs = open("/dev/shm", O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);  // a memory file that is not anonymous
  struct pair_row {
    const char* name;
    int block;
    int journal;
    bool accepted;
  } rows[] = {
      {"the program's own", memfd(sealed), memfd(0), true},
      {"a block without seals", memfd(0), memfd(0), false},
      {"a block sealed against writing too", memfd(sealed | F_SEAL_WRITE), memfd(0), false},
      {"a sealed journal", memfd(sealed), memfd(sealed), false},
      {"an ordinary file", ordinary, memfd(0), false},
      {"one descriptor twice", memfd(sealed), -1, false},
  };
  for (const pair_row& r : rows) {
    SCOPED_TRACE(r.name);
    int j = r.journal >= 0 ? r.journal : r.block;
    EXPECT_EQ(blockfile::use_shared(setting_of(r.block, j).c_str()), r.accepted);
  }
  if (tmpfs >= 0) {
    ASSERT_EQ(ftruncate(tmpfs, capacity), 0);
    EXPECT_FALSE(blockfile::use_shared(setting_of(tmpfs, memfd(0)).c_str())) << "a file of /dev/shm";
  }
  blockfile::use_path(nullptr);
}

#endif

}  // namespace
}  // namespace morvik
