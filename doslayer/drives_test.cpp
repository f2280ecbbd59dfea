/*
 * Exercises the drive calls against directories made for each test. A test builds a tree, maps
 * drive letters onto it, picks the host directory and calls apply before it asks anything; later
 * changes to that setup are followed by another apply. cur_dir and label_of wrap the two calls
 * that fill a buffer, so that the tests compare plain strings and statuses.
 */
#include "doslayer/drives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text.h"
#include "doslayer/test_drive_tree.h"

namespace morvik {
namespace {

using Drives = testing::drive_tree;

// A failure comes back as its status in angle brackets, such as "<15>", so one comparison tells an
// error from the empty text of a root.
std::string cur_dir(std::uint16_t drive, std::uint16_t* status = nullptr) {
  char buf[300];
  std::int16_t len = sizeof buf;
  std::uint16_t st = DosQCurDir(drive, buf, &len);
  if (status != nullptr) *status = st;
  return st == 0 ? std::string(buf) : "<" + std::to_string(st) + ">";
}

TEST_F(Drives, CurrentDriveIsTheDeepestThatHoldsTheHostDirectory) {
  make_dir("d");
  make_dir("d/sub");
  make_dir("d/sub/deeper");
  make_dir("e");
  mount('D', "d");
  mount('E', "e");
  mount('Q', "missing");  // names no directory: no drive
  cd("d/sub/deeper");
  apply();
  std::uint16_t drive = 0;
  std::uint32_t map = 0;
  DosQCurDisk(&drive, &map);
  EXPECT_EQ(drive, 4);
  // Drive n has bit n-1: D is bit 3 and E bit 4, while Q, without a directory, sets none.
  EXPECT_EQ(map, (1u << 3) | (1u << 4));
  EXPECT_EQ(cur_dir(0), "SUB\\DEEPER");
  EXPECT_EQ(cur_dir(4), "SUB\\DEEPER");
  EXPECT_EQ(cur_dir(5), "");  // every other drive stands at its root
  EXPECT_EQ(cur_dir(3), "<15>");
  EXPECT_EQ(cur_dir(17), "<15>");
  EXPECT_EQ(cur_dir(27), "<15>");

  // F's root lies deeper than D's on the way to the host directory, so F becomes current and D
  // falls back to its own root.
  mount('F', "d/sub");
  apply();
  DosQCurDisk(&drive, &map);
  EXPECT_EQ(drive, 6);
  EXPECT_EQ(map, (1u << 3) | (1u << 4) | (1u << 5));
  EXPECT_EQ(cur_dir(0), "DEEPER");
  EXPECT_EQ(cur_dir(4), "");

  cd(".");  // outside every drive: the lowest, at its root
  apply();
  DosQCurDisk(&drive, &map);
  EXPECT_EQ(drive, 4);
  EXPECT_EQ(cur_dir(0), "");
}

TEST_F(Drives, CurrentDirectoryUsesShortNamesAndTheLengthProtocol) {
  make_dir("d");
  make_dir("d/Long Directory Name");
  make_dir("d/Long Directory Name/x");
  mount('D', "d");
  cd("d/Long Directory Name/x");
  apply();
  EXPECT_EQ(cur_dir(0), "LONGDI~1\\X");

  char buf[16];
  std::memset(buf, '#', sizeof buf);
  std::int16_t len = 10;  // "LONGDI~1\X" needs 11
  EXPECT_EQ(DosQCurDir(0, buf, &len), 111);
  EXPECT_EQ(len, 11);
  EXPECT_EQ(buf[0], '#');
  // The failed call left 11 in len, just enough for this one.
  EXPECT_EQ(DosQCurDir(0, buf, &len), 0);
  EXPECT_STREQ(buf, "LONGDI~1\\X");
  EXPECT_EQ(len, 11);

  len = -5;  // compared as a signed count
  // Read as unsigned, -5 would be 65531 and the call would succeed.
  EXPECT_EQ(DosQCurDir(0, buf, &len), 111);
  EXPECT_EQ(len, 11);

  cd("d");
  apply();
  len = 1;
  EXPECT_EQ(DosQCurDir(0, buf, &len), 0);  // the root: an empty text
  EXPECT_STREQ(buf, "");

  len = 7;
  std::strcpy(buf, "keep");
  EXPECT_EQ(DosQCurDir(9, buf, &len), 15);  // untouched
  EXPECT_EQ(len, 7);
  EXPECT_STREQ(buf, "keep");
}

// The EEh filling shows whether a failing call wrote anything to the record.
std::string label_of(std::uint16_t drive, std::uint16_t* status) {
  unsigned char rec[32];
  std::memset(rec, 0xEE, sizeof rec);
  *status = DosQFSInfo(drive, 2, rec, 18);
  if (*status != 0) {
    for (unsigned char c : rec) EXPECT_EQ(c, 0xEE) << "record touched on failure";
    return "";
  }
  EXPECT_EQ(rec[0] | rec[1] << 8, 0x21);  // 1980-01-01
  EXPECT_EQ(rec[2] | rec[3] << 8, 0);
  EXPECT_EQ(rec[5 + rec[4]], 0);
  return std::string(reinterpret_cast<char*>(rec + 5), rec[4]);
}

TEST_F(Drives, LabelsFromSettingsAndTheirStatuses) {
  make_dir("d");
  make_dir("e");
  mount('D', "d");
  mount('E', "e");
  set_variable("MORVIK_LABEL_D", "Hello World");
  set_variable("MORVIK_LABEL_E", "");  // set but empty: no label
  cd("d");
  apply();
  std::uint16_t st;
  EXPECT_EQ(label_of(4, &st), "HELLO WORLD");
  EXPECT_EQ(st, 0);
  EXPECT_EQ(label_of(0, &st), "HELLO WORLD");  // the current drive
  label_of(5, &st);
  EXPECT_EQ(st, 125);
  // 17 is within the range check and is only then found missing, hence 125; 27 fails the check
  // itself, hence 15.
  label_of(17, &st);  // no such drive
  EXPECT_EQ(st, 125);
  label_of(27, &st);
  EXPECT_EQ(st, 15);
  // '1' is 49, and 49 - 64 = -15 wraps to 65521, far above 26.
  label_of(static_cast<std::uint16_t>('1' - 64), &st);  // a digit as drive letter
  EXPECT_EQ(st, 15);

  unsigned char rec[32] = {};
  EXPECT_EQ(DosQFSInfo(4, 2, rec, 16), 111);
  EXPECT_EQ(DosQFSInfo(4, 1, rec, 17), 124);
  EXPECT_EQ(DosQFSInfo(4, 2, rec, 17), 0);  // 17 bytes hold the longest label
  EXPECT_EQ(rec[4], 11);

  set_variable("MORVIK_LABEL_D", "Data   ");
  apply();
  EXPECT_EQ(label_of(4, &st), "DATA");
}

TEST_F(Drives, DiskSpaceInBytes) {
  make_dir("d");
  mount('D', "d");
  apply();
  std::uint64_t total = 0, avail = 0;
  EXPECT_EQ(dos_disk_space(4, total, avail), 0);
  EXPECT_GT(total, 0u);
  // The figures are the host's own, so only their relation can be tested.
  EXPECT_LE(avail, total);
  EXPECT_EQ(dos_disk_space(5, total, avail), 15);
}

}  // namespace
}  // namespace morvik
