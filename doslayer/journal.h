// The block file's journal, as both hosts write and read it: a header that
// names the block (its volume or device, its file number, what tells it from
// a later file given the same number, and its size) and the edit it carries,
// then the edit's bytes. The checksum covers both, so a journal cut short by
// a kill is told from a complete one.
#pragma once

#include <cstdint>

#include "doslayer/master.h"

namespace morvik {

// What tells a block from a later file that was given its volume and file
// number once the block was removed.
enum class journal_id_kind : std::uint32_t {
  file_id = 1,      // the file number says it all (it carries a sequence number)
  birth_time = 2,   // a = seconds, b = nanoseconds
  generation = 3,   // a = the file system's generation of the file number
  other_bytes = 4,  // a = the checksum of the block's bytes outside the edit
};

struct journal_identity {
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  journal_id_kind kind = journal_id_kind::other_bytes;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
};

struct journal_header {
  char magic[8];
  std::uint64_t dev;
  std::uint64_t ino;
  std::uint32_t id_kind;
  std::uint32_t reserved;
  std::uint64_t id_a;
  std::uint64_t id_b;
  std::uint64_t size;
  std::uint32_t from;
  std::uint32_t length;
  std::uint64_t sum;
};

// A journal's room: its header and the bytes of the largest edit.
inline constexpr std::uint32_t journal_max = static_cast<std::uint32_t>(sizeof(journal_header)) + env_block_max;

// Writes into `out` (journal_max bytes) the journal of the bytes
// [from, from + length) of `data`, the new contents of the block `id` of
// `size` bytes. The journal's length.
std::uint32_t journal_build(char* out, const journal_identity& id, std::uint64_t size, const char* data, std::uint32_t from,
                            std::uint32_t length);

enum class journal_state {
  complete,    // header, bytes and checksum: it may be applied
  cut_short,   // its writer was killed before the block was touched, or it is spent
  unreadable,  // a read failed: it may be complete, and is kept
  earlier,     // written by an earlier version of the program, in another format
};

// Reads a journal of `size` bytes into `store` (journal_max bytes) through
// `read(to, n, at)`, which is false when a read fails. Every read lies within
// `size`, so a read that fails is an error, not the end.
template <typename Read>
journal_state journal_read(Read&& read, std::uint64_t size, char* store, journal_header& h);

// Why the complete journal `h` cannot be applied to the block `id` of `size`
// bytes, whose bytes are now `block`; nullptr when it can.
const char* journal_refusal(const journal_header& h, const journal_identity& id, std::uint64_t size, const char* block);

// A block is well formed when its entries are NUL-terminated and the empty
// entry that closes the list lies within the capacity.
bool block_well_formed(const char* data, std::uint32_t capacity);

// ---- the template's parts ----

// What the first bytes of a journal are: 0 not a journal of any version's, 1
// this version's, 2 an earlier version's.
int journal_magic_of(const char* first);
bool journal_header_fits(const journal_header& h, std::uint64_t size);
bool journal_sum_holds(const journal_header& h, const char* data);

template <typename Read>
journal_state journal_read(Read&& read, std::uint64_t size, char* store, journal_header& h) {
  char first[8];
  if (size < sizeof first) return journal_state::cut_short;
  if (!read(first, static_cast<std::uint32_t>(sizeof first), 0)) return journal_state::unreadable;
  int magic = journal_magic_of(first);
  if (magic == 2) return journal_state::earlier;
  if (magic == 0 || size < sizeof h) return journal_state::cut_short;
  if (!read(&h, static_cast<std::uint32_t>(sizeof h), 0)) return journal_state::unreadable;
  if (!journal_header_fits(h, size)) return journal_state::cut_short;
  char* data = store + sizeof h;
  if (!read(data, h.length, sizeof h)) return journal_state::unreadable;
  return journal_sum_holds(h, data) ? journal_state::complete : journal_state::cut_short;
}

}  // namespace morvik
