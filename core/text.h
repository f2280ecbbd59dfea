// Bounded working text.
//
// All working text of the program (names, expressions, argument texts,
// results, script lines) lives in fixed buffers of 131 characters and a NUL.
// `bounded_text` makes overrunning such a buffer impossible: every write is
// checked against the capacity, and a write that does not fit stores what
// fits and raises the sticky `overflowed()` flag, so the caller can fail
// visibly instead of losing text silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvik {

inline constexpr std::size_t text_max = 131;  // characters, NUL not counted

// The non-template part: a view of some bounded storage. Functions that
// accept "any bounded text" (the scanner, the number writers) take this.
class text_base {
 public:
  text_base(const text_base&) = delete;
  text_base& operator=(const text_base&) = delete;

  const char* c_str() const { return p_; }
  char* data() { return p_; }
  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  std::size_t capacity() const { return cap_; }
  std::size_t room() const { return cap_ - len_; }
  bool overflowed() const { return over_; }
  std::string_view view() const { return {p_, len_}; }
  operator std::string_view() const { return view(); }
  char operator[](std::size_t i) const { return p_[i]; }

  void clear() {
    len_ = 0;
    over_ = false;
    p_[0] = '\0';
  }
  // Replaces the content. False (and overflowed) when it had to be cut.
  // `s` may lie inside this very buffer (the copy runs forward).
  bool assign(std::string_view s) {
    std::size_t n = s.size();
    bool fits = n <= cap_;
    if (!fits) n = cap_;
    for (std::size_t i = 0; i < n; ++i) p_[i] = s[i];
    len_ = static_cast<std::uint32_t>(n);
    p_[len_] = '\0';
    over_ = !fits;
    return fits;
  }
  bool append(std::string_view s) {
    std::size_t n = s.size();
    bool fits = n <= room();
    if (!fits) n = room();
    for (std::size_t i = 0; i < n; ++i) p_[len_ + i] = s[i];  // may overlap forward
    len_ += static_cast<std::uint32_t>(n);
    p_[len_] = '\0';
    if (!fits) over_ = true;
    return fits;
  }
  bool push_back(char c) {
    if (len_ >= cap_) {
      over_ = true;
      return false;
    }
    p_[len_++] = c;
    p_[len_] = '\0';
    return true;
  }
  // Cuts the text to n characters (no effect when it is shorter).
  void truncate(std::size_t n) {
    if (n < len_) {
      len_ = static_cast<std::uint32_t>(n);
      p_[len_] = '\0';
    }
  }
  // After editing through data(): the text now ends at the first NUL.
  void resync() {
    std::size_t n = 0;
    while (n < cap_ && p_[n] != '\0') ++n;
    len_ = static_cast<std::uint32_t>(n);
    p_[len_] = '\0';
  }
  // Marks the text as too long for its buffer (for writers that detect it
  // themselves, such as the line reader).
  void mark_overflow() { over_ = true; }

 protected:
  text_base(char* p, std::size_t cap) : p_(p), cap_(static_cast<std::uint32_t>(cap)) { p_[0] = '\0'; }
  ~text_base() = default;

 private:
  char* p_;
  std::uint32_t cap_;
  std::uint32_t len_ = 0;
  bool over_ = false;
};

template <std::size_t N>
class bounded_text : public text_base {
 public:
  bounded_text() : text_base(store_, N) {}
  explicit bounded_text(std::string_view s) : text_base(store_, N) { assign(s); }
  bounded_text(const bounded_text& o) : text_base(store_, N) { assign(o.view()); }
  bounded_text& operator=(const bounded_text& o) {
    if (this != &o) assign(o.view());
    return *this;
  }

 private:
  char store_[N + 1];
};

// The standard working buffer: 131 characters and a NUL.
using text = bounded_text<text_max>;

// Number writers, as "%u", "%lu" and "%d" write them, optionally right-aligned
// in `width` places filled with `pad` ('0' or ' '). They append to `out`.
bool append_unsigned(text_base& out, std::uint64_t v, int width = 0, char pad = ' ');
bool append_signed(text_base& out, std::int64_t v, int width = 0, char pad = ' ');

// ASCII-only character classes and case: bytes from 128 up are ordinary.
constexpr bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
// White space as the C library's isspace sees it in the "C" locale.
constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr char to_upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// atoi as the C library reads it (white space skipped, optional sign, digits;
// no digit gives 0), reduced to a signed 16-bit number with wrap-around:
// "65535" gives -1, "70000" gives 4464.
std::int32_t atoi_wrap16(std::string_view s);

}  // namespace morvik
