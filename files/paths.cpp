// file, name, ext, drive, path, full, dir, wild, matches, expand: DOS path
// names taken apart, completed from the drives' current directories, and
// wildcards counted and expanded through the directory search.
#include <cstdint>
#include <string_view>

#include "core/scan.h"
#include "doslayer/dosname.h"
#include "doslayer/drives.h"
#include "doslayer/find.h"
#include "files/files.h"

namespace morvik {

namespace {

// The drive number DOS gives a letter: its upper-case code minus 64, taken as
// an unsigned 16-bit number (so '@' is the current drive and anything before
// it a number far beyond Z).
std::uint16_t drive_number_of(char c) { return static_cast<std::uint16_t>(static_cast<unsigned char>(to_upper_ascii(c)) - 64); }

char current_drive_letter() {
  std::uint16_t drive = 0;
  std::uint32_t map = 0;
  DosQCurDisk(&drive, &map);
  return static_cast<char>(64 + drive);
}

// The size of a search record: the fixed fields, a name and room to spare.
constexpr std::uint16_t findbuf_size = 280;

// The name of the first record of a search buffer.
std::string_view record_name(const unsigned char* record) {
  return {reinterpret_cast<const char*>(record + findbuf_fixed), record[findbuf_fixed - 1]};
}

// Goes through the normal files (attribute mask 0) that `pattern` finds, in
// directory order, up to the `wanted`-th, or through all of them when
// `wanted` is 0; every failure of the search ends it. Returns how many it
// went through; `record` then holds the last of them.
std::uint64_t walk_search(const char* pattern, std::uint64_t wanted, unsigned char (&record)[findbuf_size]) {
  std::uint16_t handle = 1;
  std::uint16_t count = 1;
  std::uint64_t entries = 0;
  std::uint16_t st = DosFindFirst(pattern, &handle, 0, record, sizeof record, &count, 0);
  while (st == 0 && ++entries != wanted) {
    count = 1;
    st = DosFindNext(handle, record, sizeof record, &count);
  }
  DosFindClose(handle);
  return entries;
}

// Splits `path` and keeps only the parts that `keep` names, then joins them.
enum part_bits : unsigned { keep_drive = 1, keep_directory = 2, keep_name = 4, keep_extension = 8 };

status join_parts_of(const text& args, unsigned keep) {
  MORVIK_UNZEROED static path_parts parts(uncleared);
  split_path(args.view(), parts);
  if ((keep & keep_drive) == 0) parts.drive.clear();
  if ((keep & keep_directory) == 0) parts.directory.clear();
  if ((keep & keep_name) == 0) parts.name.clear();
  if ((keep & keep_extension) == 0) parts.extension.clear();
  make_path(result_buf, parts);
  return ok;
}

}  // namespace

void split_path(std::string_view path, path_parts& parts) {
  parts.drive.clear();
  parts.directory.clear();
  parts.name.clear();
  parts.extension.clear();
  parts.directory_cut = false;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive.assign(path.substr(0, 2));
    rest = path.substr(2);
  }
  const std::size_t start = dos_last_part_start(rest);  // where the name begins
  parts.directory_cut = !parts.directory.assign(rest.substr(0, start));
  std::size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos && dot >= start) {
    parts.name.assign(rest.substr(start, dot - start));
    parts.extension.assign(rest.substr(dot));
  } else {
    parts.name.assign(rest.substr(start));
  }
}

void make_path(text_base& out, const path_parts& parts) {
  if (!parts.drive.empty()) {
    out.push_back(parts.drive[0]);
    out.push_back(':');
  }
  if (!parts.directory.empty()) {
    out.append(parts.directory.view());
    if (!dos_is_separator(parts.directory[parts.directory.size() - 1])) out.push_back('\\');
  }
  out.append(parts.name.view());
  if (!parts.extension.empty()) {
    if (parts.extension[0] != '.') out.push_back('.');
    out.append(parts.extension.view());
  }
}

bool complete_path(path_parts& parts) {
  if (parts.drive.empty()) {
    parts.drive.push_back(current_drive_letter());
    parts.drive.push_back(':');
  }
  if (parts.directory.empty()) {
    // DOS writes the current directory right behind the backslash, into the
    // places that are left; a drive that does not exist leaves them empty.
    parts.directory.push_back('\\');
    auto length = static_cast<std::int16_t>(parts.directory.room() + 1);
    std::uint16_t st = DosQCurDir(drive_number_of(parts.drive[0]), parts.directory.data() + 1, &length);
    parts.directory.resync();
    // A current directory that does not fit cannot be part of a completed
    // path that fits a working text.
    if (st == dos_err_buffer_overflow) parts.directory_cut = true;
    if (st == dos_err_path_not_found) return false;
  }
  return true;
}

status fn_file(text& args) { return join_parts_of(args, keep_name | keep_extension); }
status fn_name(text& args) { return join_parts_of(args, keep_name); }
status fn_ext(text& args) { return join_parts_of(args, keep_extension); }
status fn_drive(text& args) { return join_parts_of(args, keep_drive); }
status fn_path(text& args) { return join_parts_of(args, keep_directory); }

// A completion longer than a working text overflows result_buf, and the call
// fails as too long.
status fn_full(text& args) {
  MORVIK_UNZEROED static path_parts parts(uncleared);
  split_path(args.view(), parts);
  if (!complete_path(parts)) return fail_reason(args.view(), reason_path_not_found);
  make_path(result_buf, parts);
  if (parts.directory_cut) result_buf.mark_overflow();
  return ok;
}

// "C:\WORK", or "C:\" at the root (and for a drive that does not exist).
// A current directory without a name on the host is no root: the call fails.
status fn_dir(text& args) {
  const char letter = args.empty() ? current_drive_letter() : to_upper_ascii(args[0]);
  result_buf.push_back(letter);
  result_buf.push_back(':');
  result_buf.push_back('\\');
  auto length = static_cast<std::int16_t>(result_buf.room() + 1);
  std::uint16_t st = DosQCurDir(drive_number_of(letter), result_buf.data() + 3, &length);
  result_buf.resync();
  if (st == dos_err_path_not_found) return fail_reason(args.view(), reason_path_not_found);
  if (st == dos_err_buffer_overflow) result_buf.mark_overflow();  // it could not fit
  return ok;
}

status fn_wild(text& args) {
  result_buf.assign(dos_has_wildcard(args.view()) ? "1" : "0");
  return ok;
}

// Normal files only (attribute mask 0); every failure of the search counts
// as no match. The count does not wrap: a directory may hold more than
// 65535 files.
status fn_matches(text& args) {
  unsigned char record[findbuf_size];
  append_unsigned(result_buf, walk_search(args.c_str(), 0, record));
  return ok;
}

// The n-th normal file of the pattern, in directory order, with the drive
// and directory of the completed pattern; empty when there are fewer. The
// search goes with the whole completed pattern, which may be longer than a
// working text; only a result that does not fit fails the call as too long
// (and so does a directory longer than a working text in the pattern: it
// was cut, and any file in it has a longer path than fits).
status fn_expand(text& args) {
  std::int16_t n = 1;
  scan<"%[^,],%d">(args, result_buf, n);
  if (n == 0) return fail_invalid(args.view());

  MORVIK_UNZEROED static path_parts parts(uncleared);
  split_path(result_buf.view(), parts);
  if (!complete_path(parts)) return fail_reason(args.view(), reason_path_not_found);
  result_buf.clear();
  if (parts.directory_cut) {
    result_buf.mark_overflow();
    return ok;
  }
  // Every completed pattern fits: drive, directory, separator, name, dot, extension.
  MORVIK_UNZEROED static bounded_text<2 + text_max + 1 + dos_name_chars + 1 + dos_extension_chars> pattern(uncleared);
  pattern.clear();
  make_path(pattern, parts);
  if (args.empty()) {
    result_buf.assign(pattern.view());
    return ok;
  }

  const auto wanted = static_cast<std::uint16_t>(n);  // -1 stands for 65535, never 0
  unsigned char record[findbuf_size];
  if (walk_search(pattern.c_str(), wanted, record) == wanted) {
    MORVIK_UNZEROED static path_parts entry(uncleared);
    split_path(record_name(record), entry);
    parts.name = entry.name;
    parts.extension = entry.extension;
    make_path(result_buf, parts);
  }
  return ok;
}

}  // namespace morvik
