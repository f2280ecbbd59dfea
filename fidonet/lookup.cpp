// The user-list lookup: a name's FidoNet address from the sorted nodelist
// user lists USERLIST.DOG and FIDOUSER.LST.
//
// A list is a file of fixed-length text records, one a line, sorted by the
// name they begin with ("Surname, Given-name"); the length of the first line
// (its terminator included) is the length of every record, and a partial last
// record is never read. The search is binary, over record numbers of 64 bits,
// so lists far beyond 16384 records are searched whole; it probes only records
// that begin inside the file and below 2^31 bytes, the reach of a DOS seek.
#include <cstdint>

#include "core/scan.h"
#include "doslayer/files.h"
#include "doslayer/process.h"
#include "fidonet/fidonet.h"

namespace morvik {

namespace {

// The first byte a DOS seek (a signed 32-bit offset) cannot reach.
constexpr std::uint64_t seek_reach = 0x80000000u;

// john, JOHN and John all become John; bytes other than A to Z stay.
void capitalise(text_base& word) {
  char* p = word.data();
  for (std::size_t i = 0; i < word.size(); ++i) p[i] = to_lower_ascii(p[i]);
  if (!word.empty()) p[0] = to_upper_ascii(p[0]);
}

// The first key.size() bytes of the record against the key, as unsigned
// bytes, as a bounded string comparison sees them: the record ends at its
// terminator, which sorts below every byte of a key.
int compare_record(const text_base& record, std::string_view key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    unsigned a = i < record.size() ? static_cast<unsigned char>(record[i]) : 0u;
    unsigned b = static_cast<unsigned char>(key[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// "%s\\NAME" with the value of BBS, or the plain NAME when BBS is not set.
// False when the path does not fit its buffer; it is then cut and must not
// be opened (the cut text names some other file).
bool list_path(text& path, std::string_view name) {
  path.clear();
  if (const char* bbs = dos_getenv("BBS"); bbs != nullptr) {
    path.assign(bbs);
    path.push_back('\\');
  }
  path.append(name);
  return !path.overflowed();
}

}  // namespace

std::uint64_t user_list_records(std::uint64_t file_size, std::uint32_t record_length) {
  if (record_length == 0) return 0;
  std::uint64_t n = file_size / record_length;
  std::uint64_t reachable = (seek_reach - 1) / record_length + 1;
  return n < reachable ? n : reachable;
}

list_search search_user_list(std::string_view path, std::string_view key, text& record) {
  record.clear();
  dos_file f;
  if (dos_open(path, dos_mode::read_binary, f) != 0) return list_search::cant_open;

  list_search found = list_search::no_match;
  std::uint64_t size = 0;
  // The record length is the first line as read (up to a NUL byte, if one
  // comes first). An empty file, or a first line of length 0, holds no
  // records.
  if (dos_read_line(f, record, dos_line_buffer) == 0 && dos_file_size(f, size) == 0) {
    const auto length = static_cast<std::uint32_t>(record.size());
    std::int64_t low = 0;
    std::int64_t high = static_cast<std::int64_t>(user_list_records(size, length)) - 1;
    while (low <= high) {
      std::int64_t middle = low + (high - low) / 2;
      auto offset = static_cast<std::uint32_t>(static_cast<std::uint64_t>(middle) * length);
      if (dos_seek(f, offset) != 0) break;
      dos_read_line(f, record, dos_line_buffer);
      int c = compare_record(record, key);
      if (c < 0) {
        low = middle + 1;
      } else if (c > 0) {
        high = middle - 1;
      } else {
        found = list_search::match;
        break;
      }
    }
  }
  const bool read_whole = dos_close(f) == 0;
  if (found != list_search::match) {
    record.clear();
    if (!read_whole) return list_search::cant_read;
  }
  return found;
}

namespace {

// The working texts of a lookup: static, as every working text.
MORVIK_TEXT(given);
MORVIK_TEXT(surname);
MORVIK_TEXT(key);
MORVIK_TEXT(path);
MORVIK_TEXT(record);
MORVIK_TEXT(skipped);

}  // namespace

status fn_lookup(text& args) {
  given.clear();
  surname.clear();
  if (scan<"%s %s">(args.view(), given, surname) < 1) return fail_invalid(args.view());
  capitalise(given);
  capitalise(surname);
  if (surname.empty()) {
    key.assign(given.view());
  } else {
    key.assign(surname.view());
    key.append(", ");
    key.append(given.view());
  }
  // Two words that fill the whole argument text make a key one character
  // longer than any buffer (and any record) holds.
  if (key.overflowed()) return fail_invalid(args.view());

  path.clear();
  list_search r = list_search::cant_open;
  if (list_path(path, "USERLIST.DOG")) r = search_user_list(path.view(), key.view(), record);
  if (r == list_search::cant_read) return fail_reason(args.view(), reason_cant_read, path.view());
  if (r != list_search::match) {
    r = list_path(path, "FIDOUSER.LST") ? search_user_list(path.view(), key.view(), record) : list_search::cant_open;
    if (r == list_search::cant_open) return fail_reason(args.view(), reason_cant_open, path.view());
    if (r == list_search::cant_read) return fail_reason(args.view(), reason_cant_read, path.view());
    if (r == list_search::no_match) return fail_reason(args.view(), "not found");
  }

  // Behind the name: at least one character that is not a digit, then the
  // address, up to the next white space.
  skipped.clear();
  if (scan<"%[^0123456789]%s">(record.view().substr(key.size()), skipped, result_buf) != 2)
    return fail_reason(args.view(), "can't read node number");
  return ok;
}

}  // namespace morvik
