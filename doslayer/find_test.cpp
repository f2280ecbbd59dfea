/*
 * Checks the directory search from outside, through the three DosFind calls, against small host
 * directories. Each test makes its files, mounts the directory as a drive and calls apply() before
 * it searches. Most checks go through search_all, which drains a search one record at a time and
 * closes it, and names, which flattens the result into one string to compare. The tests of record
 * layout, buffer room and handle states make the calls themselves. There is one search for the
 * whole process, so a search left open would change the statuses that later calls report.
 */
#include "doslayer/find.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "doslayer/drives.h"
#include "doslayer/files.h"
#include "doslayer/test_drive_tree.h"

namespace morvik {
namespace {

using Search = testing::drive_tree;

// The part of a packed record that search_all decodes; the date and time fields are left to the
// byte-for-byte test.
struct record {
  std::string name;
  unsigned attributes;
  std::uint32_t size;
};

// Every entry of a search, one record a call, as `matches` asks for them.
std::vector<record> search_all(const char* pattern, std::uint16_t mask, std::uint16_t* first_status = nullptr) {
  std::vector<record> out;
  // The length byte can tell at most 255, and 23 + 255 + 1 = 279, so no record runs out of room
  // here.
  unsigned char buf[280];
  // Handle 1 starts a search even if another is active, where find_new_handle would be refused
  // with 6.
  std::uint16_t handle = 1, count = 1;
  std::uint16_t st = DosFindFirst(pattern, &handle, mask, buf, sizeof buf, &count, 0);
  // Saved before the loop, which overwrites st with the statuses of DosFindNext.
  if (first_status != nullptr) *first_status = st;
  while (st == 0) {
    EXPECT_EQ(count, 1);
    out.push_back({std::string(reinterpret_cast<char*>(buf + 23), buf[22]), buf[20],
                   static_cast<std::uint32_t>(buf[12] | buf[13] << 8 | buf[14] << 16 | buf[15] << 24)});
    count = 1;
    st = DosFindNext(1, buf, sizeof buf, &count);
  }
  // The loop ends only on a failed call, be it the first one or the final 18, and both set the
  // count to 0. The search is then failed but not closed, which is why the close below still gives
  // 0.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DosFindClose(1), 0);
  return out;
}

// Each name is followed by a bar, so one comparison checks names, order and number, and an empty
// result is the empty string.
std::string names(const std::vector<record>& v) {
  std::string s;
  for (const record& r : v) s += r.name + "|";
  return s;
}

TEST_F(Search, RecordLayoutByteForByte) {
  make_dir("d");
  make_file("d/Alpha.txt", "hello");
  // The odd second is deliberate input for the rounding: DOS time counts in steps of two seconds,
  // so 59 is stored as 29 and reads back as 58.
  set_written("d/Alpha.txt", 1709214359);  // 2024-02-29 13:45:59
  set_attributes("d/Alpha.txt", dos_attr_readonly);
  mount('D', "d");
  apply();
  unsigned char buf[64];
  // A filler other than 0 shows both that the zero fields are really written and where the record
  // ends.
  std::memset(buf, 0xEE, sizeof buf);
  std::uint16_t handle = find_new_handle, count = 1;
  ASSERT_EQ(DosFindFirst("D:\\*.TXT", &handle, 0, buf, sizeof buf, &count, 0), 0);
  EXPECT_EQ(handle, 1);
  EXPECT_EQ(count, 1);
  // Words are stored low byte first: the date 0x585D appears as 5D 58, the time 0x6DBD as BD 6D.
  const unsigned char expected[] = {
      0,    0,    0,   0,   0,   0,   0,   0,                 // creation and access dates and times
      0x5D, 0x58,                                             // 2024-02-29: (44 << 9) | (2 << 5) | 29
      0xBD, 0x6D,                                             // 13:45:58: (13 << 11) | (45 << 5) | 29
      5,    0,    0,   0,                                     // size
      0,    0,    0,   0,                                     // allocated size
      0x21, 0,                                                // archive + read-only
      9,    'A',  'L', 'P', 'H', 'A', '.', 'T', 'X', 'T', 0,  // name length, name, NUL
  };
  ASSERT_EQ(sizeof expected, 23u + 9 + 1);
  EXPECT_EQ(std::memcmp(buf, expected, sizeof expected), 0);
  EXPECT_EQ(buf[sizeof expected], 0xEE);  // nothing written behind the record
  EXPECT_EQ(DosFindClose(1), 0);
}

TEST_F(Search, EntriesInDosNameOrderWithDotsInSubdirectories) {
  make_dir("d");
  make_dir("d/sub");
  for (const char* n : {"zeta.txt", "Alpha.txt", "!bang", "b.c"}) make_file(std::string("d/sub/") + n);
  make_dir("d/sub/inner");
  make_file("d/top.txt");
  mount('D', "d");
  cd("d/sub");
  apply();
  // The dots are merged by byte order, not put in front: '!' (21h) sorts before '.' (2Eh), so
  // !BANG precedes them.
  EXPECT_EQ(names(search_all("*.*", 0x37)), "!BANG|.|..|ALPHA.TXT|B.C|INNER|ZETA.TXT|");
  EXPECT_EQ(names(search_all("*.*", 0)), "!BANG|ALPHA.TXT|B.C|ZETA.TXT|");
  // Mask bit 10h adds directories to the normal files instead of selecting directories alone, so
  // !BANG is still found.
  EXPECT_EQ(names(search_all("*", 0x10)), "!BANG|.|..|INNER|");     // '*' alone: no extension
  EXPECT_EQ(names(search_all("d:..\\*.*", 0x37)), "SUB|TOP.TXT|");  // a drive's root has no dots
  EXPECT_EQ(names(search_all("D:/SUB/*.txt", 0)), "ALPHA.TXT|ZETA.TXT|");
  // As the last component, ".." is a pattern matched against the names, not a step to the parent
  // directory.
  EXPECT_EQ(names(search_all("..", 0x10)), "..|");
  // Name and extension are compared as separate blank-padded fields, so '?' cannot stand for the
  // dot: the C of the pattern meets a blank in the name B.
  EXPECT_EQ(names(search_all("b?c.?", 0)), "");
  EXPECT_EQ(names(search_all("b.?", 0)), "B.C|");
  EXPECT_EQ(names(search_all("ALPHA.TXT", 0)), "ALPHA.TXT|");
}

// Hidden, system and directory entries are found only when the mask asks
// for them; read-only and archive bits select nothing.
TEST_F(Search, HiddenAndSystemEntriesFollowTheMask) {
  for (const char* dir : {"d/folder", "d/.hdir"}) make_dir(dir);
  // Nothing sets the hidden bit on .hidden or .hdir, yet 22h and 12h are expected for them below:
  // the leading dot alone makes an entry hidden.
  const struct {
    const char* name;
    std::uint8_t bits;
  } files[] = {{"plain", 0},
               {".hidden", 0},
               {"ro", dos_attr_readonly},
               {"device", dos_attr_system},
               {"both", dos_attr_system | dos_attr_hidden}};
  for (const auto& f : files) {
    make_file(std::string("d/") + f.name);
    set_attributes(std::string("d/") + f.name, f.bits);
  }
  mount('D', "d");
  apply();
  auto all = search_all("D:\\*.*", 0x37);
  EXPECT_EQ(names(all), "BOTH|DEVICE|FOLDER|HDIR~1|HIDDEN~1|PLAIN|RO|");
  // In the order of the names above: BOTH is archive 20h + system 04h + hidden 02h = 26h, and
  // HDIR~1 is directory 10h + hidden 02h = 12h.
  const unsigned attrs[] = {0x26, 0x24, 0x10, 0x12, 0x22, 0x20, 0x21};
  for (std::size_t i = 0; i < all.size() && i < 7; ++i) EXPECT_EQ(all[i].attributes, attrs[i]) << all[i].name;
  EXPECT_EQ(names(search_all("D:\\*.*", 0)), "PLAIN|RO|");
  // One matching bit is not enough: BOTH stays out because its system bit is not in the mask, and
  // HDIR~1 because of its directory bit.
  EXPECT_EQ(names(search_all("D:\\*.*", 0x02)), "HIDDEN~1|PLAIN|RO|");
  EXPECT_EQ(names(search_all("D:\\*.*", 0x10)), "FOLDER|PLAIN|RO|");
  EXPECT_EQ(names(search_all("D:\\*.*", 0x04)), "DEVICE|PLAIN|RO|");
  EXPECT_EQ(names(search_all("D:\\*.*", 0x06)), "BOTH|DEVICE|HIDDEN~1|PLAIN|RO|");
  EXPECT_EQ(names(search_all("D:\\*.*", 0x21)), "PLAIN|RO|");
}

TEST_F(Search, ShortNamesForLongNamesAndCaseTwins) {
  make_dir("d");
  // Each file holds its own host name as content, so reading it through a short name tells which
  // file was reached.
  for (const char* n :
       {"longfilename.txt", "longfile2name.txt", "longfi~1.txt", "README.txt", "readme.TXT", "Readme.txt", "notes.txt"})
    make_file(std::string("d/") + n, n);
  mount('D', "d");
  apply();
  EXPECT_EQ(names(search_all("D:\\*.*", 0)),
            "LONGFI~1.TXT|LONGFI~2.TXT|LONGFI~3.TXT|NOTES.TXT|README~1.TXT|README~2.TXT|README~3.TXT|");
  // Each short name leads back to its host file.
  struct row {
    const char* dos;
    const char* host;
  };
  // Numbers follow the byte order of the host names: longfi~1.txt already occupies ~1, then
  // longfile2name gets ~2 and longfilename ~3, as '2' sorts before 'n'. Likewise README, Readme,
  // readme, capitals first.
  const row rows[] = {
      {"D:\\LONGFI~1.TXT", "longfi~1.txt"},  // a real 8.3 name keeps its name
      {"d:/longfi~2.txt", "longfile2name.txt"},
      {"D:LONGFI~3.TXT", "longfilename.txt"},
      {"D:\\README~1.TXT", "README.txt"},
      {"D:\\README~2.TXT", "Readme.txt"},
      {"D:\\README~3.TXT", "readme.TXT"},
      {"D:\\readme.TXT", "readme.TXT"},              // the exact host name
      {"D:\\LONGFILENAME.TXT", "longfilename.txt"},  // a host name in another case
      {"D:\\NOTES.TXT", "notes.txt"},
  };
  for (const row& r : rows) {
    dos_file f;
    ASSERT_EQ(dos_open(r.dos, dos_mode::read_binary, f), 0) << r.dos;
    char buf[64];
    int n = dos_fgets(f, buf, sizeof buf);
    dos_close(f);
    // A failed read gives -1; it is turned into an empty string, which shows up as a mismatch
    // instead of a huge length.
    EXPECT_EQ(std::string(buf, n > 0 ? n : 0), r.host) << r.dos;
  }
  // No entry holds the DOS name README.TXT; of the host names equal to it
  // without regard to case, the first in byte order is taken.
  dos_file f;
  ASSERT_EQ(dos_open("D:\\README.TXT", dos_mode::read_binary, f), 0);
  char first[64];
  EXPECT_EQ(dos_fgets(f, first, sizeof first), 10);
  EXPECT_STREQ(first, "README.txt");
  dos_close(f);

  // The same content, made in another order, gives the same short names.
  make_dir("e");
  for (const char* n :
       {"notes.txt", "Readme.txt", "readme.TXT", "longfilename.txt", "README.txt", "longfi~1.txt", "longfile2name.txt"})
    make_file(std::string("e/") + n, n);
  mount('E', "e");
  apply();
  EXPECT_EQ(names(search_all("E:\\*.*", 0)), names(search_all("D:\\*.*", 0)));
  ASSERT_EQ(dos_open("E:\\LONGFI~3.TXT", dos_mode::read_binary, f), 0);
  char buf[64];
  EXPECT_EQ(dos_fgets(f, buf, sizeof buf), 16);
  EXPECT_STREQ(buf, "longfilename.txt");
  dos_close(f);
}

TEST_F(Search, ManyLongNamesGetDistinctShortNames) {
  make_dir("d");
  for (int i = 0; i < 250; ++i) make_file("d/file" + std::to_string(100000 + i) + ".text");
  mount('D', "d");
  apply();
  auto all = search_all("D:\\*.*", 0);
  ASSERT_EQ(all.size(), 250u);
  // Strictly rising names are both sorted and distinct. The order also follows the numbers, since
  // digits sort before '~': FILE10~9, then FILE1~10, and FILE1~99, then FILE~100.
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].name, all[i].name);
  // Nine names keep six characters, ninety five, the rest four.
  EXPECT_EQ(all[0].name, "FILE10~1.TEX");
  EXPECT_EQ(all[9].name, "FILE1~10.TEX");
  EXPECT_EQ(all[99].name, "FILE~100.TEX");
  EXPECT_EQ(all.back().name, "FILE~250.TEX");
}

TEST_F(Search, BufferSizes) {
  make_dir("d");
  make_file("d/a.txt");
  make_file("d/b.txt");
  make_file("d/c.txt");
  mount('D', "d");
  apply();
  unsigned char buf[128];
  std::uint16_t handle = 1, count = 1;
  // A.TXT would need only 23 + 5 + 1 = 29 bytes, but 35 is refused because room is checked against
  // findbuf_min before any entry is looked at.
  EXPECT_EQ(DosFindFirst("D:\\*.*", &handle, 0, buf, 35, &count, 0), 111);
  EXPECT_EQ(count, 0);
  count = 1;
  EXPECT_EQ(DosFindNext(1, buf, sizeof buf, &count), 6);  // that search failed
  EXPECT_EQ(DosFindClose(1), 0);

  count = 1;
  // The minimum of 36 is 23 + 12 + 1, enough for the longest 8.3 name and its NUL.
  ASSERT_EQ(DosFindFirst("D:\\*.*", &handle, 0, buf, 36, &count, 0), 0);
  EXPECT_EQ(count, 1);
  EXPECT_STREQ(reinterpret_cast<char*>(buf + 23), "A.TXT");

  // 29 bytes for B.TXT leave 35: C.TXT waits for the next call.
  count = 3;
  ASSERT_EQ(DosFindNext(1, buf, 64, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_STREQ(reinterpret_cast<char*>(buf + 23), "B.TXT");
  count = 3;
  ASSERT_EQ(DosFindNext(1, buf, sizeof buf, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_STREQ(reinterpret_cast<char*>(buf + 23), "C.TXT");
  count = 3;
  EXPECT_EQ(DosFindNext(1, buf, sizeof buf, &count), 18);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DosFindClose(1), 0);

  // Records are packed one behind the other.
  count = 5;
  // Fewer records than asked for is still success. After three records 128 - 87 = 41 bytes are
  // left, so it is the end of the listing that stops the call, not the room.
  ASSERT_EQ(DosFindFirst("D:\\*.*", &handle, 0, buf, sizeof buf, &count, 0), 0);
  EXPECT_EQ(count, 3);
  EXPECT_STREQ(reinterpret_cast<char*>(buf + 23), "A.TXT");
  EXPECT_STREQ(reinterpret_cast<char*>(buf + 29 + 23), "B.TXT");
  EXPECT_STREQ(reinterpret_cast<char*>(buf + 58 + 23), "C.TXT");
  EXPECT_EQ(DosFindClose(1), 0);
}

TEST_F(Search, StateMachineAndStatuses) {
  make_dir("d");
  make_file("d/only.txt");
  mount('D', "d");
  apply();
  unsigned char buf[64];
  std::uint16_t handle = 1, count = 1;

  EXPECT_EQ(DosFindClose(1), 6);  // nothing to close
  count = 1;
  EXPECT_EQ(DosFindNext(1, buf, sizeof buf, &count), 6);
  EXPECT_EQ(DosFindClose(1), 0);  // the failed call left a failed search

  count = 0;
  EXPECT_EQ(DosFindFirst("D:\\*.*", &handle, 0, buf, sizeof buf, &count, 0), 87);
  count = 1;
  EXPECT_EQ(DosFindFirst("D:\\*.*", &handle, 0x40, buf, sizeof buf, &count, 0), 87);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DosFindClose(1), 0);

  handle = 7;
  count = 1;
  EXPECT_EQ(DosFindFirst("D:\\*.*", &handle, 0, buf, sizeof buf, &count, 0), 6);
  EXPECT_EQ(DosFindClose(1), 0);

  handle = find_new_handle;
  count = 1;
  ASSERT_EQ(DosFindFirst("D:\\*.*", &handle, 0, buf, sizeof buf, &count, 0), 0);
  EXPECT_EQ(handle, 1);
  count = 0;
  // This is the one failure that returns before fail() is reached, so neither the search nor its
  // state is touched.
  EXPECT_EQ(DosFindNext(1, buf, sizeof buf, &count), 87);  // the search goes on
  count = 1;
  EXPECT_EQ(DosFindNext(2, buf, sizeof buf, &count), 6);
  EXPECT_EQ(count, 0);
  count = 1;
  EXPECT_EQ(DosFindNext(1, buf, sizeof buf, &count), 6);  // the wrong handle failed it
  EXPECT_EQ(DosFindClose(1), 0);
  EXPECT_EQ(DosFindClose(1), 6);

  // Handle 1 starts afresh; a new handle is refused while a search is active.
  handle = 1;
  count = 1;
  ASSERT_EQ(DosFindFirst("D:\\*.*", &handle, 0, buf, sizeof buf, &count, 0), 0);
  count = 1;
  // No close is needed in between: handle 1 releases the active search and begins the new one.
  ASSERT_EQ(DosFindFirst("D:\\ONLY.*", &handle, 0, buf, sizeof buf, &count, 0), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(buf + 23), "ONLY.TXT");
  handle = find_new_handle;
  count = 1;
  // The refusal also ends the search that was active, so the close below finds a failed search and
  // gives 0. The caller's handle is changed only after this check, hence still FFFFh.
  EXPECT_EQ(DosFindFirst("D:\\*.*", &handle, 0, buf, sizeof buf, &count, 0), 6);
  EXPECT_EQ(handle, find_new_handle);
  EXPECT_EQ(DosFindClose(1), 0);

  count = 1;
  handle = 1;
  ASSERT_EQ(DosFindFirst("D:\\*.*", &handle, 0, buf, sizeof buf, &count, 0), 0);
  count = 1;
  EXPECT_EQ(DosFindNext(1, buf, sizeof buf, &count), 18);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DosFindClose(1), 0);
  EXPECT_EQ(DosFindClose(1), 6);
}

TEST_F(Search, BadPatternsFailBeforeAnyDirectoryIsRead) {
  make_dir("d");
  make_dir("d/sub");
  make_file("d/x.txt");
  mount('D', "d");
  apply();
  struct row {
    const char* pattern;
    std::uint16_t status;
    // Whether the pattern gets far enough for the count of directory reads to rise.
    bool reads;
  };
  // LONGNAMES has nine characters where a DOS name holds eight, and A.B.C has two dots. The last
  // two rows have no last component, so the directory is checked but not listed, and the result is
  // 18.
  const row rows[] = {
      {"D:\\*X.TXT", 208, false},
      {"D:\\LONGNAMES.TXT", 206, false},
      {"D:\\A.B.C", 206, false},
      {"D:\\AB:C", 3, false},
      {"D:\\*.Q", 18, true},  // no match
      {"D:\\NOSUCH\\*.*", 3, true},
      {"D:\\x.txt\\*.*", 3, false},  // a file is no directory
      {"Q:\\*.*", 15, false},
      {"D:\\", 18, false},
      {"", 18, false},
  };
  for (const row& r : rows) {
    // Otherwise a listing kept from an earlier row could answer this one, and no read would be
    // counted.
    dos_drives_reset();  // no cached listing
    std::uint64_t before = dos_directory_reads();
    std::uint16_t st = 0;
    // Since the first call fails in each row, search_all also checks here that the count is 0 and
    // that the failed search can be closed.
    EXPECT_EQ(search_all(r.pattern, 0, &st).size(), 0u) << r.pattern;
    EXPECT_EQ(st, r.status) << r.pattern;
    EXPECT_EQ(dos_directory_reads() > before, r.reads) << r.pattern;
  }
}

TEST_F(Search, ChangesMadeByTheLayerAreSeen) {
  make_dir("d");
  make_file("d/one.txt");
  mount('D', "d");
  apply();
  // Searching before the changes matters: a listing kept from here and used again would lack the
  // names added below.
  EXPECT_EQ(search_all("D:\\*.TXT", 0).size(), 1u);
  dos_file f;
  ASSERT_EQ(dos_open("D:\\two.txt", dos_mode::append_text, f), 0);
  dos_close(f);
  EXPECT_EQ(names(search_all("D:\\*.TXT", 0)), "ONE.TXT|TWO.TXT|");
  make_file("d/three.txt");  // by someone else, at once
  EXPECT_EQ(names(search_all("D:\\*.TXT", 0)), "ONE.TXT|THREE.TXT|TWO.TXT|");
}

}  // namespace
}  // namespace morvik
