/*
 * Checks the decoding helpers of dta.h on hand-made bytes and register values, with no DOS call
 * made. A dta_image lays out a search record byte by byte, and found_in_dta must read the same
 * entry back from it. The other tests walk tables of inputs and expected results, with the failing
 * input printed beside most mismatches. Date words and volume labels are also passed on to the
 * layer's own dos_pack_date, dos_pack_time and dos_label_form, so the two sides must agree. No
 * state is shared between the tests.
 */
#include "doslayer/dos/dta.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace morvik::dos {
namespace {

// A DTA as DOS leaves it after a search: its own 21 bytes (left as noise
// here), then the entry.
struct dta_image {
  std::uint8_t b[dta_size];
  dta_image(std::uint8_t attributes, std::uint16_t time, std::uint16_t date, std::uint32_t size, const char* name) {
    // Nonzero filler, so that a read at a wrong offset or past the name's NUL gives visibly wrong
    // values instead of zeros.
    std::memset(b, 0xCC, sizeof b);
    b[0x15] = attributes;
    b[0x16] = static_cast<std::uint8_t>(time);
    b[0x17] = static_cast<std::uint8_t>(time >> 8);
    b[0x18] = static_cast<std::uint8_t>(date);
    b[0x19] = static_cast<std::uint8_t>(date >> 8);
    // Low byte first: 0x0123ABCD is stored as CD AB 23 01, the order in which found_in_dta joins
    // its two words.
    for (int i = 0; i < 4; ++i) b[0x1A + i] = static_cast<std::uint8_t>(size >> (8 * i));
    // The NUL is copied too, so a name may have at most 12 characters: 0x1E + 13 is 43, the end of
    // `b`.
    std::memcpy(b + 0x1E, name, std::strlen(name) + 1);
  }
};

TEST(DosDta, EntryFound) {
  // 2027-01-03 20:45:42, a size beyond 16 bits, noise after the name's NUL.
  const std::uint16_t date = (47 << 9) | (1 << 5) | 3, time = (20 << 11) | (45 << 5) | 21;
  dta_image d(0x21, time, date, 0x0123ABCDu, "README.TXT");
  // The ten characters end with a NUL at offset 10; this byte lies just behind it and must not
  // reach the name.
  d.b[0x1E + 11] = 'Z';
  const found_file f = found_in_dta(d.b);
  EXPECT_EQ(f.attributes, 0x21);
  EXPECT_EQ(f.time, time);
  EXPECT_EQ(f.date, date);
  EXPECT_EQ(f.size, 0x0123ABCDu);
  EXPECT_EQ(std::string(f.view()), "README.TXT");
  EXPECT_STREQ(f.name, "README.TXT");

  // The longest name, and a field without its NUL, cut at 12.
  EXPECT_EQ(std::string(found_in_dta(dta_image(0x10, 0, 0, 0, "ABCDEFGH.IJK").b).view()), "ABCDEFGH.IJK");
  dta_image full(0, 0, 0, 0, "ABCDEFGH.IJK");
  // Overwrites the NUL at offset 12, the field's last byte, so only the reader's own limit of 12
  // can end the name.
  full.b[0x1E + 12] = 'X';
  EXPECT_EQ(std::string(found_in_dta(full.b).view()), "ABCDEFGH.IJK");
  EXPECT_TRUE(found_in_dta(dta_image(0, 0, 0, 0, "").b).view().empty());
}

TEST(DosDta, DateAndTimeWords) {
  struct row {
    std::uint16_t date, time;
    int year, month, day, hour, minute, second;
  };
  // Seconds are stored halved: 21 reads as 42, and 30 would be 60, so that row falls back. The
  // year counts from 1980, which makes 127 the year 2107.
  const row rows[] = {
      {(47 << 9) | (1 << 5) | 3, (20 << 11) | (45 << 5) | 21, 2027, 1, 3, 20, 45, 42},
      {(0 << 9) | (1 << 5) | 1, 0, 1980, 1, 1, 0, 0, 0},
      {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, 2107, 12, 31, 23, 59, 58},
      {(16 << 9) | (2 << 5) | 29, (12 << 11) | 1, 1996, 2, 29, 12, 0, 2},
      // Words no clock writes: the date of an entry that has none.
      {0, 0, 1980, 1, 1, 0, 0, 0},
      {(10 << 9) | (13 << 5) | 1, 0, 1980, 1, 1, 0, 0, 0},
      {(10 << 9) | (0 << 5) | 1, 0, 1980, 1, 1, 0, 0, 0},
      {(10 << 9) | (5 << 5) | 0, 0, 1980, 1, 1, 0, 0, 0},
      {(10 << 9) | (5 << 5) | 1, 24 << 11, 1980, 1, 1, 0, 0, 0},
      {(10 << 9) | (5 << 5) | 1, 60 << 5, 1980, 1, 1, 0, 0, 0},
      {(10 << 9) | (5 << 5) | 1, 30, 1980, 1, 1, 0, 0, 0},
  };
  for (const row& r : rows) {
    const dos_datetime t = datetime_of(r.date, r.time);
    EXPECT_EQ(t.year, r.year) << r.date << " " << r.time;
    EXPECT_EQ(t.month, r.month) << r.date;
    EXPECT_EQ(t.day, r.day) << r.date;
    EXPECT_EQ(t.hour, r.hour) << r.time;
    EXPECT_EQ(t.minute, r.minute) << r.time;
    EXPECT_EQ(t.second, r.second) << r.time;
  }
}

// The words back through the layer's packing give the words DOS wrote.
TEST(DosDta, DateAndTimeWordsRoundTrip) {
  for (std::uint32_t date = 0; date <= 0xFFFF; date += 7) {
    // 0x5A3F holds 31 in its seconds field, thus 62 seconds, and always takes the fallback; 0xBF7D
    // is 23:59:58.
    for (std::uint32_t time : {0u, 1u, 0x5A3Fu, 0xBF7Du}) {
      const auto d = static_cast<std::uint16_t>(date), t = static_cast<std::uint16_t>(time);
      const dos_datetime x = datetime_of(d, t);
      // Rejected words come back as this fallback date and cannot pack to what they were, so they
      // are left out.
      if (x.year == 1980 && x.month == 1 && x.day == 1 && x.hour == 0 && x.minute == 0 && x.second == 0) continue;
      EXPECT_EQ(dos_pack_date(x), d);
      EXPECT_EQ(dos_pack_time(x), t);
    }
  }
}

TEST(DosDta, VolumeLabelFound) {
  struct row {
    const char* found;
    const char* label;
    const char* as_dos_gives_it;  // the layer's form of the label
  };
  const row rows[] = {
      {"HELLO WO.RLD", "HELLO WORLD", "HELLO WORLD"}, {"DATA", "DATA", "DATA"},          {"MYDISK.1", "MYDISK  1", "MYDISK  1"},
      {"ABCDEFGH.IJK", "ABCDEFGHIJK", "ABCDEFGHIJK"}, {"DRIVE_C", "DRIVE_C", "DRIVE_C"}, {"", "", ""},
  };
  // One buffer serves all rows, so label_of_found must also drop the label of the row before.
  bounded_text<255> label;
  for (const row& r : rows) {
    label_of_found(r.found, label);
    EXPECT_EQ(std::string(label.view()), r.label) << r.found;
    EXPECT_EQ(std::string(dos_label_form(label.view()).view()), r.as_dos_gives_it) << r.found;
  }
}

TEST(DosDta, DiskSpace) {
  struct row {
    std::uint16_t ax, bx, cx, dx;
    bool known;
    std::uint64_t total, available;
  };
  const row rows[] = {
      {1, 2000, 512, 2847, true, 1457664, 1024000},                                // a 1.44 MB diskette
      {64, 0, 512, 65535, true, 2147450880u, 0},                                   // a full 2 GB drive
      {0x4000, 0xFFFF, 0x1000, 0xFFFF, true, 0x3FFFC000000ull, 0x3FFFC000000ull},  // beyond 32 bits
      {0xFFFF, 1, 512, 1, false, 0, 0},                                            // no such drive
  };
  for (const row& r : rows) {
    // Nonzero start values show a result that was never written, even where the row expects 0, as
    // for the full drive.
    std::uint64_t total = 7, available = 7;
    ASSERT_EQ(disk_bytes(r.ax, r.bx, r.cx, r.dx, total, available), r.known) << r.ax;
    // disk_bytes returns before it sets its outputs for a missing drive, so that row's zeros are
    // not compared.
    if (!r.known) continue;
    EXPECT_EQ(total, r.total) << r.ax;
    EXPECT_EQ(available, r.available) << r.ax;
  }
}

TEST(DosDta, PathsForDosCalls) {
  struct row {
    const char* path;
    std::size_t cap;
    const char* call;  // nullptr: does not fit
  };
  // The capacity counts the NUL and a root's added backslash: "C:" needs 4 bytes, "AB.TXT" needs
  // 7. "C:X" is no bare root and stays as it is.
  const row rows[] = {
      {"C:", 8, "C:\\"},       {"C:\\SUB\\FILE.TXT", 64, "C:\\SUB\\FILE.TXT"},
      {"C:", 4, "C:\\"},       {"C:", 3, nullptr},
      {"AB.TXT", 7, "AB.TXT"}, {"AB.TXT", 6, nullptr},
      {"C:X", 8, "C:X"},
  };
  for (const row& r : rows) {
    char out[64];
    std::memset(out, 'x', sizeof out);
    const bool fits = call_path(r.path, out, r.cap);
    // Must stop the test on a mismatch: after a wrong success, r.call could be null below.
    ASSERT_EQ(fits, r.call != nullptr) << r.path << " " << r.cap;
    if (fits) {
      EXPECT_STREQ(out, r.call);
    }
  }
  EXPECT_TRUE(ends_in_separator("C:\\BIN\\"));
  // A colon counts as a separator because a backslash after "C:" would turn the drive's current
  // directory into its root.
  EXPECT_TRUE(ends_in_separator("C:"));
  EXPECT_TRUE(ends_in_separator("BIN/"));
  EXPECT_FALSE(ends_in_separator("C:\\BIN"));
  EXPECT_FALSE(ends_in_separator(""));
}

}  // namespace
}  // namespace morvik::dos
