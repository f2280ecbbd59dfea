// from_chars for float and double as the DOS image has them (from_chars.cpp),
// under names of their own so that the Linux build can test them against the
// library's.
#pragma once

#include <charconv>

namespace morvik::dos {

std::from_chars_result read_double(const char* first, const char* last, double& value, std::chars_format fmt);
std::from_chars_result read_float(const char* first, const char* last, float& value, std::chars_format fmt);

}  // namespace morvik::dos
