// The block file's journal, as both hosts write and read it: a header that
// names the block (its volume or device, its file number and its size) and
// the edit it carries, then the edit's bytes. The checksum covers both, so a
// journal cut short by a kill is told from a complete one.
#pragma once

#include <cstdint>

#include "doslayer/master.h"

namespace morvik {

struct journal_header {
  char magic[8];
  std::uint64_t dev;
  std::uint64_t ino;
  std::uint64_t size;
  std::uint32_t from;
  std::uint32_t length;
  std::uint64_t sum;
};

// A journal's room: its header and the bytes of the largest edit.
inline constexpr std::uint32_t journal_max = static_cast<std::uint32_t>(sizeof(journal_header)) + env_block_max;

// Writes into `out` (journal_max bytes) the journal of the bytes
// [from, from + length) of `data`, the new contents of the block named by
// `dev`, `ino` and `size`. The journal's length.
std::uint32_t journal_build(char* out, std::uint64_t dev, std::uint64_t ino, std::uint64_t size, const char* data,
                            std::uint32_t from, std::uint32_t length);

// Whether `h`, read from the start of a journal of `size` bytes, is a
// journal's header whose edit lies within the journal.
bool journal_header_fits(const journal_header& h, std::uint64_t size);

// Whether the edit's bytes `data` (h.length of them) are the ones `h` was
// written with.
bool journal_sum_holds(const journal_header& h, const char* data);

}  // namespace morvik
