// DOS keeps no block files: the master environment is the command
// interpreter's own block (master.cpp), and MORVIK_MASTER is no setting of
// this host. The shared block file links to the calls below, which nothing
// reaches; each fails as DOS's "invalid function" would.
#include "doslayer/blockfile_host.h"

namespace morvik::host {

namespace {

constexpr block_error no_block_files = 1;

}  // namespace

block_error block_open(const char*, block_handle& file) {
  file = no_block_handle;
  return no_block_files;
}
void block_close(block_handle) {}
block_error block_lock(block_handle, std::uint32_t) { return no_block_files; }
void block_unlock(block_handle) {}
bool block_busy(block_error) { return false; }
block_error block_examine(block_handle, block_facts&) { return no_block_files; }
block_error block_read(block_handle, void*, std::uint32_t, std::uint64_t) { return no_block_files; }
block_error block_write(block_handle, const void*, std::uint32_t, std::uint64_t) { return no_block_files; }
block_error block_sync(block_handle) { return no_block_files; }
block_error block_reserve(block_handle, const char*, std::uint32_t) { return no_block_files; }
journal_identity block_identity(block_handle, const block_facts&) { return {}; }
block_error journal_find_name(const char*, block_handle, const block_facts&) { return no_block_files; }
const char* journal_name() { return nullptr; }
journal_open journal_open_pending(block_handle& journal, const char*& why, block_error& e) {
  journal = no_block_handle;
  why = nullptr;
  e = no_block_files;
  return journal_open::failed;
}
block_error journal_examine(block_handle, block_handle, const block_facts&, std::uint64_t& size, const char*& why) {
  size = 0;
  why = nullptr;
  return no_block_files;
}
block_error journal_create(const block_facts&, block_handle& journal, bool& existed) {
  journal = no_block_handle;
  existed = false;
  return no_block_files;
}
block_error journal_sync_directory() { return no_block_files; }
block_error journal_remove(block_handle) { return no_block_files; }
const char* block_error_text(block_error) { return "DOS keeps no block files"; }

constexpr char block_empty[] = "is empty";
constexpr char journal_unfound[] = "cannot be found";
constexpr char journal_remove_before[] = "del ";
constexpr char journal_remove_after[] = "";

}  // namespace morvik::host
