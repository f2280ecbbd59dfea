// Bounded working text.
//
// All working text of the program (names, expressions, argument texts,
// results, scanned fields, file names, pictures) lives in fixed buffers of
// `text_max` characters and a NUL (base/sizes.h): the longest value the host
// keeps in one variable, so that no host value is too long for it (32,767
// characters; 131 on DOS, whose command tail and environment hold no more).
// `bounded_text` makes overrunning such a buffer impossible: every write is
// checked against the capacity, and a write that does not fit stores what
// fits and raises the sticky `overflowed()` flag, so the caller can fail
// visibly instead of losing text silently.
//
// A text costs nothing until it is used: the working texts are statics
// whose initial state is all zeros, made by the compiler, not at start-up
// (the characters lie right behind a small header that is all zeros for the
// standard size), so a page of them that was never written is never
// touched; and no operation clears or copies beyond its length. A text on
// the stack is cleared whole when it is made: keep texts static.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/sizes.h"

namespace morvik {

// The non-template part: a view of some bounded storage. Functions that
// accept "any bounded text" (the scanner, the number writers) take this.
class text_base {
 public:
  text_base(const text_base&) = delete;
  text_base& operator=(const text_base&) = delete;

  const char* c_str() const { return p(); }
  char* data() { return p(); }
  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  std::size_t capacity() const { return cap(); }
  std::size_t room() const { return cap() - len_; }
  bool overflowed() const { return over_ != 0; }
  std::string_view view() const { return {p(), len_}; }
  operator std::string_view() const { return view(); }
  char operator[](std::size_t i) const { return p()[i]; }

  void clear() {
    len_ = 0;
    over_ = 0;
    terminate();
  }
  // Replaces the content. False (and overflowed) when it had to be cut.
  // `s` may lie inside this very buffer (the copy runs forward).
  bool assign(std::string_view s) {
    touch();
    std::size_t n = s.size();
    bool fits = n <= cap();
    if (!fits) n = cap();
    char* d = p();
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
    len_ = static_cast<std::uint32_t>(n);
    over_ = fits ? 0 : 1;
    terminate();
    return fits;
  }
  bool append(std::string_view s) {
    std::size_t n = s.size();
    bool fits = n <= room();
    if (!fits) n = room();
    char* d = p() + len_;
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];  // may overlap forward
    len_ += static_cast<std::uint32_t>(n);
    if (!fits) over_ = 1;
    terminate();
    return fits;
  }
  bool push_back(char c) {
    if (len_ >= cap()) {
      over_ = 1;
      return false;
    }
    p()[len_++] = c;
    terminate();
    return true;
  }
  // Cuts the text to n characters (no effect when it is shorter).
  void truncate(std::size_t n) {
    if (n < len_) {
      len_ = static_cast<std::uint32_t>(n);
      terminate();
    }
  }
  // After editing through data(): the text now ends at the first NUL.
  void resync() {
    const char* d = p();
    std::size_t n = 0;
    while (n < cap() && d[n] != '\0') ++n;
    len_ = static_cast<std::uint32_t>(n);
    terminate();
  }
  // Marks the text as too long for its buffer (for writers that detect it
  // themselves, such as the line reader).
  void mark_overflow() { over_ = 1; }

 protected:
  // `capacity` characters follow the header.
  constexpr explicit text_base(std::size_t capacity)
      : gap_(static_cast<std::int32_t>(static_cast<std::int64_t>(capacity) - static_cast<std::int64_t>(text_max))) {}
  ~text_base() = default;

 private:
  // The characters lie right behind the header, in the derived object (see
  // bounded_text); the address is taken as a number, as the object's bounds
  // are the derived object's and not this header's.
  char* p() const { return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(this) + sizeof(text_base)); }
  std::size_t cap() const { return static_cast<std::size_t>(static_cast<std::int64_t>(text_max) + gap_); }
  void terminate() { p()[len_] = '\0'; }
  // A write before the first read: a page of a static text that was never
  // used then costs one fault, not a read fault and then a write fault.
  void touch() {
    over_ = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }

  // Four-byte fields, so that the header has no tail padding that a
  // derived class could fill.
  std::uint32_t len_ = 0;
  std::int32_t gap_;  // capacity - text_max: zero for the standard size
  std::uint32_t over_ = 0;
};
static_assert(sizeof(text_base) == 12, "the characters follow a header of three words");

// For a large buffer made on first use (a function's static): constructing
// it writes the header and the first character only.
struct uncleared_t {};
inline constexpr uncleared_t uncleared{};

template <std::size_t N>
class bounded_text : public text_base {
 public:
  constexpr bounded_text() : text_base(N), store_{} {}
  explicit bounded_text(uncleared_t) : text_base(N) { store_[0] = '\0'; }
  explicit bounded_text(std::string_view s) : text_base(N), store_{} { assign(s); }
  bounded_text(const bounded_text& o) : text_base(N), store_{} { assign(o.view()); }
  bounded_text& operator=(const bounded_text& o) {
    if (this != &o) assign(o.view());
    return *this;
  }
  // Where the characters lie, for the test of the layout.
  const char* storage() const { return store_; }

 private:
  char store_[N + 1];
};

// The standard working buffer: text_max characters and a NUL.
using text = bounded_text<text_max>;

// Declares a static standard text. On DOS these lie together (image.ld) and
// the start clears only the first words of each, its header and first
// character, which is all an empty text reads (no operation reads past the
// length), instead of the whole store; elsewhere it is an ordinary static.
#if defined(MORVIK_HOST_DOS)
#define MORVIK_TEXT(name) __attribute__((section(".bss.texts"))) ::morvik::text name
static_assert(sizeof(text) == 144, "the start empties the texts 144 bytes apart (switch.asm)");
#else
#define MORVIK_TEXT(name) ::morvik::text name
#endif

// The one decimal writer. The number of digits of `v` (1 to 20), and the
// digits themselves written to `out`, exactly that many, no NUL.
constexpr std::size_t decimal_digits(std::uint64_t v) {
  std::size_t n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}
inline std::size_t write_decimal(char* out, std::uint64_t v) {
  const std::size_t n = decimal_digits(v);
  for (std::size_t i = n; i > 0; --i, v /= 10) out[i - 1] = static_cast<char>('0' + v % 10);
  return n;
}

// Number writers, as "%u", "%lu" and "%d" write them, optionally right-aligned
// in `width` places filled with `pad` ('0' or ' '). They append to `out`.
bool append_unsigned(text_base& out, std::uint64_t v, int width = 0, char pad = ' ');
bool append_signed(text_base& out, std::int64_t v, int width = 0, char pad = ' ');

// The one decimal reader, for numbers the host hands over (settings,
// descriptors): the run of digits at the start of `s`. Returns its length (0:
// no digit) and its value in `v`, or `limit + 1` for any value above `limit`
// (`limit` below 2^64 - 1), however many digits follow.
std::size_t read_decimal(std::string_view s, std::uint64_t limit, std::uint64_t& v);

// ASCII-only character classes and case: bytes from 128 up are ordinary.
constexpr bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
// White space as the C library's isspace sees it in the "C" locale.
constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr char to_upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// atoi as the program reads it (blanks and tabs skipped, optional sign,
// digits; no digit gives 0), reduced to a signed 16-bit number with wrap-around:
// "65535" gives -1, "70000" gives 4464.
std::int32_t atoi_wrap16(std::string_view s);

}  // namespace morvik
