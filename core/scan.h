// The argument scanner.
//
// Handlers take their argument text apart with fixed patterns in the style of
// the C library's formatted scan ("%[^,],%[^]", "%d,%d,%[^]", ...), but with
// the program's own rules, which differ from any C library's:
//
//  * "%d" and "%u" store 16 bits and "%lu" 32 bits; digits beyond the range
//    wrap around. "%f" stores a 32-bit float (an operand beyond the float
//    range is not stored).
//  * Numeric conversions and a blank in the pattern skip blanks and tabs
//    (not the other white space: a vertical tab or a form feed is no blank);
//    "%s" skips all white space and ends at the next; "%c" and scan sets
//    skip nothing.
//  * "%[^]" excludes no character: it takes all the rest of the text.
//  * A conversion that reads no character does not count: a text target is
//    set empty, a numeric target keeps its value, and the scan goes on with
//    the rest of the pattern (",abc" against "%[^,],%[^]" stores "" and
//    "abc" and counts 1).
//  * A literal that does not match ends the scan; so does the end of the text.
//  * The result is the number of conversions that stored something, or -1
//    when the text ended before any conversion stored anything.
//
// The pattern is a template argument, parsed at compile time, and every
// target's type is checked against its conversion:
//
//     std::int16_t n = 1;
//     text rest;
//     if (scan<"%d,%[^]">(args, n, rest) != 2) return fail_invalid(...);
//
// Text targets are any bounded_text; a field longer than its target is cut
// and the target's overflowed() flag is raised (the field still counts).
// A text target may be the very buffer being scanned, provided it receives
// text from behind its own start (the copy runs forward).
//
// A comma can be data rather than a separator: in the literal mode the
// evaluator names the commas of an argument text that came from results
// (scan_mark_data). Such a comma meets no comma of a pattern and belongs to
// any scan set; handlers that split their text themselves ask is_separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/text.h"

namespace morvik {

enum class scan_kind : std::uint8_t { literal, space, d, u, lu, f, s, c, set };

struct scan_op {
  scan_kind kind = scan_kind::literal;
  char ch = 0;                // the literal character
  std::uint8_t width = 0;     // maximum field width for sets (0: none)
  std::uint64_t set[4] = {};  // the bytes a set accepts, one bit each
};

struct scan_program {
  scan_op ops[16] = {};
  int op_count = 0;
  scan_kind conv[8] = {};  // the kind of each conversion, in order
  int conv_count = 0;
};

struct scan_result {
  int count = 0;             // conversions stored, or -1 (see above)
  std::uint32_t stored = 0;  // bit i: conversion i stored something
  operator int() const { return count; }
  bool has(int i) const { return (stored >> i) & 1u; }
};

template <std::size_t N>
struct scan_pattern {
  char s[N] = {};
  constexpr scan_pattern(const char (&p)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = p[i];
  }
};

namespace scan_detail {

// Not constexpr: reaching it while a pattern is parsed at compile time stops
// the build with the message as part of the diagnostic.
void pattern_error(const char* why);

constexpr void set_bit(std::uint64_t* set, unsigned char c) { set[c >> 6] |= std::uint64_t{1} << (c & 63); }

template <std::size_t N>
consteval scan_program parse(const scan_pattern<N>& pat) {
  scan_program prog;
  const char* p = pat.s;
  auto add = [&](scan_op op) {
    if (prog.op_count >= 16) pattern_error("scan pattern too long");
    prog.ops[prog.op_count++] = op;
    if (op.kind != scan_kind::literal && op.kind != scan_kind::space) {
      if (prog.conv_count >= 8) pattern_error("too many conversions");
      prog.conv[prog.conv_count++] = op.kind;
    }
  };
  while (*p != '\0') {
    scan_op op;
    if (*p == ' ' || *p == '\t') {
      op.kind = scan_kind::space;
      while (*p == ' ' || *p == '\t') ++p;
      add(op);
      continue;
    }
    if (*p != '%') {
      op.kind = scan_kind::literal;
      op.ch = *p++;
      add(op);
      continue;
    }
    ++p;
    unsigned width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + static_cast<unsigned>(*p++ - '0');
    if (width > 255) pattern_error("field width too large");
    op.width = static_cast<std::uint8_t>(width);
    switch (*p) {
      case 'd':
        op.kind = scan_kind::d;
        ++p;
        break;
      case 'u':
        op.kind = scan_kind::u;
        ++p;
        break;
      case 'f':
        op.kind = scan_kind::f;
        ++p;
        break;
      case 's':
        op.kind = scan_kind::s;
        ++p;
        break;
      case 'c':
        op.kind = scan_kind::c;
        ++p;
        break;
      case 'l':
        if (p[1] != 'u') pattern_error("only %lu is supported");
        op.kind = scan_kind::lu;
        p += 2;
        break;
      case '[': {
        op.kind = scan_kind::set;
        ++p;
        bool negate = false;
        if (*p == '^') {
          negate = true;
          ++p;
        }
        // "%[^]" is complete at once: a caret directly followed by ']'
        // excludes nothing. Otherwise the bracket closes at the next ']'.
        std::uint64_t bits[4] = {};
        while (*p != ']') {
          if (*p == '\0') pattern_error("unterminated scan set");
          set_bit(bits, static_cast<unsigned char>(*p++));
        }
        ++p;
        for (int i = 0; i < 4; ++i) op.set[i] = negate ? ~bits[i] : bits[i];
        break;
      }
      default: pattern_error("unknown conversion");
    }
    if (op.width != 0 && op.kind != scan_kind::set) pattern_error("widths are supported for scan sets only");
    add(op);
  }
  return prog;
}

template <scan_kind K, typename T>
constexpr bool target_fits() {
  if constexpr (K == scan_kind::d) return std::is_same_v<T, std::int16_t>;
  else if constexpr (K == scan_kind::u) return std::is_same_v<T, std::uint16_t>;
  else if constexpr (K == scan_kind::lu) return std::is_same_v<T, std::uint32_t>;
  else if constexpr (K == scan_kind::f) return std::is_same_v<T, float>;
  else if constexpr (K == scan_kind::c) return std::is_same_v<T, char>;
  else return std::is_base_of_v<text_base, T>;
}

template <scan_kind K, typename T>
constexpr void check_target() {
  static_assert(target_fits<K, T>(),
                "scan target does not fit its conversion: %d takes std::int16_t, %u std::uint16_t, "
                "%lu std::uint32_t, %f float, %c char, %s and %[...] a bounded_text");
}

template <typename T>
void* target_ptr(T& t) {
  if constexpr (std::is_base_of_v<text_base, T>) return static_cast<text_base*>(&t);
  else return &t;
}

template <scan_pattern P>
inline constexpr scan_program program = parse(P);

scan_result run(const scan_program& prog, std::string_view in, void* const* targets);

}  // namespace scan_detail

// The commas among the `n` characters at `first` that are data: marks[i]
// nonzero for first[i]. Views of that text (and nothing else) see them; the
// marks hold until the next call (nullptr: no commas are data).
void scan_mark_data(const char* first, std::size_t n, const unsigned char* marks);

// Whether the character at `at` is a comma that separates arguments.
bool is_separator(const char* at);

template <scan_pattern P, typename... T>
scan_result scan(std::string_view in, T&... targets) {
  constexpr const scan_program& prog = scan_detail::program<P>;
  static_assert(prog.conv_count == static_cast<int>(sizeof...(T)),
                "the number of scan targets differs from the number of conversions");
  [&]<std::size_t... I>(std::index_sequence<I...>) { (scan_detail::check_target<prog.conv[I], T>(), ...); }
  (std::index_sequence_for<T...>{});
  if constexpr (sizeof...(T) == 0) {
    return scan_detail::run(prog, in, nullptr);
  } else {
    void* ptrs[] = {scan_detail::target_ptr(targets)...};
    return scan_detail::run(prog, in, ptrs);
  }
}

}  // namespace morvik
