// The help text and the banner.
#include "core/scan.h"
#include "doslayer/console.h"
#include "doslayer/files.h"
#include "doslayer/process.h"
#include "system/system.h"

namespace morvik {

namespace {

constexpr std::string_view version_text = "V2.5";
constexpr std::string_view help_file_name = "MORVIK.DOC";

dos_file help_file;
MORVIK_TEXT(help_line);
MORVIK_TEXT(help_topic);
// The letters of a topic name, and the column of the next in the list.
constexpr std::size_t help_topic_letters = 11;

// Output of help, written in large pieces. Made on first use: a buffer of
// another size than a working text's has a header that is not all zeros,
// which would put the whole buffer among the program's initial data.
bounded_text<4095>& help_out() {
  MORVIK_UNZEROED static bounded_text<4095> out(uncleared);
  return out;
}

void put(std::string_view s) {
  bounded_text<4095>& out = help_out();
  if (out.room() < s.size()) {
    con_write(con_stream::err, out.view());
    out.clear();
  }
  if (!out.append(s)) {  // longer than the whole buffer
    out.clear();
    con_write(con_stream::err, s);
  }
}

void put_done() {
  bounded_text<4095>& out = help_out();
  con_write(con_stream::err, out.view());
  out.clear();
}

// A topic line begins with a letter, and then with one to eleven lower-case
// letters directly followed by "(": the letters are the topic's name.
bool is_topic_line(const text& line, text& name) {
  if (line.empty() || !is_ascii_letter(line[0])) return false;
  char after = 0;
  return scan<"%11[abcdefghijklmnopqrstuvwxyz]%c">(line.view(), name, after) == 2 && after == '(';
}

// A line of nothing but white space.
bool is_blank_line(const text& line) {
  static MORVIK_TEXT(word);
  return scan<"%s">(line.view(), word) != 1;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower_ascii(a[i]) != to_lower_ascii(b[i])) return false;
  }
  return true;
}

// The names of all topics, seven a row.
void list_topics() {
  put("\nHelp is available for the following functions:\n\n");
  unsigned count = 0;
  while (dos_read_line(help_file, help_line, dos_line_buffer) == 0) {
    if (!is_topic_line(help_line, help_topic)) continue;
    put(help_topic.view());
    for (std::size_t i = help_topic.size(); i < help_topic_letters; ++i) put(" ");
    if (++count % 7 == 0) put("\n");
  }
  if (count % 7 != 0) put("\n");
  put_done();
}

// Reads on to the topic line of `wanted`, which is then in help_line. False
// when the file has no such topic.
bool find_topic(std::string_view wanted) {
  for (;;) {
    if (dos_read_line(help_file, help_line, dos_line_buffer) != 0) return false;
    if (is_topic_line(help_line, help_topic) && same_ignoring_case(wanted, help_topic.view())) return true;
  }
}

// The entry of one topic: its topic line and the lines up to the next blank
// one. False when the file has no such topic.
bool show_topic(std::string_view wanted) {
  if (!find_topic(wanted)) return false;
  put("\n");
  put(help_line.view());
  while (dos_read_line(help_file, help_line, dos_line_buffer) == 0 && !is_blank_line(help_line)) put(help_line.view());
  put_done();
  return true;
}

// Opens the help file: MORVIK.DOC in the current directory (a DOS name, so
// in any case), else the file that MORVIK_DOC names (a host path), else the
// copy installed as the program's data. `looked_for` is the last name tried.
std::uint16_t open_help_file(std::string_view& looked_for) {
  looked_for = help_file_name;
  if (dos_open(help_file_name, dos_mode::read_text, help_file) == 0) return 0;
  if (const char* named = dos_getenv("MORVIK_DOC"); named != nullptr && *named != '\0') {
    looked_for = named;
    return dos_open_host(named, dos_mode::read_text, help_file);
  }
  return dos_open_program_data(help_file_name, dos_mode::read_text, help_file);
}

}  // namespace

std::string_view help_topic_line(std::string_view function) {
  std::string_view looked_for;
  if (open_help_file(looked_for) != 0) return {};
  const bool found = find_topic(function);
  dos_close(help_file);
  if (!found) return {};
  std::string_view line = help_line.view();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

status fn_info(text&) {
  con_write(con_stream::err, "\nMORVIK - Batch file enhancer ");
  con_write(con_stream::err, version_text);
  con_write(con_stream::err, "\n");
  result_buf.assign(version_text);
  return ok;
}

status fn_help(text& args) {
  result_buf.clear();
  std::string_view looked_for;
  if (open_help_file(looked_for) != 0) {
    report(looked_for, " not found\n");
    return failed;
  }
  bool found = true;
  if (args.empty()) {
    list_topics();
  } else {
    found = show_topic(args.view());
  }
  // A read that failed ended the file early: the topic may be further on.
  if (dos_close(help_file) != 0) return fail_reason(args.view(), reason_cant_read);
  if (!found) return fail_reason(args.view(), "topic not found");
  return ok;
}

}  // namespace morvik
