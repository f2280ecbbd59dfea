#include "doslayer/journal.h"

#include <cstring>

namespace morvik {

namespace {

// "MORVJNL" and the format's version: 1 named the block by volume and file
// number alone.
constexpr char journal_magic[8] = {'M', 'O', 'R', 'V', 'J', 'N', 'L', '2'};

std::uint64_t fnv1a(const void* p, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t journal_sum(journal_header h, const char* data) {
  // The sum cannot cover itself, so it counts as zero in this by-value copy, both when building
  // and when checking.
  h.sum = 0;
  return fnv1a(data, h.length, fnv1a(&h, sizeof h));
}

// The checksum of the bytes of a block of `size` bytes that an edit of
// [from, from + length) leaves as they are.
std::uint64_t other_bytes_sum(const char* block, std::uint64_t size, std::uint32_t from, std::uint32_t length) {
  std::uint64_t end = std::uint64_t{from} + length;
  return fnv1a(block + end, static_cast<std::size_t>(size - end), fnv1a(block, from));
}

}  // namespace

std::uint32_t journal_build(char* out, const journal_identity& id, std::uint64_t size, const char* data, std::uint32_t from,
                            std::uint32_t length) {
  journal_header h{};
  std::memcpy(h.magic, journal_magic, sizeof h.magic);
  h.dev = id.dev;
  h.ino = id.ino;
  h.id_kind = static_cast<std::uint32_t>(id.kind);
  h.id_a = id.kind == journal_id_kind::other_bytes ? other_bytes_sum(data, size, from, length) : id.a;
  h.id_b = id.kind == journal_id_kind::other_bytes ? 0 : id.b;
  h.size = size;
  h.from = from;
  h.length = length;
  std::memcpy(out + sizeof h, data + from, length);
  h.sum = journal_sum(h, out + sizeof h);
  std::memcpy(out, &h, sizeof h);
  return static_cast<std::uint32_t>(sizeof h) + length;
}

int journal_magic_of(const char* first) {
  if (std::memcmp(first, journal_magic, sizeof journal_magic) == 0) return 1;
  // An earlier version's journal: its edit is never applied to this
  // version's idea of the block.
  if (std::memcmp(first, journal_magic, sizeof journal_magic - 1) == 0 && first[7] >= '0' && first[7] < journal_magic[7])
    return 2;
  return 0;
}

bool journal_header_fits(const journal_header& h, std::uint64_t size) {
  // The header takes 48 bytes, so a size of 148 admits a length up to 100; `size` must be at least
  // 48, as the subtraction is unsigned.
  return std::memcmp(h.magic, journal_magic, sizeof h.magic) == 0 && h.length <= env_block_max && size - sizeof h >= h.length;
}

bool journal_sum_holds(const journal_header& h, const char* data) { return journal_sum(h, data) == h.sum; }

const char* journal_refusal(const journal_header& h, const journal_identity& id, std::uint64_t size, const char* block) {
  constexpr const char* another = "belongs to another block file";
  if (h.dev != id.dev || h.ino != id.ino || h.id_kind != static_cast<std::uint32_t>(id.kind)) return another;
  // A block grown since (truncate -s) still holds the edited bytes; the
  // bytes a checksum covers must all be there.
  std::uint64_t needed = std::uint64_t{h.from} + h.length;
  if (id.kind == journal_id_kind::other_bytes && h.size > needed) needed = h.size;
  if (needed > size) return "does not fit the block, which was made smaller since its writer stopped";
  if (id.kind == journal_id_kind::other_bytes) {
    if (h.size < std::uint64_t{h.from} + h.length || other_bytes_sum(block, h.size, h.from, h.length) != h.id_a) return another;
  } else if (h.id_a != id.a || h.id_b != id.b) {
    return another;
  }
  return nullptr;
}

bool block_well_formed(const char* data, std::uint32_t cap) {
  std::uint32_t pos = 0;
  while (pos < cap && data[pos] != '\0') {
    const void* nul = std::memchr(data + pos, '\0', cap - pos);
    if (nul == nullptr) return false;
    pos = static_cast<std::uint32_t>(static_cast<const char*>(nul) - data) + 1;
  }
  return pos < cap;
}

}  // namespace morvik
