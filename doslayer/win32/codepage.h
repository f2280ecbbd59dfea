// The edge between the program's texts and Win32's UTF-16. Texts are bytes
// in the console's input code page, as a DOS program sees them; every name,
// value and line that crosses into or out of Win32 goes through these two
// conversions and nowhere else.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

namespace morvik::win32 {

// The halves of a character beyond U+FFFF in UTF-16: a first (high) and a
// second (low) surrogate.
constexpr bool is_high_surrogate(wchar_t u) { return u >= 0xD800 && u < 0xDC00; }
constexpr bool is_low_surrogate(wchar_t u) { return u >= 0xDC00 && u < 0xE000; }
constexpr bool is_surrogate(wchar_t u) { return u >= 0xD800 && u < 0xE000; }

// Room for the longest UTF-16 text Win32 hands over or takes (an environment
// value, a command line, a \\?\ path), the NUL not counted.
inline constexpr std::size_t wide_max = 32767;

// The code page of the program's texts: the console's input code page, the
// OEM code page when there is no console (GetConsoleCP answers 0). Chosen
// once, at the first conversion.
unsigned code_page();
// For tests: the code page to use from now on (0: the console's again).
void use_code_page(unsigned cp);

// Appends the UTF-16 text `w` (`n` units) to `out` in the code page; a
// character the code page cannot show becomes '?'. False when `out` has no
// room for all of it (what fitted is kept and `out` is marked overflowed).
bool append_bytes(const wchar_t* w, std::size_t n, text_base& out);

// The same into `out` (room for `room` bytes and a NUL, which is written):
// the number of bytes, or `room + 1` when they do not fit.
std::size_t to_bytes(const wchar_t* w, std::size_t n, char* out, std::size_t room);

// The bytes `s` in UTF-16 into `out` (room for `room` units and a NUL, which
// is written). The number of units, or `room + 1` when they do not fit.
std::size_t to_wide(std::string_view s, wchar_t* out, std::size_t room);

// The host path `path` in UTF-16 for Win32's file functions, into `out`
// (room for `room` units and a NUL). A path as long as MAX_PATH - 12 (the
// limit of a directory) or longer is made full and takes the \\?\ form,
// which has no such limit. False when it does not fit.
bool to_wide_path(std::string_view path, wchar_t* out, std::size_t room);

}  // namespace morvik::win32
