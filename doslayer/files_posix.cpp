// Files by DOS name on a POSIX host: buffered streams with DOS text mode,
// the file-status query, attributes and the directory probe.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cerrno>
#include <cstring>

#include "doslayer/files.h"
#include "doslayer/hostfs_posix.h"
#include "doslayer/io_posix.h"
#include "doslayer/syscalls_posix.h"

namespace morvik {

namespace hostfs {

std::string_view last_host_name(std::string_view path) {
  std::size_t s = path.rfind('/');
  return s == std::string_view::npos ? path : path.substr(s + 1);
}

dos_datetime local_datetime(std::int64_t s) {
  // The offset from UTC is the same all through a quarter of an hour (zones
  // change it only at such instants), so one host conversion serves a run of
  // entries written close together.
  static std::int64_t last_bucket = INT64_MIN;
  static long last_offset = 0;
  std::int64_t bucket = s >= 0 ? s / 900 : -((-s + 899) / 900);
  if (bucket != last_bucket) {
    time_t tt = static_cast<time_t>(s);
    struct tm tm;
    if (localtime_r(&tt, &tm) == nullptr) return dos_datetime{};
    last_offset = tm.tm_gmtoff;
    last_bucket = bucket;
  }
  return dos_datetime_from_local(s + last_offset);
}

bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

entry_facts facts_of(const struct stat& st, bool hidden) {
  entry_facts f;
  if (S_ISDIR(st.st_mode)) {
    f.attributes = dos_attr_directory;
  } else if (S_ISREG(st.st_mode)) {
    f.attributes = dos_attr_archive;
    f.size = static_cast<std::uint64_t>(st.st_size);
  } else {
    f.attributes = dos_attr_system;
  }
  if (read_only(st)) f.attributes |= dos_attr_readonly;
  if (hidden) f.attributes |= dos_attr_hidden;
  f.written = local_datetime(st.st_mtim.tv_sec);
  return f;
}

}  // namespace hostfs

namespace {

constexpr int max_files = 8;
constexpr std::size_t buffer_size = 1 << 16;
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
  int fd;
  std::size_t pos, end;  // unread bytes: buffers[slot][pos, end)
  bool sought;           // the next read is the first since a seek
  bool began;            // bytes have been read from the file
};
file_slot slots[max_files];
unsigned char buffers[max_files][buffer_size];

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
  ssize_t r;
  std::size_t want = buffer_size - s.end;
  if (s.sought && want > probe_size) want = probe_size;
  s.sought = false;
  s.began = true;
  do r = sys.read(s.fd, b + s.end, want);
  while (r < 0 && errno == EINTR);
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

std::uint16_t error_of_errno(int e) {
  switch (e) {
    case ENOENT: return dos_err_file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos_err_path_not_found;
    case EMFILE:
    case ENFILE: return dos_err_too_many_open;
    default: return dos_err_access_denied;
  }
}

bool hidden_host_name(std::string_view path) {
  std::string_view n = hostfs::last_host_name(path);
  return !n.empty() && n[0] == '.';
}

// The entry that DOS's search would find for a name without wildcards
// (attribute mask 37h: every kind).
bool find_entry(std::string_view name, hostfs::entry_facts& facts) {
  const auto [dir, last] = dos_split_last(name);
  if (last.empty()) return false;
  hostfs::resolved r;
  struct stat st;
  if (last == "." || last == "..") {
    // Every directory but a root holds these two entries, dated as itself.
    if (hostfs::resolve(dir, r) != 0 || r.at_root() || sys.stat(r.c_path(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    facts = hostfs::facts_of(st, false);
    facts.attributes = dos_attr_directory;
    return true;
  }
  if (hostfs::resolve(name, r) != 0) return false;
  if (sys.stat(r.c_path(), &st) != 0 && sys.lstat(r.c_path(), &st) != 0) return false;
  facts = hostfs::facts_of(st, hidden_host_name(r.path.view()));
  return true;
}

// Opens a host path without waiting for the other end of a FIFO (or for a
// device to become ready): a FIFO without a writer opens for reading and then
// reads as empty, one without a reader does not open for writing (ENXIO).
// Anything but a regular file (which never waits) is then made to wait as
// usual, so a pipe that has a writer gives all its data. The descriptor and
// what fstat says of it, or -1 with errno.
int open_without_waiting(const char* path, int flags, struct stat& info) {
  int fd = sys.open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  if (sys.fstat(fd, &info) != 0 || (!S_ISREG(info.st_mode) && sys.fcntl(fd, F_SETFL, flags) != 0)) {
    const int e = errno;
    sys.close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// How a file was opened for appending.
struct append_open {
  bool created = false;   // made by this open
  bool readable = false;  // its last byte can be read
};

// Opens for appending ("at"). A name to be created is created exclusively,
// so that a new file is told from one that was there. An existing regular
// file is opened for reading too, to see its last byte (a FIFO is not: it
// would count as its own reader); one this user may write but not read is
// opened for writing only.
int open_for_append(const char* path, bool create, struct stat& info, append_open& how) {
  constexpr int append_flags = O_APPEND | O_CREAT;
  if (create) {
    int fd = open_without_waiting(path, O_WRONLY | append_flags | O_EXCL, info);
    if (fd >= 0 || errno != EEXIST) {
      how.created = fd >= 0;
      return fd;
    }
  }
  struct stat st;
  if (sys.stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
    int fd = open_without_waiting(path, O_RDWR | append_flags, info);
    how.readable = fd >= 0;
    if (fd >= 0 || errno != EACCES) return fd;
  }
  return open_without_waiting(path, O_WRONLY | append_flags, info);
}

// What DOS does before it appends to a file that was there: a file whose
// attribute shows read-only is refused, whoever runs the program, and in
// text mode a Ctrl-Z that ends the file is removed, so the lines appended
// are not hidden behind it. False to refuse the file.
bool prepare_append(int fd, const struct stat& info, const append_open& how) {
  if (how.created) return true;
  if (hostfs::read_only(info)) return false;
  if (!how.readable) return true;
  if (!S_ISREG(info.st_mode)) return false;  // no longer the regular file it was a moment ago
  if (info.st_size <= 0) return true;
  const off_t last = info.st_size - 1;
  unsigned char c = 0;
  if (sys.pread(fd, &c, 1, last) != 1 || c != 0x1A) return true;
  return sys.ftruncate(fd, last) == 0;
}

// Opens the host file `path` into a free slot. `create`: the file may be made
// (the cached listings are then forgotten).
std::uint16_t open_slot(const char* path, dos_mode mode, bool create, dos_file& f) {
  int slot = 0;
  while (slot < max_files && slots[slot].used) ++slot;
  if (slot == max_files) return dos_err_too_many_open;
  const bool append = mode == dos_mode::append_text;
  struct stat info;
  append_open how;
  int fd = append ? open_for_append(path, create, info, how) : open_without_waiting(path, O_RDONLY, info);
  if (fd < 0) return error_of_errno(errno);
  if (create) hostfs::forget_listings();
  if (S_ISDIR(info.st_mode) || (append && !prepare_append(fd, info, how))) {
    sys.close(fd);
    return dos_err_access_denied;
  }
  slots[slot] = file_slot{true, false, false, false, mode, fd, 0, 0, false, false};
  f.slot = slot;
  return 0;
}

}  // namespace

std::uint16_t dos_open(std::string_view name, dos_mode mode, dos_file& f) {
  f.slot = -1;
  hostfs::resolved r;
  std::uint16_t st = hostfs::resolve(name, r);
  const bool append = mode == dos_mode::append_text;
  bool create = false;
  if (append && st == dos_err_file_not_found) {
    if (!r.creatable) return dos_err_path_not_found;
    create = true;
  } else if (st != 0) {
    return st;
  }
  return open_slot(r.c_path(), mode, create, f);
}

std::uint16_t dos_open_host(std::string_view host_path, dos_mode mode, dos_file& f) {
  f.slot = -1;
  host_path_text path(host_path);
  if (path.overflowed()) return dos_err_path_not_found;  // longer than the host takes
  if (path.empty()) return dos_err_file_not_found;
  return open_slot(path.c_str(), mode, mode == dos_mode::append_text, f);
}

std::uint16_t dos_close(dos_file& f) {
  file_slot* s = slot_of(f);
  f.slot = -1;
  if (s == nullptr) return 0;
  bool bad = s->write_error;
  if (sys.close(s->fd) != 0 && s->mode == dos_mode::append_text) bad = true;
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
  if (sys.lseek(s->fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
    // A pipe or a terminal cannot seek, but before anything is read from it
    // it stands at offset 0.
    return errno == ESPIPE && offset == 0 && !s->began ? 0 : dos_err_seek;
  }
  s->pos = s->end = 0;
  s->eof = false;
  s->sought = true;
  return 0;
}

std::uint16_t dos_file_size(dos_file f, std::uint64_t& size) {
  file_slot* s = slot_of(f);
  struct stat st;
  if (s == nullptr || sys.fstat(s->fd, &st) != 0) return dos_err_invalid_handle;
  size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

std::uint16_t dos_write_text(dos_file f, std::string_view line) {
  file_slot* s = slot_of(f);
  if (s == nullptr || s->mode != dos_mode::append_text) return dos_err_invalid_handle;
  char chunk[1024];
  std::size_t n = 0;
  bool ok = true;
  for (char c : line) {
    if (n + 2 > sizeof chunk) {
      ok = posix_io::write_all(s->fd, chunk, n) && ok;
      n = 0;
    }
    if (c == '\n') chunk[n++] = '\r';
    chunk[n++] = c;
  }
  if (n > 0) ok = posix_io::write_all(s->fd, chunk, n) && ok;
  if (!ok) {
    s->write_error = true;
    return dos_err_write_fault;
  }
  return 0;
}

std::uint16_t dos_file_status(std::string_view name, dos_file_info& info) {
  if (std::size_t nul = name.find('\0'); nul != std::string_view::npos) name = name.substr(0, nul);
  if (dos_has_wildcard(name)) return dos_err_file_not_found;
  hostfs::entry_facts facts;
  if (find_entry(name, facts)) {
    info.size = facts.size;
    info.written = facts.written;
    info.attributes = facts.attributes;
    return 0;
  }
  if (name.find_first_of("./\\") != std::string_view::npos && dos_probe_directory(name) == 0) {
    info.size = 0;
    info.written = dos_datetime{};
    info.attributes = dos_attr_directory;
    return 0;
  }
  hostfs::resolved r;
  std::uint16_t st = hostfs::resolve(name, r);
  return st != 0 ? st : dos_err_file_not_found;
}

std::uint16_t dos_get_attributes(std::string_view name, std::uint8_t& attributes) {
  hostfs::resolved r;
  if (name.empty() || name[0] == '\0') return dos_err_file_not_found;
  std::uint16_t status = hostfs::resolve(name, r);
  if (status != 0) return status;
  struct stat st;
  if (sys.stat(r.c_path(), &st) != 0 && sys.lstat(r.c_path(), &st) != 0) return dos_err_file_not_found;
  bool hidden = !r.at_root() && hidden_host_name(r.path.view());
  attributes = hostfs::facts_of(st, hidden).attributes;
  return 0;
}

std::uint16_t dos_probe_directory(std::string_view name) {
  if (name.empty() || name[0] == '\0' || dos_has_wildcard(name)) return dos_err_path_not_found;
  hostfs::resolved r;
  std::uint16_t status = hostfs::resolve(name, r);
  if (status == dos_err_invalid_drive) return status;
  struct stat st;
  if (status != 0 || sys.stat(r.c_path(), &st) != 0 || !S_ISDIR(st.st_mode)) return dos_err_path_not_found;
  return 0;
}

std::uint16_t dos_resolve_exec(std::string_view name, host_path_text& path) {
  path.clear();
  hostfs::resolved r;
  std::uint16_t status = hostfs::resolve(name, r);
  if (status != 0) return status;
  struct stat st;
  if (sys.stat(r.c_path(), &st) != 0) return dos_err_file_not_found;
  if (S_ISDIR(st.st_mode)) return dos_err_access_denied;
  path.assign(r.c_path());
  return 0;
}

}  // namespace morvik
