#include "core/scan.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace morvik {

namespace {

// The text whose data commas are marked, and its marks.
const char* data_first = nullptr;
std::size_t data_size = 0;
const unsigned char* data_marks = nullptr;

}  // namespace

void scan_mark_data(const char* first, std::size_t n, const unsigned char* marks) {
  data_first = marks != nullptr ? first : nullptr;
  data_size = marks != nullptr ? n : 0;
  data_marks = marks;
}

// Compared as numbers: `at` may lie in any buffer, not only the marked one.
bool is_separator(const char* at) {
  if (*at != ',') return false;
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(at);
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(data_first);
  return data_marks == nullptr || a < first || a - first >= data_size || data_marks[a - first] == 0;
}

}  // namespace morvik

namespace morvik::scan_detail {

void pattern_error(const char*) {}

namespace {

bool in_set(const scan_op& op, unsigned char c) { return (op.set[c >> 6] >> (c & 63)) & 1u; }

// Reads an optional sign and decimal digits, wrapping modulo 2^bits.
// Returns false (and consumes nothing) when there is no digit.
bool read_integer(std::string_view in, std::size_t& pos, unsigned bits, std::uint32_t& out) {
  std::size_t i = pos;
  bool neg = false;
  if (i < in.size() && (in[i] == '+' || in[i] == '-')) neg = in[i++] == '-';
  if (i >= in.size() || !is_ascii_digit(in[i])) return false;
  std::uint64_t v = 0;
  const std::uint64_t mask = bits == 32 ? 0xFFFFFFFFull : ((1ull << bits) - 1);
  while (i < in.size() && is_ascii_digit(in[i])) v = (v * 10 + static_cast<unsigned>(in[i++] - '0')) & mask;
  if (neg) v = (0 - v) & mask;
  out = static_cast<std::uint32_t>(v);
  pos = i;
  return true;
}

enum class float_read { none, stored, out_of_range };

// Reads [sign] digits [. digits] [(e|E) [sign] digits], at least one digit in
// the mantissa; an exponent without digits is not part of the number.
float_read read_float(std::string_view in, std::size_t& pos, float& out) {
  std::size_t i = pos;
  std::size_t start = i;
  bool neg = false;
  if (i < in.size() && (in[i] == '+' || in[i] == '-')) {
    neg = in[i] == '-';
    ++i;
  }
  std::size_t mant = i;
  std::size_t digits = 0;
  while (i < in.size() && is_ascii_digit(in[i])) ++i, ++digits;
  if (i < in.size() && in[i] == '.') {
    ++i;
    while (i < in.size() && is_ascii_digit(in[i])) ++i, ++digits;
  }
  if (digits == 0) return float_read::none;
  bool exp_negative = false;
  if (i < in.size() && (in[i] == 'e' || in[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < in.size() && (in[j] == '+' || in[j] == '-')) exp_negative = in[j++] == '-';
    if (j < in.size() && is_ascii_digit(in[j])) {
      while (j < in.size() && is_ascii_digit(in[j])) ++j;
      i = j;
    } else {
      exp_negative = false;
    }
  }
  (void)start;
  const char* first = in.data() + mant;
  const char* last = in.data() + i;
  float f = 0;
  auto r = std::from_chars(first, last, f, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Either beyond the float range or below its smallest value. A tiny
    // value becomes what the float format can hold (down to zero); a huge
    // one cannot be an operand.
    double d = 0;
    auto rd = std::from_chars(first, last, d, std::chars_format::general);
    if (rd.ec == std::errc{}) {
      if (std::fabs(d) > 1.0) return float_read::out_of_range;
      f = static_cast<float>(d);
    } else {
      if (!exp_negative) return float_read::out_of_range;
      f = 0.0f;
    }
  } else if (r.ec != std::errc{}) {
    return float_read::none;
  }
  out = neg ? -f : f;
  pos = i;
  return float_read::stored;
}

}  // namespace

scan_result run(const scan_program& prog, std::string_view in, void* const* targets) {
  scan_result res;
  std::size_t pos = 0;
  int conv = 0;
  auto ended = [&]() {
    if (res.count == 0) res.count = -1;
    return res;
  };
  // Numeric conversions and a blank in the pattern skip blanks and tabs
  // only; "%s" skips, and stops at, all white space (a line's own LF too).
  auto skip_blanks = [&]() {
    while (pos < in.size() && is_blank(in[pos])) ++pos;
  };
  auto skip_space = [&]() {
    while (pos < in.size() && is_space(in[pos])) ++pos;
  };
  for (int k = 0; k < prog.op_count; ++k) {
    const scan_op& op = prog.ops[k];
    switch (op.kind) {
      case scan_kind::space: skip_blanks(); continue;
      case scan_kind::literal:
        if (pos >= in.size()) return ended();
        if (in[pos] != op.ch || (op.ch == ',' && !is_separator(&in[pos]))) return res;
        ++pos;
        continue;
      default: break;
    }
    void* target = targets[conv];
    const int index = conv++;
    bool stored = false;
    switch (op.kind) {
      case scan_kind::d:
      case scan_kind::u:
      case scan_kind::lu: {
        skip_blanks();
        if (pos >= in.size()) return ended();
        std::uint32_t v = 0;
        if (read_integer(in, pos, op.kind == scan_kind::lu ? 32 : 16, v)) {
          if (op.kind == scan_kind::d)
            *static_cast<std::int16_t*>(target) = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
          else if (op.kind == scan_kind::u) *static_cast<std::uint16_t*>(target) = static_cast<std::uint16_t>(v);
          else *static_cast<std::uint32_t*>(target) = v;
          stored = true;
        }
        break;
      }
      case scan_kind::f: {
        skip_blanks();
        if (pos >= in.size()) return ended();
        float f = 0;
        float_read r = read_float(in, pos, f);
        if (r == float_read::stored) {
          *static_cast<float*>(target) = f;
          stored = true;
        } else if (r == float_read::out_of_range) {
          return res;  // the number cannot be an operand: nothing further is read
        }
        break;
      }
      case scan_kind::c:
        if (pos >= in.size()) return ended();
        *static_cast<char*>(target) = in[pos++];
        stored = true;
        break;
      case scan_kind::s: {
        skip_space();
        if (pos >= in.size()) return ended();
        std::size_t start = pos;
        while (pos < in.size() && !is_space(in[pos])) ++pos;
        static_cast<text_base*>(target)->assign(in.substr(start, pos - start));
        stored = true;
        break;
      }
      case scan_kind::set: {
        if (pos >= in.size()) return ended();
        std::size_t start = pos;
        std::size_t limit = op.width != 0 ? op.width : in.size();
        while (pos < in.size() && pos - start < limit &&
               (in_set(op, static_cast<unsigned char>(in[pos])) || (in[pos] == ',' && !is_separator(&in[pos]))))
          ++pos;
        static_cast<text_base*>(target)->assign(in.substr(start, pos - start));
        stored = pos > start;
        break;
      }
      default: break;
    }
    if (stored) {
      ++res.count;
      res.stored |= 1u << index;
    }
  }
  return res;
}

}  // namespace morvik::scan_detail
