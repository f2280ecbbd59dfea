// Inside the DOS host only: what its file services read out of DOS's
// records, with no DOS call involved (so the Linux build tests it too): the
// entry a find-first or find-next leaves in the DTA, the date and time words
// of an entry, the volume label as a search finds it, the disk space of
// INT 21h 36h, and a host path in the form DOS's calls take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "doslayer/dosname.h"

namespace morvik::dos {

// The DTA of a search: 21 bytes of DOS's own, then the entry found.
inline constexpr std::size_t dta_size = 43;

struct found_file {
  std::uint8_t attributes;
  std::uint16_t time, date;  // the packed words of the last write
  std::uint32_t size;
  char name[13];  // NUL-terminated, as DOS wrote it
  std::uint8_t name_len;
  std::string_view view() const { return {name, name_len}; }
};

inline std::uint16_t word_at(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The entry at 15h: attribute byte, time, date, size, and the name at 1Eh
// (at most 12 characters; a name without its NUL within the 13 bytes is cut
// there).
inline found_file found_in_dta(const std::uint8_t* dta) {
  found_file f{};
  f.attributes = dta[0x15];
  f.time = word_at(dta + 0x16);
  f.date = word_at(dta + 0x18);
  f.size = word_at(dta + 0x1A) | (std::uint32_t{word_at(dta + 0x1C)} << 16);
  std::uint8_t n = 0;
  while (n < 12 && dta[0x1E + n] != 0) {
    f.name[n] = static_cast<char>(dta[0x1E + n]);
    ++n;
  }
  f.name[n] = '\0';
  f.name_len = n;
  return f;
}

// The packed date and time of an entry as a date and time. Words no clock
// could have written (month 0, hour 24, ...) give 1980-01-01 00:00:00, the
// date DOS gives an entry that has none.
inline dos_datetime datetime_of(std::uint16_t date, std::uint16_t time) {
  dos_datetime t;
  const int month = (date >> 5) & 0x0F, day = date & 0x1F;
  const int hour = time >> 11, minute = (time >> 5) & 0x3F, second = (time & 0x1F) * 2;
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return t;
  t.year = static_cast<std::uint16_t>(1980 + (date >> 9));
  t.month = static_cast<std::uint8_t>(month);
  t.day = static_cast<std::uint8_t>(day);
  t.hour = static_cast<std::uint8_t>(hour);
  t.minute = static_cast<std::uint8_t>(minute);
  t.second = static_cast<std::uint8_t>(second);
  return t;
}

// A volume label as a search finds it: an 8.3 name whose dot stands where
// the label's ninth character begins ("HELLO WO.RLD" is "HELLO WORLD").
inline void label_of_found(std::string_view found, text_base& label) {
  label.clear();
  const std::size_t dot = found.find('.');
  if (dot == std::string_view::npos) {
    label.assign(found);
    return;
  }
  label.assign(found.substr(0, dot));
  while (label.size() < 8) label.push_back(' ');
  label.append(found.substr(dot + 1));
}

// Disk space from what INT 21h 36h leaves: sectors per cluster (AX, FFFFh
// for a drive that is not there), free clusters (BX), bytes per sector (CX)
// and clusters (DX). False for a drive that is not there.
inline bool disk_bytes(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx, std::uint64_t& total,
                       std::uint64_t& available) {
  if (ax == 0xFFFF) return false;
  const std::uint64_t cluster = std::uint64_t{ax} * cx;
  total = cluster * dx;
  available = cluster * bx;
  return true;
}

// A host path as DOS's calls take it, NUL-terminated in `out` (`cap` bytes):
// a drive's root "X:" becomes "X:\" (alone, "X:" is the drive's current
// directory). False when it does not fit.
inline bool call_path(std::string_view path, char* out, std::size_t cap) {
  const bool root = path.size() == 2 && path[1] == ':';
  const std::size_t n = path.size() + (root ? 1 : 0);
  if (n + 1 > cap) return false;
  for (std::size_t i = 0; i < path.size(); ++i) out[i] = path[i];
  if (root) out[2] = '\\';
  out[n] = '\0';
  return true;
}

// Whether a name is put after directory `dir` of a search path as it stands
// ("C:\BIN\", "C:"), or after a '\' ("C:\BIN").
inline bool ends_in_separator(std::string_view dir) {
  return !dir.empty() && (dir.back() == '\\' || dir.back() == '/' || dir.back() == ':');
}

}  // namespace morvik::dos
