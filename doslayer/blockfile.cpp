// The block file of the master environment, for every host that has one.
//
// The file holds the block in its DOS layout; its size is the capacity. A
// run takes an exclusive lock on the file at its first access and holds it
// until it lets go (before it starts a program, before it waits for a key or
// a delay, at its end): a run is one unit, and concurrent runs lose no
// update. Every access reads the block afresh.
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
// The journal decides what the block becomes, so the host trusts it only
// when it is as private as the block (see its table, blockfile_host.h). Any
// other file of that name is refused with a message naming it, and the
// block is left alone. Its header names the block beyond its volume and
// file number (a file made anew may get the number of a removed one), and a
// journal of another block is refused. A block with two names would have
// two journal names: it is refused.
#include "doslayer/blockfile.h"
#include "doslayer/blockfile_host.h"

#include <cstring>
#include <string_view>

#include "base/text.h"
#include "doslayer/console.h"
#include "doslayer/journal.h"
#include "doslayer/lock_wait.h"

namespace morvik::blockfile {

namespace {

using host::block_error;
using host::block_handle;
using host::journal_open;
using host::no_block_handle;

constexpr std::uint32_t max_block = env_block_max;
constexpr std::uint32_t page_size = 4096;  // the smallest page of the hosts the program runs on

// The state of the block file, in one piece: a run touches one page of it.
struct block_state {
  const host::block_calls* host = &host::block_file_calls;  // the host's table for this block
  const char* path = nullptr;                               // as the user named it, for messages
  block_handle file = no_block_handle;
  block_handle lock_file = no_block_handle;  // the open file that holds the lock
  bool owns_file = false;                    // opened here, and closed when the block file moves on
  bool locked = false;
  bool taken_before = false;  // the run held the lock once and let it go
  bool journal_named = false;
  // No journal is pending: none was found since the lock was taken, and no
  // journaled edit was made since. Only a run that holds the lock makes a
  // journal, so while it holds the lock a run looks for one once, not at
  // every access.
  bool settled = false;
  host::block_facts facts;
};
block_state bs;
const host::block_calls* test_calls = nullptr;

// The table every call goes through. Whether the block's journal is ever
// removed is the host's table's to say.
const host::block_calls& io() { return test_calls != nullptr ? *test_calls : *bs.host; }
bool removes_journals() { return bs.host->remove_journal != nullptr; }

// Journal layout: header, then the bytes [from, from + length) of the block.
alignas(store_alignment) char journal_store[journal_max];
// The bytes an edit replaces, to put them back when the edit fails.
alignas(store_alignment) char undo_store[max_block];

void unlock() {
  if (bs.locked) {
    io().unlock(bs.lock_file);
    bs.locked = false;
  }
}

int refuse(std::string_view why, block_error err = 0) {
  unlock();
  std::string_view open = err != 0 ? " (" : "";
  std::string_view reason = err != 0 ? io().error_text(err) : "";
  std::string_view close = err != 0 ? ")" : "";
  con_say({"morvik: master environment ", bs.path, ": ", why, open, reason, close, "\n"});
  return -1;
}

int refuse_journal(std::string_view why, block_error err = 0) {
  unlock();
  const host::block_calls& calls = io();
  std::string_view open = err != 0 ? " (" : "";
  std::string_view reason = err != 0 ? calls.error_text(err) : "";
  std::string_view close = err != 0 ? ")" : "";
  const char* j = calls.journal_name();
  if (j == nullptr) return refuse(why, err);
  con_say({"morvik: master environment ", bs.path, ": its journal ", j, " ", why, open, reason, close,
           "; nothing was changed. If no program is using the block, check the journal and remove it: ",
           host::journal_remove_before, j, host::journal_remove_after, "\n"});
  return -1;
}

// The block file is larger than any block a host keeps: "1 MiB" (32 KiB on
// DOS), from that size.
int refuse_too_large() {
  static_assert(max_block % 1024 == 0, "the largest block is a whole number of KiB");
  const bool mib = max_block % (1u << 20) == 0;
  bounded_text<32> why;
  why.assign("is larger than ");
  append_unsigned(why, mib ? max_block >> 20 : max_block >> 10);
  why.append(mib ? " MiB" : " KiB");
  return refuse(why);
}

// A journal that has a name is named, with the way to clear it; one that
// has none (a pair's) is part of the block, and `unnamed` says what failed.
int refuse_journal(std::string_view why, std::string_view unnamed, block_error err = 0) {
  return io().journal_name() != nullptr ? refuse_journal(why, err) : refuse(unnamed, err);
}

// Takes the lock, waiting for it within the bound. 0, or -1 after a message.
int take_lock() {
  if (bs.locked) return 0;
  const host::block_calls& calls = io();
  block_error e = calls.lock(bs.lock_file, 0);
  if (e != 0 && calls.busy(e)) {
    std::uint32_t seconds = lock_wait_seconds();
    if (seconds != 0) e = calls.lock(bs.lock_file, seconds);
    if (seconds == 0 || (e != 0 && calls.busy(e))) return say_lock_wait_ran_out(bs.path, seconds, bs.taken_before);
  }
  if (e != 0) return refuse("cannot be locked", e);
  bs.locked = true;
  bs.taken_before = true;
  bs.settled = false;
  return 0;
}

journal_identity identity() { return io().identity(bs.file, bs.facts); }

// Ends a journal whose work is done, or that never reached the block: it is
// removed, or where it cannot be (or never is), marked spent, so that it is
// never applied. 0, or the error that kept it from either.
block_error drop_journal(block_handle j) {
  const host::block_calls& calls = io();
  block_error e = removes_journals() ? calls.remove_journal(j) : 0;
  if (!removes_journals() || e != 0 || calls.sync_directory() != 0) {
    static const char spent[8] = {};
    if ((e = calls.write(j, spent, sizeof spent, 0)) == 0) e = calls.sync(j);
  }
  calls.close_journal(j);
  return e;
}

// Completes or clears what a killed writer left, in the block and in `store`,
// which holds the block as read. 0 when the block may be used.
int settle(char* store) {
  if (bs.settled) return 0;
  const host::block_calls& calls = io();
  if (!bs.journal_named) {
    if (block_error e = calls.name_journal(bs.path, bs.file, bs.facts); e != 0) return refuse(host::journal_unfound, e);
    bs.journal_named = true;
  }
  block_handle j = no_block_handle;
  const char* why = nullptr;
  block_error e = 0;
  journal_open found = calls.open_journal(j, why, e);
  if (found == journal_open::absent) {
    bs.settled = true;
    return 0;
  }
  if (found == journal_open::failed) return refuse_journal(why != nullptr ? why : "cannot be opened", e);
  std::uint64_t size = 0;
  if ((e = calls.examine_journal(j, bs.file, bs.facts, size, why)) != 0) {
    calls.close_journal(j);
    return refuse("cannot be completed from its journal, which cannot be examined", e);
  }
  if (why != nullptr) {
    calls.close_journal(j);
    return refuse_journal(why);
  }
  journal_header h;
  auto read = [&](void* to, std::uint32_t n, std::uint64_t at) { return (e = calls.read(j, to, n, at)) == 0; };
  journal_state js = journal_read(read, size, journal_store, h);
  if (js == journal_state::unreadable) {
    calls.close_journal(j);
    return refuse("cannot be completed from its journal, which cannot be read", e);
  }
  if (js == journal_state::cut_short) {
    // Cut short before the block was touched, or spent: the block stands. A
    // journal that is never removed is void as it is.
    if (!removes_journals()) {
      calls.close_journal(j);
      return 0;
    }
    if ((e = drop_journal(j)) != 0) return refuse_journal("cannot be removed", e);
    return 0;
  }
  why = js == journal_state::earlier ? "belongs to another block file" : journal_refusal(h, identity(), bs.facts.size, store);
  if (why != nullptr) {
    calls.close_journal(j);
    return refuse_journal(why, "has a journal that belongs to another block");
  }
  const char* data = journal_store + sizeof h;
  if ((e = calls.write(bs.file, data, h.length, h.from)) != 0 || (e = calls.sync(bs.file)) != 0) {
    calls.close_journal(j);
    return refuse("cannot be written", e);
  }
  std::memcpy(store + h.from, data, h.length);
  if ((e = drop_journal(j)) != 0) return refuse_journal("was applied but cannot be removed", "cannot mark its journal spent", e);
  return 0;
}

int commit_journalled(const env_block& blk, std::uint32_t from, std::uint32_t length) {
  const host::block_calls& calls = io();
  std::uint32_t n = journal_build(journal_store, identity(), bs.facts.size, blk.data, from, length);
  block_error e = calls.read(bs.file, undo_store, length, from);
  if (e != 0) return refuse("cannot be read", e);
  // Exclusively: a name that exists now was not made by this edit.
  block_handle j = no_block_handle;
  bool existed = false;
  if ((e = calls.create_journal(bs.facts, j, existed)) != 0) {
    if (existed) return refuse_journal("appeared while the block was locked");
    return refuse_journal("cannot be created", e);
  }
  if ((e = calls.write(j, journal_store, n, 0)) != 0 || (e = calls.sync(j)) != 0 || (e = calls.sync_directory()) != 0) {
    drop_journal(j);
    return refuse_journal("cannot be written", "cannot write its journal", e);
  }
  if ((e = calls.write(bs.file, blk.data + from, length, from)) != 0 || (e = calls.sync(bs.file)) != 0) {
    // The old bytes back; only then is the journal void.
    if (calls.write(bs.file, undo_store, length, from) == 0 && calls.sync(bs.file) == 0 && drop_journal(j) == 0)
      return refuse("cannot be written", e);
    calls.close_journal(j);
    return refuse("cannot be written; the next access completes the change from its journal", e);
  }
  // A journal left behind here (not removed, or only marked spent) holds
  // what the block now holds, and the next access looks for it again.
  drop_journal(j);
  bs.settled = false;
  return 0;
}

void forget_block() {
  const host::block_calls& calls = io();
  if (bs.lock_file != no_block_handle && bs.lock_file != bs.file) calls.close(bs.lock_file);
  if (bs.file != no_block_handle && bs.owns_file) calls.close(bs.file);
  bs = block_state{};
}

}  // namespace

void use_path(const char* path) {
  // A new name: whatever the previous one opened is done with.
  forget_block();
  bs.path = path;
}

void use_open(const host::block_calls& calls, const char* shown, block_handle file, block_handle lock_file) {
  forget_block();
  bs.host = &calls;
  bs.path = shown;
  bs.file = file;
  bs.lock_file = lock_file;
}

const host::block_calls& host_calls() { return *bs.host; }

int load(char* store, bool edit, env_block& blk) {
  const host::block_calls& calls = io();
  block_error e = 0;
  if (bs.file == no_block_handle) {
    if ((e = calls.open(bs.path, bs.file)) != 0) {
      bs.file = no_block_handle;
      return refuse("cannot be opened for reading and writing", e);
    }
    bs.lock_file = bs.file;  // opened by this run: the lock is its own
    bs.owns_file = true;
  }
  if (take_lock() != 0) return -1;
  host::block_facts& f = bs.facts;
  if ((e = calls.examine(bs.file, f)) != 0) return refuse("cannot be examined", e);
  if (!f.regular) return refuse("is not a regular file");
  if (f.size > max_block) return refuse_too_large();
  if (f.size == 0) return refuse(host::block_empty);
  // Each name of a block would look for a journal of its own.
  if (f.names > 1) {
    char digits[24];
    std::string_view n(digits, write_decimal(digits, f.names));
    con_say({"morvik: master environment ", bs.path, ": has ", n, " names; keep one\n"});
    unlock();
    return -1;
  }
  auto cap = static_cast<std::uint32_t>(f.size);
  if ((e = calls.read(bs.file, store, cap, 0)) != 0) return refuse("cannot be read", e);
  if (settle(store) != 0) return -1;
  if (!block_well_formed(store, cap)) return refuse("is not a well-formed environment block (no closing NUL)");
  if (edit && f.sparse && (e = calls.reserve(bs.file, store, cap)) != 0) return refuse("cannot be written", e);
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
    const host::block_calls& calls = io();
    std::uint32_t length = to - from;
    block_error e = calls.read(bs.file, undo_store, length, from);
    if (e != 0) return refuse("cannot be read", e);
    if ((e = calls.write(bs.file, blk.data + from, length, from)) != 0) {
      if (calls.write(bs.file, undo_store, length, from) == 0) return refuse("cannot be written", e);
      return refuse("cannot be written, and the bytes it replaced cannot be put back", e);
    }
    return 0;
  }
  return commit_journalled(blk, from, to - from);
}

void release() {}

void let_go() { unlock(); }

}  // namespace morvik::blockfile

namespace morvik {

void dos_test_use_block_calls(const host::block_calls* calls) { blockfile::test_calls = calls; }

}  // namespace morvik
