// exist, size, fdate, diff, attr, label: facts about files and drives,
// through the DOS layer's file-status query, attributes and volume labels.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/sizes.h"
#include "core/scan.h"
#include "doslayer/dosname.h"
#include "doslayer/drives.h"
#include "doslayer/files.h"
#include "files/files.h"

namespace morvik {

namespace {

MORVIK_TEXT(diff_first);

// Reads both files in step; true when they differ. The sizes are equal when
// this runs, so the first file ending ends the comparison, unless the second
// gives a different number of bytes at that point (it changed meanwhile).
// 16 KiB at a time, or a file stream's whole buffer where that is smaller
// (DOS).
bool contents_differ(dos_file a, dos_file b) {
  constexpr std::size_t chunk = file_buffer_size < 16384 ? file_buffer_size : 16384;
  MORVIK_UNZEROED static unsigned char buf_a[chunk];
  MORVIK_UNZEROED static unsigned char buf_b[chunk];
  for (;;) {
    std::size_t got_a = dos_read(a, buf_a, chunk);
    std::size_t got_b = dos_read(b, buf_b, chunk);
    if (got_a != got_b || std::memcmp(buf_a, buf_b, got_a) != 0) return true;
    if (got_a < chunk) return false;
  }
}

}  // namespace

status fn_exist(text& args) {
  dos_file_info info;
  result_buf.assign(dos_file_status(args.view(), info) == 0 ? "1" : "0");
  return ok;
}

// The true byte count, beyond 32 bits where the file is that large.
status fn_size(text& args) {
  dos_file_info info;
  if (dos_file_status(args.view(), info) != 0) return fail_reason(args.view(), reason_cant_open);
  append_unsigned(result_buf, info.size);
  return ok;
}

status fn_fdate(text& args) {
  dos_file_info info;
  if (dos_file_status(args.view(), info) != 0) return fail_reason(args.view(), reason_cant_open);
  const dos_datetime& t = info.written;
  append_unsigned(result_buf, t.year, 4, '0');
  result_buf.push_back('-');
  append_unsigned(result_buf, t.month, 2, '0');
  result_buf.push_back('-');
  append_unsigned(result_buf, t.day, 2, '0');
  result_buf.push_back(' ');
  append_unsigned(result_buf, t.hour, 2, '0');
  result_buf.push_back(':');
  append_unsigned(result_buf, t.minute, 2, '0');
  result_buf.push_back(':');
  append_unsigned(result_buf, t.second, 2, '0');
  return ok;
}

// "0" same, "1" the first is missing, "2" the second, "3" different. The
// second name lies in result_buf until the result replaces it.
status fn_diff(text& args) {
  if (scan<"%[^,],%[^]">(args, diff_first, result_buf) != 2) return fail_invalid(args.view());
  dos_file_info first, second;
  char result = '0';
  if (dos_file_status(diff_first.view(), first) != 0) {
    result = '1';
  } else if (dos_file_status(result_buf.view(), second) != 0) {
    result = '2';
  } else if (first.size != second.size) {
    result = '3';
  } else {
    dos_file a, b;
    if (dos_open(diff_first.view(), dos_mode::read_binary, a) != 0) {
      return fail_reason(args.view(), reason_cant_open, diff_first.view());
    }
    if (dos_open(result_buf.view(), dos_mode::read_binary, b) != 0) {
      dos_close(a);
      return fail_reason(args.view(), reason_cant_open, result_buf.view());
    }
    if (contents_differ(a, b)) result = '3';
    // A failed read ends a file early: what was compared is not the whole.
    const std::uint16_t closed_a = dos_close(a);
    const std::uint16_t closed_b = dos_close(b);
    if (closed_a != 0 || closed_b != 0) return fail_reason(args.view(), reason_cant_read);
  }
  result_buf.clear();
  result_buf.push_back(result);
  return ok;
}

status fn_attr(text& args) {
  std::uint8_t attributes = 0;
  if (dos_get_attributes(args.view(), attributes) != 0) {
    return fail_reason(args.view(), reason_path_not_found);
  }
  append_unsigned(result_buf, attributes);
  return ok;
}

// The label of the drive named by the first character (0, the current
// drive, for an empty text); empty for a drive without a label or one that
// does not exist; a character that names no drive number fails.
status fn_label(text& args) {
  const std::uint16_t drive =
      args.empty() ? 0 : static_cast<std::uint16_t>(static_cast<unsigned char>(to_upper_ascii(args[0])) - 64);
  unsigned char info[18] = {};
  std::uint16_t st = DosQFSInfo(drive, 2, info, sizeof info);
  if (st == dos_err_invalid_drive) return fail_reason(args.view(), "invalid drive");
  if (st != 0) return ok;
  constexpr std::size_t label_at = 5, label_max = 11;
  std::size_t len = 0;
  while (len < label_max && info[label_at + len] != '\0') ++len;
  while (len > 0 && info[label_at + len - 1] == ' ') --len;
  result_buf.assign(std::string_view(reinterpret_cast<const char*>(info + label_at), len));
  return ok;
}

}  // namespace morvik
