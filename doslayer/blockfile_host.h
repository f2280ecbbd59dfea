// What the block file asks of its host: the block I/O of one file and its
// journal, as one table of calls. doslayer/blockfile.cpp holds the protocol
// (the lock, a pending journal settled, the block read and checked, an edit
// written in place with its undo or through the journal); a host gives the
// calls below, which make the table of a block file named by MORVIK_MASTER,
// and may give a second table for a kind of block of its own (the POSIX
// host's pair of anonymous files shared with a child, whose journal has no
// name, is never removed and is spent instead). A host without a block file
// gives none.
//
// Every call ends with 0 or the host's own error number (errno, a Windows
// error code), which the table's error_text words for a message. Reads and
// writes move all their bytes or fail.
#pragma once

#include <cstdint>

#include "doslayer/journal.h"

namespace morvik::host {

// An open file: a descriptor, a handle.
using block_handle = std::intptr_t;
inline constexpr block_handle no_block_handle = -1;

using block_error = std::uint32_t;

// What an access learns of the block.
struct block_facts {
  bool regular = false;     // a file of a disk, not a directory or a device
  std::uint64_t size = 0;   // the block's capacity
  std::uint64_t names = 0;  // its links: each name would look for a journal of its own
  bool sparse = false;      // part of its space is not on the disk yet
  // What the host needs of it again, in its own terms: the volume and file
  // number that name it, its owner and its permissions.
  std::uint64_t volume = 0;
  std::uint64_t number = 0;
  std::uint64_t owner = 0;
  std::uint32_t mode = 0;
};

enum class journal_open { absent, opened, failed };

struct block_calls {
  // ---- the block, and any open file the table gave (the journal too)
  block_error (*open)(const char* path, block_handle& file);
  void (*close)(block_handle file);
  // Locks the block for the run, waiting at most `wait_seconds` (0: not at
  // all) while another program holds it; `busy` tells that error.
  block_error (*lock)(block_handle file, std::uint32_t wait_seconds);
  void (*unlock)(block_handle file);
  bool (*busy)(block_error e);
  block_error (*examine)(block_handle file, block_facts& facts);
  block_error (*read)(block_handle file, void* to, std::uint32_t n, std::uint64_t at);
  block_error (*write)(block_handle file, const void* from, std::uint32_t n, std::uint64_t at);
  block_error (*sync)(block_handle file);  // its bytes on the disk
  // Takes the space of a sparse block (its bytes `data`), so that an edit
  // cannot meet a full disk half way.
  block_error (*reserve)(block_handle file, const char* data, std::uint32_t size);
  // What names the block in its journal's header.
  journal_identity (*identity)(block_handle file, const block_facts& facts);

  // ---- the journal
  // Finds the journal's name for the block open as `file` (once per block):
  // its path the user gave, and the facts of an access.
  block_error (*name_journal)(const char* path, block_handle file, const block_facts& facts);
  const char* (*journal_name)();  // as messages show it; nullptr: the journal has no name
  // Opens the pending journal: absent, opened (`journal`), or failed (`why`,
  // nullptr for "cannot be opened", and `e`).
  journal_open (*open_journal)(block_handle& journal, const char*& why, block_error& e);
  // The opened journal's size, and `why` it cannot be trusted (nullptr: it can).
  block_error (*examine_journal)(block_handle journal, block_handle file, const block_facts& facts, std::uint64_t& size,
                                 const char*& why);
  // Creates the journal, exclusively: `existed` when its name was taken.
  block_error (*create_journal)(const block_facts& facts, block_handle& journal, bool& existed);
  // Its directory entry (made or removed) on the disk.
  block_error (*sync_directory)();
  // Removes the journal (nullptr: it is never removed, only spent).
  block_error (*remove_journal)(block_handle journal);
  void (*close_journal)(block_handle journal);

  const char* (*error_text)(block_error e);
};

// ---- what each host with a block file gives, in its folder's blockfile.cpp

block_error block_open(const char* path, block_handle& file);
void block_close(block_handle file);
block_error block_lock(block_handle file, std::uint32_t wait_seconds);
void block_unlock(block_handle file);
bool block_busy(block_error e);
block_error block_examine(block_handle file, block_facts& facts);
block_error block_read(block_handle file, void* to, std::uint32_t n, std::uint64_t at);
block_error block_write(block_handle file, const void* from, std::uint32_t n, std::uint64_t at);
block_error block_sync(block_handle file);
block_error block_reserve(block_handle file, const char* data, std::uint32_t size);
journal_identity block_identity(block_handle file, const block_facts& facts);
block_error journal_find_name(const char* path, block_handle file, const block_facts& facts);
const char* journal_name();
journal_open journal_open_pending(block_handle& journal, const char*& why, block_error& e);
block_error journal_examine(block_handle journal, block_handle file, const block_facts& facts, std::uint64_t& size,
                            const char*& why);
block_error journal_create(const block_facts& facts, block_handle& journal, bool& existed);
block_error journal_sync_directory();
block_error journal_remove(block_handle journal);
const char* block_error_text(block_error e);

// The host's words: why an empty block is refused (and how a block is
// made), why a journal cannot be found, and what goes before and after a
// journal's name to remove it.
extern const char block_empty[];
extern const char journal_unfound[];
extern const char journal_remove_before[];
extern const char journal_remove_after[];

// The table of a block file named by MORVIK_MASTER.
inline constexpr block_calls block_file_calls = {
    .open = block_open,
    .close = block_close,
    .lock = block_lock,
    .unlock = block_unlock,
    .busy = block_busy,
    .examine = block_examine,
    .read = block_read,
    .write = block_write,
    .sync = block_sync,
    .reserve = block_reserve,
    .identity = block_identity,
    .name_journal = journal_find_name,
    .journal_name = journal_name,
    .open_journal = journal_open_pending,
    .examine_journal = journal_examine,
    .create_journal = journal_create,
    .sync_directory = journal_sync_directory,
    .remove_journal = journal_remove,
    .close_journal = block_close,
    .error_text = block_error_text,
};

}  // namespace morvik::host

namespace morvik::blockfile {

// For a host's own kind of block: works on `file` through `calls` from now
// on, shown in messages as `shown`, locked through `lock_file` (the same
// file or another open file of it). The files stay open when the block
// file moves on.
void use_open(const host::block_calls& calls, const char* shown, host::block_handle file, host::block_handle lock_file);

// The table the block file works through (the host's, not a test's).
const host::block_calls& host_calls();

}  // namespace morvik::blockfile

namespace morvik {

// Test seam: the block file calls `calls` in place of the host's table
// from now on (host_calls stays the host's); nullptr puts the host's back.
void dos_test_use_block_calls(const host::block_calls* calls);

}  // namespace morvik
