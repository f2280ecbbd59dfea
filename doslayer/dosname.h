// DOS names, search patterns, dates and volume labels: the rules DOS applies
// to them, with no host involved (the POSIX layer and a future second host
// share these).
//
//  * An 8.3 name is 1 to 8 characters, optionally a '.' and 1 to 3 more, each
//    one DOS allows in a name; DOS reports it in upper case.
//  * A host name that is no 8.3 name gets a short alias: the name part of its
//    basis, cut so that "~N" fits in 8 places, then the extension.
//  * A search pattern is checked before any directory is read (status 3, 206
//    or 208, see dos_pattern_check) and then matched as DOS matches: both the
//    pattern and the name are laid out in the 11 places of a directory entry,
//    '*' filling its part with '?', and '?' matches any one place.
//  * Dates and times are the DOS packed forms (1980 to 2107, even seconds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvik {

inline constexpr std::size_t dos_name_max = 12;  // "NAMENAME.EXT"

// The DOS attribute byte.
inline constexpr std::uint8_t dos_attr_readonly = 0x01;
inline constexpr std::uint8_t dos_attr_hidden = 0x02;
inline constexpr std::uint8_t dos_attr_system = 0x04;
inline constexpr std::uint8_t dos_attr_volume = 0x08;
inline constexpr std::uint8_t dos_attr_directory = 0x10;
inline constexpr std::uint8_t dos_attr_archive = 0x20;

// DOS error codes the layer hands out.
inline constexpr std::uint16_t dos_err_file_not_found = 2;
inline constexpr std::uint16_t dos_err_path_not_found = 3;
inline constexpr std::uint16_t dos_err_too_many_open = 4;
inline constexpr std::uint16_t dos_err_access_denied = 5;
inline constexpr std::uint16_t dos_err_invalid_handle = 6;
inline constexpr std::uint16_t dos_err_invalid_drive = 15;
inline constexpr std::uint16_t dos_err_no_more_files = 18;
inline constexpr std::uint16_t dos_err_seek = 25;
inline constexpr std::uint16_t dos_err_write_fault = 29;
inline constexpr std::uint16_t dos_err_read_fault = 30;
inline constexpr std::uint16_t dos_err_invalid_parameter = 87;
inline constexpr std::uint16_t dos_err_buffer_overflow = 111;
inline constexpr std::uint16_t dos_err_invalid_level = 124;
inline constexpr std::uint16_t dos_err_no_volume_label = 125;
inline constexpr std::uint16_t dos_err_filename_exced_range = 206;
inline constexpr std::uint16_t dos_err_meta_expansion_too_long = 208;

// A control character: 00h to 1Fh, and DEL (7Fh). No name the layer creates
// holds one.
bool dos_is_control(char c);

// A byte that may stand in an 8.3 name (lower-case letters included: DOS
// reads them as upper case). Blanks, control characters, bytes from 128 up
// and " * + , . / : ; < = > ? [ \ ] | are not.
bool dos_char_allowed(char c);

// The backslash and the slash both separate the components of a DOS path.
bool dos_is_separator(char c);

// Whether a name holds a wildcard ('*' or '?').
bool dos_has_wildcard(std::string_view name);

// Where the last component of a path begins: just after its last separator,
// or 0 when it has none (a drive prefix is not looked at).
std::size_t dos_last_part_start(std::string_view path);

// A DOS name cut before its last component: the directory keeps its closing
// separator ("..\", "C:\WORK\"), or is the drive alone ("C:") when there is
// no separator, or empty; the last component is what follows.
struct dos_name_split {
  std::string_view directory;
  std::string_view last;
};
dos_name_split dos_split_last(std::string_view name);

// Whether a host name is an 8.3 name in its own right.
bool dos_is_83(std::string_view name);

// A short name: at most 12 characters, no terminator needed (NUL-padded).
struct dos_short_name {
  char c[dos_name_max] = {};
  std::uint8_t len = 0;
  std::string_view view() const { return {c, len}; }
};

// The upper-case DOS form of an 8.3 name (dos_is_83 must hold).
dos_short_name dos_upper_83(std::string_view name);

// What a generated short name is made of: the host name without leading dots,
// split at its last '.', blanks and further dots dropped, forbidden
// characters made '_', upper case; 8 and 3 characters kept.
struct dos_alias_basis {
  char base[8];
  std::uint8_t base_len;
  char ext[3];
  std::uint8_t ext_len;
};
dos_alias_basis dos_make_alias_basis(std::string_view host_name);

// How many characters of the base stand before "~N".
std::size_t dos_alias_prefix_len(const dos_alias_basis& b, std::uint32_t n);
// The short name "PREFIX~N.EXT" (len 0 when N needs more than 7 digits).
dos_short_name dos_alias(const dos_alias_basis& b, std::uint32_t n);

// The pattern check of a directory search, done before any directory is
// read. Components end at '\', '/', a blank, ';' or the end; each has a name
// part of at most 8 characters and, after a '.', an extension of at most 3
// ('?' counts one, '*' fills its part and nothing may follow it there; a '.'
// right after a '.' starts the extension afresh, so "." and ".." pass). A
// ':' may only follow a letter as the second character of a component, not
// in an extension, and then ends that component. Returns 0, 3 (':' out of
// place), 206 (a part too long) or 208 (as 206 after a wildcard).
std::uint16_t dos_pattern_check(std::string_view pattern);

// The 11 places of a directory entry (name blank-padded to 8, extension to 3).
struct dos_fcb {
  char c[11];
};
// A pattern component ('*' fills with '?'; "." and ".." stand for themselves;
// a blank or ';' ends it).
dos_fcb dos_fcb_of_pattern(std::string_view component);
// An entry's DOS name ("." and ".." included).
dos_fcb dos_fcb_of_name(std::string_view dos_name);
bool dos_fcb_match(const dos_fcb& pattern, const dos_fcb& name);

// A date and time as DOS keeps it.
struct dos_datetime {
  std::uint16_t year = 1980;
  std::uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// From seconds since 1970-01-01 00:00:00 counted in local time: seconds
// rounded down to even; before 1980 gives 1980-01-01 00:00:00, after 2107
// gives 2107-12-31 23:59:58 (the range of the packed form).
dos_datetime dos_datetime_from_local(std::int64_t local_seconds);
std::uint16_t dos_pack_date(const dos_datetime& t);  // bits 15-9 year-1980, 8-5 month, 4-0 day
std::uint16_t dos_pack_time(const dos_datetime& t);  // bits 15-11 hours, 10-5 minutes, 4-0 seconds/2

// A volume label as DOS gives it back: upper case, cut to 11 characters,
// stored as an 8 + 3 entry (trailing blanks of both parts dropped) and then
// rebuilt: "HELLO WORLD" stays, "DATA   " becomes "DATA". Empty when nothing
// is left.
dos_short_name dos_label_form(std::string_view label);

}  // namespace morvik
