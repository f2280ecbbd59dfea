/*
 * Applies the DOS naming rules as free functions that share no state and return their results by
 * value or as views into the caller's text. A host name that passes dos_is_83 can go through
 * dos_upper_83; for others a basis is made once, from which dos_alias builds a name for a given
 * number. A search pattern is checked by dos_pattern_check, laid out by dos_fcb_of_pattern and
 * compared place by place with an entry from dos_fcb_of_name. The layout step does not repeat the
 * check: it cuts overlong parts silently. Separate helpers convert local seconds to packed dates
 * and rebuild volume labels.
 */
#include "doslayer/dosname.h"

#include "base/text.h"

namespace morvik {

bool dos_is_control(char ch) {
  // Where char is signed, bytes from 80h up would be negative and count as control characters in
  // the test below 20h.
  auto c = static_cast<unsigned char>(ch);
  return c < 0x20 || c == 0x7F;
}

bool dos_char_allowed(char ch) {
  auto c = static_cast<unsigned char>(ch);
  if (dos_is_control(ch) || c == ' ' || c >= 0x80) return false;
  switch (c) {
    case '"':
    case '*':
    case '+':
    case ',':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '|': return false;
    default: return true;
  }
}

bool dos_is_separator(char c) { return c == '\\' || c == '/'; }

bool dos_has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::size_t dos_last_part_start(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (dos_is_separator(path[i - 1])) return i;
  return 0;
}

dos_name_split dos_split_last(std::string_view name) {
  std::size_t start = dos_last_part_start(name);
  // With no separator the cut falls after the drive: "C:D:X" gives "C:" and "D:X". In "\:X" start
  // is already 1, so the ':' stays in the last part.
  if (start == 0 && name.size() >= 2 && name[1] == ':') start = 2;
  return {name.substr(0, start), name.substr(start)};
}

bool dos_is_83(std::string_view name) {
  // Splitting at the first dot leaves any further dot in the extension, where dos_char_allowed
  // refuses it: "A.B.C" has the extension "B.C", short enough but not allowed.
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (char c : base)
    if (!dos_char_allowed(c)) return false;
  for (char c : ext)
    if (!dos_char_allowed(c)) return false;
  return true;
}

dos_short_name dos_upper_83(std::string_view name) {
  dos_short_name out;
  for (char c : name) {
    if (out.len == dos_name_max) break;
    out.c[out.len++] = to_upper_ascii(c);
  }
  return out;
}

dos_alias_basis dos_make_alias_basis(std::string_view host) {
  dos_alias_basis b{};
  std::size_t start = 0;
  while (start < host.size() && host[start] == '.') ++start;
  std::string_view rest = host.substr(start);
  // The last dot splits here, unlike in dos_is_83: "my file.tar.gz" gives "my file.tar" and "gz",
  // and put then makes "MYFILETA" and "GZ".
  std::size_t dot = rest.rfind('.');
  std::string_view base = rest.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  // Dropped characters take up no place, so the cap counts only what is stored. Replacement works
  // byte by byte: a two-byte UTF-8 character becomes two '_'.
  auto put = [](std::string_view from, char* to, std::uint8_t& len, std::size_t cap) {
    for (char c : from) {
      if (len == cap) break;
      if (c == ' ' || c == '.') continue;
      to[len++] = dos_char_allowed(c) ? to_upper_ascii(c) : '_';
    }
  };
  put(base, b.base, b.base_len, sizeof b.base);
  put(ext, b.ext, b.ext_len, sizeof b.ext);
  return b;
}

std::size_t dos_alias_prefix_len(const dos_alias_basis& b, std::uint32_t n) {
  std::size_t tail = 1 + decimal_digits(n);  // "~N"
  // Must come before the subtraction, which is unsigned and would wrap. For n = 12 the tail is 3
  // and the room 5, giving "LONGF~12"; seven digits leave no room for a prefix.
  if (tail > 8) return 0;
  std::size_t room = 8 - tail;
  return b.base_len < room ? b.base_len : room;
}

dos_short_name dos_alias(const dos_alias_basis& b, std::uint32_t n) {
  dos_short_name out;
  // This bound keeps the writes below inside out.c: prefix and tail fill at most 8 places, the dot
  // and extension 4 more, which is exactly dos_name_max.
  if (n == 0 || decimal_digits(n) > 7) return out;
  std::size_t p = dos_alias_prefix_len(b, n);
  for (std::size_t i = 0; i < p; ++i) out.c[out.len++] = b.base[i];
  out.c[out.len++] = '~';
  out.len = static_cast<std::uint8_t>(out.len + write_decimal(out.c + out.len, n));
  if (b.ext_len > 0) {
    out.c[out.len++] = '.';
    for (std::size_t i = 0; i < b.ext_len; ++i) out.c[out.len++] = b.ext[i];
  }
  return out;
}

std::uint16_t dos_pattern_check(std::string_view p) {
  bool wild = false;         // a '*' or '?' met so far
  std::size_t comp_pos = 0;  // place within the component
  bool in_ext = false;
  std::size_t part_len = 0;  // characters of the current part
  bool filled = false;       // the part ended in '*'
  char prev = '\0';
  auto fail = [&]() -> std::uint16_t { return wild ? dos_err_meta_expansion_too_long : dos_err_filename_exced_range; };
  // Leaves wild alone on purpose: a wildcard in an earlier component still turns a later failure
  // into 208.
  auto new_component = [&]() {
    comp_pos = 0;
    in_ext = false;
    part_len = 0;
    filled = false;
    prev = '\0';
  };
  for (char c : p) {
    if (dos_is_separator(c) || c == ' ' || c == ';') {
      new_component();
      continue;
    }
    if (c == ':') {
      // prev is the component's only character here, so "C:" passes while "AB:" and "1:" give 3.
      // The reset lets another letter and ':' follow, as in "C:D:X".
      if (comp_pos == 1 && !in_ext && is_ascii_letter(prev)) {
        new_component();
        continue;
      }
      return dos_err_path_not_found;
    }
    std::size_t limit = in_ext ? 3 : 8;
    if (c == '.') {
      if (in_ext && prev != '.') return fail();
      in_ext = true;
      part_len = 0;
      filled = false;
    } else if (filled) {
      return fail();
    } else if (c == '*') {
      // The '*' needs at least one free place: "ABCDEFG*" passes, "ABCDEFGH*" does not. wild is
      // set only after this test, so that failure is 206 unless an earlier wildcard was met.
      if (part_len + 1 > limit) return fail();
      wild = true;
      filled = true;
    } else {
      if (part_len + 1 > limit) return fail();
      if (c == '?') wild = true;
      ++part_len;
    }
    prev = c;
    ++comp_pos;
  }
  return 0;
}

dos_fcb dos_fcb_of_pattern(std::string_view comp) {
  dos_fcb f;
  for (char& c : f.c) c = ' ';
  std::size_t end = 0;
  while (end < comp.size() && comp[end] != ' ' && comp[end] != ';') ++end;
  comp = comp.substr(0, end);
  // The general path would take the first dot as the start of an extension and leave all 11 places
  // blank.
  if (comp == "." || comp == "..") {
    for (std::size_t i = 0; i < comp.size(); ++i) f.c[i] = '.';
    return f;
  }
  std::size_t i = 0;
  // Both calls advance the same i, so the second starts where the first stopped. After a '*' n
  // equals width and further characters are dropped. A lone "*" leaves the extension blank and so
  // matches only names without one.
  auto part = [&](std::size_t first, std::size_t width) {
    std::size_t n = 0;
    while (i < comp.size() && comp[i] != '.') {
      char c = comp[i++];
      if (c == '*') {
        while (n < width) f.c[first + n++] = '?';
      } else if (n < width) {
        f.c[first + n++] = to_upper_ascii(c);
      } else {
        // DOS cuts a part that is too long
      }
    }
  };
  part(0, 8);
  if (i < comp.size() && comp[i] == '.') {
    ++i;
    part(8, 3);
  }
  return f;
}

dos_fcb dos_fcb_of_name(std::string_view name) {
  dos_fcb f;
  for (char& c : f.c) c = ' ';
  if (name == "." || name == "..") {
    for (std::size_t i = 0; i < name.size(); ++i) f.c[i] = '.';
    return f;
  }
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  for (std::size_t i = 0; i < base.size() && i < 8; ++i) f.c[i] = to_upper_ascii(base[i]);
  for (std::size_t i = 0; i < ext.size() && i < 3; ++i) f.c[8 + i] = to_upper_ascii(ext[i]);
  return f;
}

bool dos_fcb_match(const dos_fcb& pattern, const dos_fcb& name) {
  // A '?' also matches a blank, so "AB?" finds "AB", while a blank in the pattern matches only a
  // blank.
  for (int i = 0; i < 11; ++i)
    if (pattern.c[i] != '?' && pattern.c[i] != name.c[i]) return false;
  return true;
}

namespace {
// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  // Counts from 0000-03-01, so that a leap day ends its year. Day 19782 becomes 739250: era 5, doe
  // 8765, yoe 23, doy 365, mp 11, hence day 29 of month 2; January and February then move to the
  // next year, 2024.
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  auto doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}
}  // namespace

dos_datetime dos_datetime_from_local(std::int64_t t) {
  constexpr std::int64_t first = 315532800;  // 1980-01-01 00:00:00
  constexpr std::int64_t last = 4354819198;  // 2107-12-31 23:59:58
  // Clamping first keeps the division and remainder below non-negative and the year within the 7
  // bits that dos_pack_date has for it.
  if (t < first) t = first;
  if (t > last) t = last;
  std::int64_t days = t / 86400;
  std::int64_t secs = t % 86400;
  std::int64_t y;
  unsigned m, d;
  civil_from_days(days, y, m, d);
  dos_datetime out;
  out.year = static_cast<std::uint16_t>(y);
  out.month = static_cast<std::uint8_t>(m);
  out.day = static_cast<std::uint8_t>(d);
  out.hour = static_cast<std::uint8_t>(secs / 3600);
  out.minute = static_cast<std::uint8_t>(secs / 60 % 60);
  out.second = static_cast<std::uint8_t>(secs % 60 & ~1);
  return out;
}

std::uint16_t dos_pack_date(const dos_datetime& t) {
  // Expects a year from 1980 to 2107; nothing is checked here. 2024-02-29 packs as 44, 2 and 29,
  // which is 0x585D.
  return static_cast<std::uint16_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
}

std::uint16_t dos_pack_time(const dos_datetime& t) {
  return static_cast<std::uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
}

dos_short_name dos_label_form(std::string_view label) {
  char entry[11];
  for (std::size_t i = 0; i < 11; ++i) entry[i] = i < label.size() ? to_upper_ascii(label[i]) : ' ';
  std::size_t base = 8, ext = 3;
  while (base > 0 && entry[base - 1] == ' ') --base;
  while (ext > 0 && entry[8 + ext - 1] == ' ') --ext;
  dos_short_name out;
  // With an extension present the base keeps its blanks, or the extension would move left: "AB
  // CD" has "CD" in places 8 and 9. An all-blank label ends with len 0.
  if (ext == 0) {
    for (std::size_t i = 0; i < base; ++i) out.c[out.len++] = entry[i];
  } else {
    for (std::size_t i = 0; i < 8; ++i) out.c[out.len++] = entry[i];
    for (std::size_t i = 0; i < ext; ++i) out.c[out.len++] = entry[8 + i];
  }
  return out;
}

}  // namespace morvik
