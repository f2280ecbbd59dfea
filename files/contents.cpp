// lines, read, write, byte, word, long, line: file contents by line number
// or byte offset. Each call opens its file, does its work and closes it
// again before it returns, on every path; nothing survives between calls.
//
// A line, for lines and read, is what the C line reader gives with a
// 132-byte buffer: up to and including the next LF, at most 131 characters,
// so a longer line counts as several.
//
// A read that fails part way through a file ends the reading as the end of
// the file would; closing the file tells the two apart, and a failed read
// fails the call ("can't read") instead of giving a result from part of the
// file.
#include <cstdint>
#include <string_view>

#include "core/scan.h"
#include "doslayer/files.h"
#include "files/files.h"

namespace morvik {

namespace {

constexpr int line_buffer_size = static_cast<int>(dos_line_buffer);
// `line` reads through a 40-byte buffer: at most 39 characters.
constexpr std::size_t line_piece_size = 40;

MORVIK_TEXT(write_name);
bounded_text<143> member_name;

void drop_one_line_feed(text_base& t) {
  if (!t.empty() && t[t.size() - 1] == '\n') t.truncate(t.size() - 1);
}

enum class member : std::uint8_t { byte, word, long_word, line };

// byte, word, long and line: "%lu,%[^]", an offset and a file name.
status read_at_offset(text& args, member m) {
  std::uint32_t offset = 0;
  if (scan<"%lu,%[^]">(args, offset, member_name) != 2) return fail_invalid(args.view());
  dos_file f;
  const dos_mode mode = m == member::line ? dos_mode::read_text : dos_mode::read_binary;
  if (dos_open(member_name.view(), mode, f) != 0) return fail_reason(args.view(), reason_cant_open);
  if (dos_seek(f, offset) != 0) {
    dos_close(f);
    return fail_reason(args.view(), reason_cant_seek);
  }
  if (m == member::line) {
    const int got = dos_read_line(f, result_buf, line_piece_size);
    if (dos_close(f) != 0 || got < 0) return fail_reason(args.view(), reason_cant_read);
    drop_one_line_feed(result_buf);
    return ok;
  }
  const std::size_t size = m == member::byte ? 1 : m == member::word ? 2 : 4;
  unsigned char item[4] = {};
  const std::size_t got = dos_read(f, item, size);
  if (dos_close(f) != 0 || got != size) return fail_reason(args.view(), reason_cant_read);
  std::uint32_t value = 0;
  for (std::size_t i = size; i > 0; --i) value = value << 8 | item[i - 1];  // low byte first
  append_unsigned(result_buf, value);
  return ok;
}

}  // namespace

// The count does not wrap: a file may hold more than 65535 lines.
status fn_lines(text& args) {
  dos_file f;
  if (dos_open(args.view(), dos_mode::read_text, f) != 0) return fail_reason(args.view(), reason_cant_open);
  std::uint64_t count = 0;
  dos_count_lines(f, line_buffer_size, count);
  if (dos_close(f) != 0) return fail_reason(args.view(), reason_cant_read);
  append_unsigned(result_buf, count);
  return ok;
}

// A negative line number stands for 65536 plus it (-1 asks for line 65535).
status fn_read(text& args) {
  std::int16_t n = 1;
  scan<"%[^,],%d">(args, result_buf, n);
  if (n == 0) return fail_invalid(args.view());
  dos_file f;
  if (dos_open(result_buf.view(), dos_mode::read_text, f) != 0) return fail_reason(args.view(), reason_cant_open);
  const auto wanted = static_cast<std::uint16_t>(n);
  MORVIK_UNZEROED static char line[line_buffer_size];  // each read ends it with a NUL
  std::uint64_t count = 0;
  int got;
  while ((got = dos_fgets(f, line, line_buffer_size)) >= 0) {
    if (++count == wanted) {
      if (dos_close(f) != 0) return fail_reason(args.view(), reason_cant_read);
      result_buf.assign(std::string_view(line));  // up to a NUL, as C sees the line
      drop_one_line_feed(result_buf);
      return ok;
    }
  }
  if (dos_close(f) != 0) return fail_reason(args.view(), reason_cant_read);
  static MORVIK_TEXT(reason);
  reason.assign("only ");
  append_unsigned(reason, count);
  reason.append(" lines in file");
  return fail_reason(args.view(), reason.view());
}

// Appends the text and a line end (CR LF). A line that could not be written
// whole fails the call: the text was not stored.
status fn_write(text& args) {
  write_name.clear();
  result_buf.clear();
  scan<"%[^,],%[^]">(args, write_name, result_buf);
  dos_file f;
  if (dos_open(write_name.view(), dos_mode::append_text, f) != 0) return fail_reason(args.view(), reason_cant_open);
  MORVIK_UNZEROED static bounded_text<text_max + 1> line(uncleared);  // the text and its line end, written at once
  line.assign(result_buf.view());
  line.push_back('\n');
  const std::uint16_t written = dos_write_text(f, line.view());
  const std::uint16_t closed = dos_close(f);
  if (written != 0 || closed != 0) return fail_reason(args.view(), "can't write");
  return ok;
}

status fn_byte(text& args) { return read_at_offset(args, member::byte); }
status fn_word(text& args) { return read_at_offset(args, member::word); }
status fn_long(text& args) { return read_at_offset(args, member::long_word); }
status fn_line(text& args) { return read_at_offset(args, member::line); }

}  // namespace morvik
