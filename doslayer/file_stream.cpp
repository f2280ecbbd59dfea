// The layer's file streams: slots, buffers and DOS text mode.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

#include "base/sizes.h"
#include "doslayer/file_stream.h"
#include "doslayer/files_host.h"
#include "doslayer/fs_calls.h"
#include "doslayer/text_mode.h"

namespace morvik {

namespace {

using host::seek_result;

constexpr int max_files = 8;
constexpr std::size_t buffer_size = file_buffer_size;
// The first read after a seek fetches one page only: a reader that probes
// records here and there (the user-list search) then copies a page per probe
// instead of a whole buffer, and a reader that goes on reads full buffers.
constexpr std::size_t probe_size = 4096;

struct file_slot {
  bool used;
  bool eof;         // nothing more will come from the file (its end, a read error or a Ctrl-Z)
  bool read_error;  // a read failed: what was read is not the whole file
  bool write_error;
  dos_mode mode;
  std::intptr_t handle;
  std::size_t pos, end;  // unread bytes: buffers[slot][pos, end)
  bool sought;           // the next read is the first since a seek
  bool began;            // bytes have been read from the file
};
file_slot slots[max_files];
MORVIK_UNZEROED unsigned char buffers[max_files][buffer_size];

file_slot* slot_of(dos_file f) {
  if (f.slot < 0 || f.slot >= max_files || !slots[f.slot].used) return nullptr;
  return &slots[f.slot];
}

unsigned char* buffer_of(const file_slot* s) { return buffers[s - slots]; }

// Reads more behind what is left unread. True when bytes were added. In
// text mode a Ctrl-Z ends the data.
bool refill(file_slot& s) {
  if (s.eof) return false;
  unsigned char* b = buffer_of(&s);
  std::size_t keep = s.end - s.pos;
  if (keep > 0 && s.pos > 0) std::memmove(b, b + s.pos, keep);
  s.pos = 0;
  s.end = keep;
  std::size_t want = buffer_size - s.end;
  if (s.sought && want > probe_size) want = probe_size;
  s.sought = false;
  s.began = true;
  const long long r = host_fs.file_read(s.handle, b + s.end, want);
  if (r <= 0) {
    s.eof = true;
    s.read_error = r < 0;
    return false;
  }
  auto got = static_cast<std::size_t>(r);
  if (s.mode == dos_mode::read_text) {
    if (const void* z = std::memchr(b + s.end, 0x1A, got); z != nullptr) {
      got = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - (b + s.end));
      s.eof = true;
    }
  }
  s.end += got;
  return got > 0;
}

// One character of the stream (text mode: CR LF read as LF), or -1.
int next_char(file_slot& s) {
  unsigned char* b = buffer_of(&s);
  for (;;) {
    if (s.pos == s.end) {
      if (!refill(s)) return -1;
      continue;
    }
    unsigned char c = b[s.pos];
    if (c != '\r' || s.mode != dos_mode::read_text) {
      ++s.pos;
      return c;
    }
    if (s.pos + 1 < s.end) {
      ++s.pos;
      if (b[s.pos] == '\n') {
        ++s.pos;
        return '\n';
      }
      return '\r';
    }
    if (s.eof) {
      ++s.pos;
      return '\r';
    }
    refill(s);  // the CR waits for what follows it
  }
}

}  // namespace

namespace file_stream {

int free_slot() {
  for (int slot = 0; slot < max_files; ++slot)
    if (!slots[slot].used) return slot;
  return -1;
}

void attach(int slot, std::intptr_t handle, dos_mode mode, dos_file& f) {
  slots[slot] = file_slot{true, false, false, false, mode, handle, 0, 0, false, false};
  f.slot = slot;
}

}  // namespace file_stream

std::uint16_t dos_close(dos_file& f) {
  file_slot* s = slot_of(f);
  f.slot = -1;
  if (s == nullptr) return 0;
  bool bad = s->write_error;
  if (!host_fs.file_close(s->handle) && s->mode == dos_mode::append_text) bad = true;
  s->used = false;
  if (bad) return dos_err_write_fault;
  return s->read_error ? dos_err_read_fault : 0;
}

int dos_fgets(dos_file f, char* dst, int n) {
  file_slot* s = slot_of(f);
  if (s == nullptr || n < 1 || s->mode == dos_mode::append_text) return -1;
  const bool text_mode = s->mode == dos_mode::read_text;
  unsigned char* b = buffer_of(s);
  const auto want = static_cast<std::size_t>(n - 1);
  std::size_t got = 0;
  while (got < want) {
    if (s->pos == s->end) {
      if (refill(*s)) continue;
      if (s->read_error) got = 0;  // a piece cut short by a failed read is no line
      break;
    }
    unsigned char* p = b + s->pos;
    std::size_t avail = s->end - s->pos;
    std::size_t room = want - got;
    if (!text_mode) {
      std::size_t w = avail < room ? avail : room;
      const void* q = std::memchr(p, '\n', w);
      std::size_t take = q != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(q) - p) + 1 : w;
      std::memcpy(dst + got, p, take);
      got += take;
      s->pos += take;
      if (q != nullptr) break;
      continue;
    }
    // Text mode: a CR right before the LF is dropped, so the window that can
    // still end this piece is one byte longer than the room.
    std::size_t w = avail < room + 1 ? avail : room + 1;
    if (const void* q = std::memchr(p, '\n', w); q != nullptr) {
      auto i = static_cast<std::size_t>(static_cast<const unsigned char*>(q) - p);
      if (i > 0 && p[i - 1] == '\r') {
        std::memcpy(dst + got, p, i - 1);
        dst[got + i - 1] = '\n';
        got += i;
        s->pos += i + 1;
      } else {
        std::size_t take = i + 1 <= room ? i + 1 : room;
        std::memcpy(dst + got, p, take);
        got += take;
        s->pos += take;
      }
      break;
    }
    if (w == room + 1) {  // the piece is full before any LF
      std::memcpy(dst + got, p, room);
      got += room;
      s->pos += room;
      break;
    }
    std::size_t take = avail;
    if (p[avail - 1] == '\r' && !s->eof) --take;  // it may stand before a LF still unread
    std::memcpy(dst + got, p, take);
    got += take;
    s->pos += take;
    if (take < avail) refill(*s);
  }
  dst[got] = '\0';
  if (got == 0 && want > 0) return -1;
  return static_cast<int>(got);
}

int dos_read_line(dos_file f, text_base& line, std::size_t n) {
  std::size_t most = line.capacity() + 1;
  if (n == 0 || n > most) n = most;
  int got = dos_fgets(f, line.data(), static_cast<int>(n));
  if (got < 0) {
    line.clear();
    return -1;
  }
  line.resync();
  return 0;
}

namespace {

// The LFs of 64-byte windows: each window's mask (bit k set when byte k is
// a LF), and the number of LFs of all windows together. bench/lines.sh
// measures the SSE2 form (its line counter row, against wc -l): over 256 MiB
// of lines it counts in about 61 ms, where wc -l takes 43 ms, the portable
// form below about 260 ms and a plain loop over the bytes about 220 ms.
class line_feed_windows {
 public:
#if defined(__SSE2__)
  std::uint64_t window(const unsigned char* p) {
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i e[4];
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
      e[k] = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), lf);
      acc_ = _mm_sub_epi8(acc_, e[k]);  // each matching byte adds 1 to its lane
      mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(e[k]))) << (16 * k);
    }
    if (++pending_ == 63) flush();  // a lane holds at most 4 a window, 255 in all
    return mask;
  }
  std::uint64_t total() {
    flush();
    return total_;
  }

 private:
  void flush() {
    __m128i sums = _mm_sad_epu8(acc_, _mm_setzero_si128());
    total_ += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
              static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    acc_ = _mm_setzero_si128();
    pending_ = 0;
  }
  __m128i acc_ = _mm_setzero_si128();
  int pending_ = 0;
#else
  std::uint64_t window(const unsigned char* p) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 64; ++k) mask |= static_cast<std::uint64_t>(p[k] == '\n') << k;
    for (std::uint64_t x = mask; x != 0; x &= x - 1) ++total_;
    return mask;
  }
  std::uint64_t total() const { return total_; }

 private:
#endif
  std::uint64_t total_ = 0;
};

}  // namespace

// Counted in windows of 64 bytes where a piece is longer than a window: a
// line that lies within one window then counts once, so only the line that
// ends at a window's first LF needs its length (and, when it is longer than
// a piece, whether a CR before its LF is dropped).
std::uint16_t dos_count_lines(dos_file f, int n, std::uint64_t& count) {
  count = 0;
  file_slot* s = slot_of(f);
  if (s == nullptr || s->mode == dos_mode::append_text) return dos_err_invalid_handle;
  if (n < 2) return dos_err_invalid_parameter;
  const auto m = static_cast<std::uint64_t>(n - 1);
  const bool text_mode = s->mode == dos_mode::read_text;
  const bool by_windows = m >= 64;
  unsigned char* b = buffer_of(s);
  line_feed_windows windows;
  std::uint64_t lines = 0;  // besides the LFs of the windows: one for each of those
  std::uint64_t cur = 0;    // bytes of the line read so far
  bool prev_cr = false;     // the byte before this chunk was a CR
  // The pieces of the line of `cur` bytes and the LF at p[i].
  auto pieces = [&](const unsigned char* p, std::size_t i) -> std::uint64_t {
    std::uint64_t seg = cur + 1;
    if (seg <= m) return 1;
    if (text_mode && (i > 0 ? p[i - 1] == '\r' : prev_cr)) --seg;
    return (seg + m - 1) / m;
  };
  for (;;) {
    if (s->pos == s->end && !refill(*s)) break;
    const unsigned char* p = b + s->pos;
    const std::size_t avail = s->end - s->pos;
    std::size_t i = 0;
    for (; by_windows && i + 64 <= avail; i += 64) {
      std::uint64_t mask = windows.window(p + i);
      if (mask == 0) {
        cur += 64;
        continue;
      }
      auto first = static_cast<std::size_t>(__builtin_ctzll(mask));
      cur += first;
      lines += pieces(p, i + first) - 1;
      cur = static_cast<std::uint64_t>(__builtin_clzll(mask));  // the bytes after the last LF
    }
    for (; i < avail; ++i) {
      if (p[i] == '\n') {
        lines += pieces(p, i);
        cur = 0;
      } else {
        ++cur;
      }
    }
    prev_cr = p[avail - 1] == '\r';
    s->pos = s->end;
  }
  if (cur > 0) lines += (cur + m - 1) / m;
  count = lines + windows.total();
  return 0;
}

std::size_t dos_read(dos_file f, void* buf, std::size_t n) {
  file_slot* s = slot_of(f);
  if (s == nullptr || s->mode == dos_mode::append_text) return 0;
  auto* out = static_cast<unsigned char*>(buf);
  std::size_t got = 0;
  if (s->mode == dos_mode::read_binary) {
    while (got < n) {
      if (s->pos == s->end && !refill(*s)) break;
      std::size_t take = s->end - s->pos;
      if (take > n - got) take = n - got;
      std::memcpy(out + got, buffer_of(s) + s->pos, take);
      s->pos += take;
      got += take;
    }
    return got;
  }
  while (got < n) {
    int c = next_char(*s);
    if (c < 0) break;
    out[got++] = static_cast<unsigned char>(c);
  }
  return got;
}

std::uint16_t dos_seek(dos_file f, std::uint32_t offset) {
  file_slot* s = slot_of(f);
  if (s == nullptr) return dos_err_invalid_handle;
  if (offset >= 0x80000000u) return dos_err_seek;
  if (const seek_result r = host_fs.file_seek(s->handle, offset); r != seek_result::done) {
    // A pipe or a terminal cannot seek, but before anything is read from it
    // it stands at offset 0.
    return r == seek_result::cannot_seek && offset == 0 && !s->began ? 0 : dos_err_seek;
  }
  s->pos = s->end = 0;
  s->eof = false;
  s->sought = true;
  return 0;
}

std::uint16_t dos_file_size(dos_file f, std::uint64_t& size) {
  file_slot* s = slot_of(f);
  if (s == nullptr || !host_fs.file_size(s->handle, size)) return dos_err_invalid_handle;
  return 0;
}

std::uint16_t dos_write_text(dos_file f, std::string_view line) {
  file_slot* s = slot_of(f);
  if (s == nullptr || s->mode != dos_mode::append_text) return dos_err_invalid_handle;
  const bool ok = text_mode_write(
      line,
      [](void* ctx, const char* data, std::size_t n) { return host_fs.file_write(*static_cast<std::intptr_t*>(ctx), data, n); },
      &s->handle);
  if (!ok) {
    s->write_error = true;
    return dos_err_write_fault;
  }
  return 0;
}

}  // namespace morvik
