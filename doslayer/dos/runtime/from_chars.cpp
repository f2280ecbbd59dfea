// from_chars for float and double, correctly rounded (fast_float), with the
// range errors of the library of the other editions: a text that reads as a
// number too large for the type, or as a nonzero one too small for it, gives
// result_out_of_range and leaves the value as it was. The DOS image takes
// these as std::from_chars; the Linux build tests them against it.
#include "doslayer/dos/runtime/from_chars.h"

#include <system_error>

#include <fast_float/fast_float.h>

namespace morvik::dos {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the digits of the text read (before any exponent) hold one that
// is not zero.
bool nonzero_digits(const char* first, const char* last) {
  for (const char* p = first; p != last && *p != 'e' && *p != 'E'; ++p) {
    if (is_digit(*p) && *p != '0') return true;
  }
  return false;
}

template <typename T>
std::from_chars_result read(const char* first, const char* last, T& value, std::chars_format fmt) {
  if (fmt == std::chars_format::hex) return {first, std::errc::invalid_argument};
  T v{};
  fast_float::chars_format ff = fmt == std::chars_format::fixed        ? fast_float::chars_format::fixed
                                : fmt == std::chars_format::scientific ? fast_float::chars_format::scientific
                                                                       : fast_float::chars_format::general;
  fast_float::from_chars_result r = fast_float::from_chars(first, last, v, ff);
  if (r.ec != std::errc{}) return {r.ptr, r.ec};
  const char* digits = first != last && (*first == '-' || *first == '+') ? first + 1 : first;
  bool named = digits != last && !is_digit(*digits) && *digits != '.';  // inf, infinity, nan
  if (!named && (v == static_cast<T>(__builtin_inf()) || v == -static_cast<T>(__builtin_inf()) ||
                 (v == 0 && nonzero_digits(digits, r.ptr)))) {
    return {r.ptr, std::errc::result_out_of_range};
  }
  value = v;
  return {r.ptr, std::errc{}};
}

}  // namespace

std::from_chars_result read_double(const char* first, const char* last, double& value, std::chars_format fmt) {
  return read(first, last, value, fmt);
}

std::from_chars_result read_float(const char* first, const char* last, float& value, std::chars_format fmt) {
  return read(first, last, value, fmt);
}

}  // namespace morvik::dos

#ifdef MORVIK_HOST_DOS
namespace std {

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format fmt) noexcept {
  return morvik::dos::read_double(first, last, value, fmt);
}

from_chars_result from_chars(const char* first, const char* last, float& value, chars_format fmt) noexcept {
  return morvik::dos::read_float(first, last, value, fmt);
}

}  // namespace std
#endif
