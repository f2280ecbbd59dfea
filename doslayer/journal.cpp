/*
 * Packs an edit behind its header and checks a journal read back. journal_header_fits has to come
 * first, because journal_sum_holds reads as many bytes as h.length says.
 */
#include "doslayer/journal.h"

#include <cstring>

namespace morvik {

namespace {

constexpr char journal_magic[8] = {'M', 'O', 'R', 'V', 'J', 'N', 'L', '1'};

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

}  // namespace

std::uint32_t journal_build(char* out, std::uint64_t dev, std::uint64_t ino, std::uint64_t size, const char* data,
                            std::uint32_t from, std::uint32_t length) {
  journal_header h{};
  std::memcpy(h.magic, journal_magic, sizeof h.magic);
  h.dev = dev;
  h.ino = ino;
  h.size = size;
  h.from = from;
  h.length = length;
  std::memcpy(out + sizeof h, data + from, length);
  h.sum = journal_sum(h, out + sizeof h);
  std::memcpy(out, &h, sizeof h);
  return static_cast<std::uint32_t>(sizeof h) + length;
}

bool journal_header_fits(const journal_header& h, std::uint64_t size) {
  // The header takes 48 bytes, so a size of 148 admits a length up to 100; `size` must be at least
  // 48, as the subtraction is unsigned.
  return std::memcmp(h.magic, journal_magic, sizeof h.magic) == 0 && h.length <= env_block_max && size - sizeof h >= h.length;
}

bool journal_sum_holds(const journal_header& h, const char* data) { return journal_sum(h, data) == h.sum; }

}  // namespace morvik
