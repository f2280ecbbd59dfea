/*
 * Tests of the file functions that take DOS names, run on a small tree of host directories that
 * stand in for drives. A test makes its files, mounts the directories as drive letters, picks a
 * current directory where it needs one and calls apply() before it opens anything by DOS name.
 * Plain numbers in the expectations are DOS statuses: 2 no such file, 3 no such path, 5 access
 * denied, 6 bad handle, 15 bad drive, 25 bad seek. Line reading and line counting are checked
 * twice, by short hand-written cases and against a simple model that works on the whole file in
 * memory.
 */
#include "doslayer/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"
#include "doslayer/drives.h"
#include "doslayer/test_drive_tree.h"

namespace morvik {
namespace {

using Files = testing::drive_tree;

// The contents of a file opened by DOS name, read binary; "<N>" for status N.
std::string dos_contents(const char* name) {
  dos_file f;
  std::uint16_t st = dos_open(name, dos_mode::read_binary, f);
  // The status goes into the same string as contents would, so one table column can expect either
  // a text or a refusal.
  if (st != 0) return "<" + std::to_string(st) + ">";
  std::string s;
  char buf[100];
  std::size_t n;
  while ((n = dos_read(f, buf, sizeof buf)) > 0) s.append(buf, n);
  dos_close(f);
  return s;
}

TEST_F(Files, NamesResolveOnEveryDriveInAnyCase) {
  make_dir("c");
  make_dir("c/Work");
  make_dir("c/Work/Deep");
  make_file("c/Work/Deep/Notes.txt", "notes");
  make_file("c/top.txt", "top");
  make_dir("e");
  make_file("e/other.txt", "other");
  mount('C', "c");
  mount('E', "e");
  // The current directory is now C:\WORK. Names without a leading separator start there,
  // "C:DEEP\Notes.Txt" included, and that is why plain "top.txt" is not found although C:\TOP.TXT
  // exists.
  cd("c/Work");
  apply();
  struct row {
    const char* dos;
    const char* expect;
  };
  // Status 2 means that only the last component is missing, 3 that something before it is missing
  // or is no directory. So "top.txt" gives 2, while "NOSUCH\NOTES.TXT" and "DEEP\NOTES.TXT\X" give
  // 3.
  const row rows[] = {
      {"DEEP\\NOTES.TXT", "notes"},
      {"deep/notes.txt", "notes"},
      {"C:DEEP\\Notes.Txt", "notes"},
      {"C:\\WORK\\DEEP\\NOTES.TXT", "notes"},
      {"\\work\\deep\\notes.txt", "notes"},
      {"..\\TOP.TXT", "top"},
      {"\\..\\..\\..\\top.txt", "top"},  // ".." stays at the root
      {"C:\\WORK\\..\\..\\TOP.TXT", "top"},
      {"DEEP\\.\\..\\DEEP\\NOTES.TXT", "notes"},
      {"NOSUCH\\..\\DEEP\\NOTES.TXT", "notes"},  // "." and ".." go first, as in DOS
      {"e:other.txt", "other"},                  // a second drive, at its root
      {"E:\\OTHER.TXT", "other"},
      {"E:..\\OTHER.TXT", "other"},
      {"top.txt", "<2>"},
      {"NOSUCH\\NOTES.TXT", "<3>"},
      {"DEEP\\NOTES.TXT\\X", "<3>"},
      {"Q:\\X", "<15>"},
      {"1:\\X", "<15>"},
      {"DEEP\\*.TXT", "<2>"},
      {"DEEP", "<5>"},  // a directory cannot be opened
      {"", "<5>"},
      // A trailing separator names a directory: never the file before it.
      {"DEEP\\NOTES.TXT\\", "<3>"},
      {"deep/notes.txt/", "<3>"},
      {"C:\\TOP.TXT\\", "<3>"},
      {"DEEP\\NOSUCH\\", "<3>"},
      {"DEEP\\*.TXT\\", "<3>"},
      {"DEEP\\", "<5>"},
      {"C:\\", "<5>"},
  };
  for (const row& r : rows) EXPECT_EQ(dos_contents(r.dos), r.expect) << r.dos;
}

TEST_F(Files, ExactNamesAreFoundWithoutReadingDirectories) {
  std::string rel = "d";
  make_dir(rel);
  const char* parts[] = {"One", "two", "Three", "four", "Five", "six", "Seven"};
  std::string dos = "D:";
  for (const char* p : parts) {
    rel += std::string("/") + p;
    make_dir(rel);
    dos += std::string("\\") + p;
  }
  make_file(rel + "/Eight.txt", "8");
  mount('D', "d");
  apply();
  // The counter is compared with an earlier reading of itself, so what was read before this point
  // does not matter.
  std::uint64_t before = dos_directory_reads();
  EXPECT_EQ(dos_contents((dos + "\\Eight.txt").c_str()), "8");  // eight components
  EXPECT_EQ(dos_directory_reads(), before);

  // One component in another case: only its directory is read.
  std::string upper = "D:\\One\\two\\THREE\\four\\Five\\six\\Seven\\Eight.txt";
  EXPECT_EQ(dos_contents(upper.c_str()), "8");
  EXPECT_EQ(dos_directory_reads(), before + 1);
  // The reset has to come before the next lookup: the 8 expected there includes the directory that
  // was just read to find THREE, which must not be answered from what is remembered.
  dos_drives_reset();
  before = dos_directory_reads();
  // All eight components differ in case from the host's names, so each costs one read of the
  // directory that holds it, from the root for ONE to Seven for EIGHT.TXT.
  EXPECT_EQ(dos_contents("D:\\ONE\\TWO\\THREE\\FOUR\\FIVE\\SIX\\SEVEN\\EIGHT.TXT"), "8");
  EXPECT_EQ(dos_directory_reads(), before + 8);
}

// The reference: DOS text mode (CR before LF dropped, Ctrl-Z ends the file),
// then fgets with a buffer of n bytes.
std::vector<std::string> reference_lines(const std::string& raw, int n, bool text) {
  std::string s;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (text && raw[i] == '\x1a') break;
    // Only a CR with an LF right behind it goes. A lone CR, one at the end of the data and one
    // before a Ctrl-Z stay.
    if (text && raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    s += raw[i];
  }
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::string piece;
    // Splitting starts after the conversion of the whole text, so the limit cannot fall inside a
    // CR LF in text mode. With n = 4, "abcdef\r\n" has become "abcdef\n" and gives "abc", "def"
    // and "\n".
    while (i < s.size() && piece.size() < static_cast<std::size_t>(n - 1)) {
      piece += s[i++];
      if (piece.back() == '\n') break;
    }
    out.push_back(piece);
  }
  return out;
}

// Collects what dos_fgets returns until it gives -1. Pieces are stored by the returned length, not
// up to the first NUL. n must be at least 2: with 1 there is room for the NUL only, dos_fgets
// returns 0 each time and the loop would not end.
std::vector<std::string> layer_lines(const char* name, int n, dos_mode mode) {
  std::vector<std::string> out;
  dos_file f;
  EXPECT_EQ(dos_open(name, mode, f), 0);
  std::vector<char> buf(n);
  int got;
  while ((got = dos_fgets(f, buf.data(), n)) >= 0) {
    EXPECT_EQ(buf[got], '\0');
    out.emplace_back(buf.data(), got);
  }
  dos_close(f);
  return out;
}

TEST_F(Files, TextModeDropsCrBeforeLfAndStopsAtCtrlZ) {
  make_dir("d");
  make_file("d/t.txt", "one\r\ntwo\rthree\r\n\r\nlast\r\x1a after\r\n");
  mount('D', "d");
  apply();
  // The CR of "last" stays because a Ctrl-Z follows it and not an LF. Binary mode keeps the CRs
  // and reads on past the Ctrl-Z.
  EXPECT_EQ(layer_lines("D:\\T.TXT", 132, dos_mode::read_text),
            (std::vector<std::string>{"one\n", "two\rthree\n", "\n", "last\r"}));
  EXPECT_EQ(layer_lines("D:\\T.TXT", 132, dos_mode::read_binary),
            (std::vector<std::string>{"one\r\n", "two\rthree\r\n", "\r\n", "last\r\x1a after\r\n"}));

  // Pieces of n - 1 characters; a CR LF split by the limit is still one LF.
  make_file("d/p.txt", "abcdef\r\nxy\r\n");
  EXPECT_EQ(layer_lines("D:\\P.TXT", 4, dos_mode::read_text), (std::vector<std::string>{"abc", "def", "\n", "xy\n"}));
  // With n = 7 the six letters fill the piece, and the CR LF is left for the next call, which
  // returns "\n" alone.
  EXPECT_EQ(layer_lines("D:\\P.TXT", 7, dos_mode::read_text), (std::vector<std::string>{"abcdef", "\n", "xy\n"}));
  // With n = 8 there is room for seven characters. The line takes eight stored bytes but fits, as
  // its CR is dropped.
  EXPECT_EQ(layer_lines("D:\\P.TXT", 8, dos_mode::read_text), (std::vector<std::string>{"abcdef\n", "xy\n"}));
  EXPECT_EQ(layer_lines("D:\\P.TXT", 4, dos_mode::read_binary), (std::vector<std::string>{"abc", "def", "\r\n", "xy\r", "\n"}));

  dos_file f;
  ASSERT_EQ(dos_open("D:\\P.TXT", dos_mode::read_text, f), 0);
  char one[1];
  // A result of 0 is not the end of the file: nothing was consumed, and the next read still starts
  // at "abcdef".
  EXPECT_EQ(dos_fgets(f, one, 1), 0);  // room for the NUL only
  EXPECT_EQ(dos_fgets(f, one, 0), -1);
  text line;
  // dos_read_line returns 0 for a line and -1 at the end, never a length, so the text itself is
  // compared.
  EXPECT_EQ(dos_read_line(f, line), 0);
  EXPECT_EQ(line.view(), "abcdef\n");
  // A limit of 2 leaves room for one character. The rest of the line, "y\n", stays for the next
  // call.
  EXPECT_EQ(dos_read_line(f, line, 2), 0);
  EXPECT_EQ(line.view(), "x");
  EXPECT_EQ(dos_read_line(f, line), 0);
  EXPECT_EQ(line.view(), "y\n");
  EXPECT_EQ(dos_read_line(f, line), -1);
  dos_close(f);
}

TEST_F(Files, LineReaderAndCounterAgreeWithTheModelAcrossBufferEdges) {
  make_dir("d");
  mount('D', "d");
  apply();
  // The fixed seed gives the same files on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  const char alphabet[] = "ab\r\n\r\n\x1a";
  for (int round = 0; round < 6; ++round) {
    // Long enough to cross the 64 KiB buffer several times; CR LF pairs and
    // lone CRs land on the buffer's edges.
    std::string raw;
    std::size_t len = 150000 + round * 7919;
    while (raw.size() < len) {
      std::size_t run = rng() % 300;
      raw.append(run, 'x');
      // Rounds 0 to 2 draw from the first six characters, which hold no Ctrl-Z, so text mode has
      // to get through the whole file. Later rounds may draw the seventh, the Ctrl-Z, which ends
      // the text early while binary mode reads on.
      raw += alphabet[rng() % (round < 3 ? 6 : 7)];
    }
    // The buffer holds 65536 bytes. When the first read fills it, this CR is its last byte and the
    // LF comes only with the next read, so the reader must hold the CR back and the counter must
    // remember it.
    raw[65535] = '\r';
    raw[65536] = '\n';
    make_file("d/r.txt", raw);
    // The counter works in windows of 64 bytes once n - 1 reaches 64. So 2 and 40 take the byte
    // loop, 65 is the smallest n that uses windows, and 66 and 132 have pieces longer than a
    // window.
    for (int n : {2, 40, 65, 66, 132}) {
      for (dos_mode mode : {dos_mode::read_text, dos_mode::read_binary}) {
        bool text = mode == dos_mode::read_text;
        auto expect = reference_lines(raw, n, text);
        EXPECT_EQ(layer_lines("D:\\R.TXT", n, mode), expect) << round << " " << n << " " << text;
        dos_file f;
        ASSERT_EQ(dos_open("D:\\R.TXT", mode, f), 0);
        std::uint64_t count = 0;
        EXPECT_EQ(dos_count_lines(f, n, count), 0);
        // The count is of pieces as dos_fgets would return them, not of LFs: a line longer than n
        // - 1 characters counts more than once.
        EXPECT_EQ(count, expect.size()) << round << " " << n << " " << text;
        dos_close(f);
      }
    }
  }
}

TEST_F(Files, SeekingReadingAndSize) {
  make_dir("d");
  // The length is 4 bytes of numbers, 10 for "line one" with its CR LF and 8 for "line two", which
  // has no line end.
  make_file("d/b.bin", std::string("\x34\x12\x78\x56line one\r\nline two", 22));
  mount('D', "d");
  apply();
  dos_file f;
  ASSERT_EQ(dos_open("D:\\B.BIN", dos_mode::read_binary, f), 0);
  unsigned char v[4];
  ASSERT_EQ(dos_read(f, v, 2), 2u);
  // The low byte is stored first: 0x34 and 0x12 make 0x1234, which is 4660.
  EXPECT_EQ(v[0] | v[1] << 8, 4660);
  EXPECT_EQ(dos_seek(f, 2), 0);
  ASSERT_EQ(dos_read(f, v, 2), 2u);
  EXPECT_EQ(v[0], 0x78);
  std::uint64_t size = 0;
  EXPECT_EQ(dos_file_size(f, size), 0);
  EXPECT_EQ(size, 22u);
  EXPECT_EQ(dos_seek(f, 22), 0);  // at the end
  EXPECT_EQ(dos_read(f, v, 1), 0u);
  EXPECT_EQ(dos_seek(f, 1000), 0);  // past it
  EXPECT_EQ(dos_read(f, v, 1), 0u);
  // The largest offset that is accepted; the next one up is refused.
  EXPECT_EQ(dos_seek(f, 0x7FFFFFFF), 0);
  EXPECT_EQ(dos_seek(f, 0x80000000u), 25);  // negative as a signed offset
  EXPECT_EQ(dos_seek(f, 0xFFFFFFFFu), 25);
  dos_close(f);

  ASSERT_EQ(dos_open("D:\\B.BIN", dos_mode::read_text, f), 0);
  EXPECT_EQ(dos_seek(f, 8), 0);  // offsets count stored bytes, CRs included
  char line[40];
  EXPECT_EQ(dos_fgets(f, line, sizeof line), 5);
  EXPECT_STREQ(line, " one\n");
  // The CR stands at offset 12 (4 + 8) and the LF at 13, so the seek lands between the two and the
  // LF is read as an empty line.
  EXPECT_EQ(dos_seek(f, 13), 0);
  EXPECT_EQ(dos_fgets(f, line, sizeof line), 1);  // the LF of CR LF
  EXPECT_EQ(dos_fgets(f, line, sizeof line), 8);
  EXPECT_EQ(dos_fgets(f, line, sizeof line), -1);
  dos_close(f);
}

TEST_F(Files, AppendingWritesCrLfAndCreatesTheFile) {
  make_dir("d");
  mount('D', "d");
  cd("d");
  apply();
  dos_file f;
  ASSERT_EQ(dos_open("log.txt", dos_mode::append_text, f), 0);
  EXPECT_EQ(dos_write_text(f, "first\n"), 0);
  EXPECT_EQ(dos_close(f), 0);
  ASSERT_EQ(dos_open("LOG.TXT", dos_mode::append_text, f), 0);  // the same file
  EXPECT_EQ(dos_write_text(f, "a,b\n\n"), 0);
  EXPECT_EQ(dos_close(f), 0);
  EXPECT_EQ(contents("d/log.txt"), "first\r\na,b\r\n\r\n");
  EXPECT_EQ(layer_lines("LOG.TXT", 132, dos_mode::read_text), (std::vector<std::string>{"first\n", "a,b\n", "\n"}));

  // Longer than the writer's chunk of 1024 bytes. It goes out as 1023, 1023 and 956 bytes, the
  // last being 954 letters with CR LF; a chunk is written out early enough that a CR and its LF
  // stay together.
  std::string big(3000, 'x');
  big += '\n';
  ASSERT_EQ(dos_open("big.txt", dos_mode::append_text, f), 0);
  EXPECT_EQ(dos_write_text(f, big), 0);
  EXPECT_EQ(dos_close(f), 0);
  EXPECT_EQ(contents("d/big.txt"), std::string(3000, 'x') + "\r\n");

  // A name with a wildcard cannot be created, so appending gives 3 where reading such a name gives
  // 2.
  EXPECT_EQ(dos_open("a*b.txt", dos_mode::append_text, f), 3);
  EXPECT_EQ(dos_open("", dos_mode::append_text, f), 5);
  EXPECT_EQ(dos_open("NOSUCH\\x.txt", dos_mode::append_text, f), 3);
  EXPECT_EQ(dos_open("new.txt\\", dos_mode::append_text, f), 3);  // a directory's name: nothing created
  EXPECT_EQ(dos_open("log.txt/", dos_mode::append_text, f), 3);
  EXPECT_EQ(contents("d/log.txt"), "first\r\na,b\r\n\r\n");
  // The failed opens above left f without a slot, so the write is refused before it reaches a
  // file.
  EXPECT_EQ(dos_write_text(f, "x"), 6);  // not open
  dos_file r;
  ASSERT_EQ(dos_open("log.txt", dos_mode::read_text, r), 0);
  EXPECT_EQ(dos_write_text(r, "x"), 6);  // not for writing
  dos_close(r);
  EXPECT_FALSE(r.is_open());
}

// Appending in text mode as DOS's library does it: a Ctrl-Z that ends the
// file goes first (one; others stay), and a file that shows the read-only
// attribute is refused even to the superuser.
TEST_F(Files, AppendingRemovesAFinalCtrlZAndRefusesReadOnlyFiles) {
  make_dir("d");
  mount('D', "d");
  cd("d");
  struct row {
    const char* before;
    bool read_only;
    std::uint16_t status;
    const char* after;
  };
  // In the row with a Ctrl-Z in the middle, "b" is a literal of its own because it is a hex digit:
  // written directly behind \x1A it would become part of the escape.
  const row rows[] = {
      {"one\r\n\x1A", false, 0, "one\r\nx\r\n"},
      {"\x1A", false, 0, "x\r\n"},
      {"one\r\n\x1A\x1A", false, 0, "one\r\n\x1Ax\r\n"},
      {"a\x1A"
       "b",
       false, 0,
       "a\x1A"
       "bx\r\n"},  // only at the very end
      {"", false, 0, "x\r\n"},
      {"one\r\n\x1A", true, 5, "one\r\n\x1A"},
  };
  int i = 0;
  for (const row& r : rows) {
    const std::string name = "f" + std::to_string(i++) + ".txt";
    make_file("d/" + name, r.before);
    if (r.read_only) set_attributes("d/" + name, dos_attr_readonly);
    apply();
    dos_file f;
    const std::uint16_t st = dos_open(name, dos_mode::append_text, f);
    EXPECT_EQ(st, r.status) << name;
    if (st == 0) {
      EXPECT_EQ(dos_write_text(f, "x\n"), 0);
      EXPECT_EQ(dos_close(f), 0);
    }
    // Checked after a refused open too: the read-only file must keep its Ctrl-Z, so the refusal
    // has to come before the removal.
    EXPECT_EQ(contents("d/" + name), r.after) << name;
  }
}

TEST_F(Files, StatusAttributesAndTheDirectoryProbe) {
  make_dir("d");
  make_dir("d/sub");
  make_file("d/sub/f.txt", "12345");
  set_written("d/sub/f.txt", 1700000001);  // 2023-11-14 22:13:21
  // Set after f.txt was made, since making a file in a directory changes the directory's own time.
  // The value is 13:45:59 in UTC; DOS times go in steps of two seconds, so 13:45:58 is expected.
  set_written("d/sub", 1709214359);
  make_file("d/.hidden");
  make_file("d/ro.txt");
  set_attributes("d/ro.txt", dos_attr_readonly);
  make_file("d/big");
  // More than 32 bits can hold, so a size cut short on its way to the result would show.
  resize("d/big", 5368709120LL);  // 5 GiB, sparse
  mount('D', "d");
  cd("d/sub");
  apply();
  struct row {
    const char* name;
    std::uint16_t status;
    std::uint64_t size;
    const char* date;
    unsigned attributes;
  };
  // An empty date is not compared. The attributes add up: 0x20 archive, 0x10 directory, 0x02
  // hidden, 0x01 read-only. A name found only by the directory probe, such as "D:\SUB\" with
  // nothing behind its separator, has size 0 and the date 1980-01-01, although "D:\SUB" shows its
  // real time.
  const row rows[] = {
      {"F.TXT", 0, 5, "2023-11-14 22:13:20", 0x20},
      {"D:\\BIG", 0, 5368709120ULL, "", 0x20},
      {"D:\\.HIDDEN", 0, 0, "", 0x22},
      {"..\\RO.TXT", 0, 0, "", 0x21},
      {"D:\\SUB", 0, 0, "2024-02-29 13:45:58", 0x10},
      {".", 0, 0, "2024-02-29 13:45:58", 0x10},     // the entry "." of SUB
      {"..", 0, 0, "2024-02-29 13:45:58", 0x10},    // and its ".."
      {"D:\\", 0, 0, "1980-01-01 00:00:00", 0x10},  // a root has no entry: the probe
      {"\\", 0, 0, "1980-01-01 00:00:00", 0x10},
      {"D:\\..", 0, 0, "1980-01-01 00:00:00", 0x10},
      {"D:\\SUB\\", 0, 0, "1980-01-01 00:00:00", 0x10},
      {"D:", 2, 0, "", 0},  // no entry and nothing to probe
      {"*.TXT", 2, 0, "", 0},
      {"F?TXT", 2, 0, "", 0},
      {"MISSING", 2, 0, "", 0},
      {"NOSUCH\\F.TXT", 3, 0, "", 0},
  };
  for (const row& r : rows) {
    dos_file_info info;
    EXPECT_EQ(dos_file_status(r.name, info), r.status) << r.name;
    // A refused query leaves info unfilled, so there is nothing more to compare.
    if (r.status != 0) continue;
    EXPECT_EQ(info.size, r.size) << r.name;
    EXPECT_EQ(info.attributes, r.attributes) << r.name;
    EXPECT_EQ(info.written.second % 2, 0) << r.name;
    if (*r.date != '\0') {
      char d[32];
      std::snprintf(d, sizeof d, "%04u-%02u-%02u %02u:%02u:%02u", info.written.year, info.written.month, info.written.day,
                    info.written.hour, info.written.minute, info.written.second);
      EXPECT_STREQ(d, r.date) << r.name;
    }
  }

  std::uint8_t a = 0;
  EXPECT_EQ(dos_get_attributes("f.txt", a), 0);
  EXPECT_EQ(a, 0x20);
  EXPECT_EQ(dos_get_attributes("D:\\RO.TXT", a), 0);
  EXPECT_EQ(a, 0x21);
  EXPECT_EQ(dos_get_attributes("D:\\.hidden", a), 0);
  EXPECT_EQ(a, 0x22);
  // From D:\SUB this leads to the root. The attribute query looks at the directory itself and
  // needs no entry for it, so a root works here without the probe.
  EXPECT_EQ(dos_get_attributes("..", a), 0);
  EXPECT_EQ(a, 0x10);
  EXPECT_EQ(dos_get_attributes("D:\\", a), 0);
  EXPECT_EQ(a, 0x10);
  EXPECT_EQ(dos_get_attributes("missing", a), 2);
  EXPECT_EQ(dos_get_attributes("*.txt", a), 2);

  EXPECT_EQ(dos_probe_directory("D:\\SUB"), 0);
  EXPECT_EQ(dos_probe_directory(".."), 0);
  EXPECT_EQ(dos_probe_directory("\\"), 0);
  // The file exists, but the probe accepts directories only and gives 3 for it as for a missing
  // name. Only a bad drive keeps its own status, 15.
  EXPECT_EQ(dos_probe_directory("F.TXT"), 3);
  EXPECT_EQ(dos_probe_directory("MISSING"), 3);
  EXPECT_EQ(dos_probe_directory("Q:\\"), 15);
  EXPECT_EQ(fake().cwd, host("d/sub"));  // the host's directory is where it was
}

TEST_F(Files, ExecNamesResolveToHostPaths) {
  make_dir("d");
  make_dir("d/bin");
  make_file("d/bin/Tool.sh", "#!/bin/sh\n");
  mount('D', "d");
  cd("d");
  apply();
  host_path_text path;
  EXPECT_EQ(dos_resolve_exec("BIN\\TOOL.SH", path), 0);
  // The path comes back in the host's spelling, "bin/Tool.sh", whatever case the DOS name used.
  EXPECT_EQ(std::string(path.view()), host("d/bin/Tool.sh"));
  EXPECT_EQ(dos_resolve_exec("D:\\BIN", path), 5);
  EXPECT_EQ(dos_resolve_exec("BIN\\NONE", path), 2);
  // The path found by the first call is gone: the function clears it before it looks up the name,
  // so a failure cannot leave an old program's path behind.
  EXPECT_TRUE(path.empty());
}

}  // namespace
}  // namespace morvik
