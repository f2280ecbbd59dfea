// What the POSIX host reports of its entries, on a real tree: a FIFO and a
// link that leads nowhere are system files, a link shows what it leads to,
// the owner's missing write right is the read-only attribute, and a name
// that begins with '.' is hidden.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "doslayer/drives.h"
#include "doslayer/find.h"
#include "doslayer/posix/syscalls.h"
#include "doslayer/test_host_tree.h"

namespace morvik {
namespace {

using PosixSearch = testing::host_tree;

// Every entry of a search as NAME:attributes (hex), in the order found.
std::string entries(const char* pattern, std::uint16_t mask) {
  std::string out;
  unsigned char buf[280];
  std::uint16_t handle = 1, count = 1;
  for (std::uint16_t st = DosFindFirst(pattern, &handle, mask, buf, sizeof buf, &count, 0); st == 0;
       st = DosFindNext(1, buf, sizeof buf, &count)) {
    char attr[8];
    std::snprintf(attr, sizeof attr, ":%02x|", buf[20]);
    out += std::string(reinterpret_cast<char*>(buf + 23), buf[22]) + attr;
    count = 1;
  }
  DosFindClose(1);
  return out;
}

TEST_F(PosixSearch, EntriesShowWhatTheHostHolds) {
  make_dir("d");
  make_file("d/plain");
  make_file("d/.hidden");
  make_dir("d/folder");
  make_dir("d/.hdir");
  make_file("d/ro");
  ASSERT_EQ(chmod(host("d/ro").c_str(), 0444), 0);
  ASSERT_EQ(mkfifo(host("d/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("plain", host("d/tofile").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", host("d/broken").c_str()), 0);
  mount('D', "d");
  apply();
  EXPECT_EQ(entries("D:\\*.*", 0x37), "BROKEN:04|FOLDER:10|HDIR~1:12|HIDDEN~1:22|PIPE:04|PLAIN:20|RO:21|TOFILE:20|");
  // The entry's type leaves out some before they are looked at, the
  // target's facts the others.
  EXPECT_EQ(entries("D:\\*.*", 0), "PLAIN:20|RO:21|TOFILE:20|");
  EXPECT_EQ(entries("D:\\*.*", 0x04), "BROKEN:04|PIPE:04|PLAIN:20|RO:21|TOFILE:20|");
}

// The host's read of a directory fails part way: the 10th readdir fails.
int readdirs = 0;
struct dirent* readdir_failing_the_tenth(DIR* dir) {
  if (++readdirs == 10) {
    errno = EIO;
    return nullptr;
  }
  return real_posix_calls.readdir(dir);
}

// A directory whose read fails part way is no listing: the search finds
// none of the entries read before the failure, and the next search reads
// the directory afresh.
TEST_F(PosixSearch, AListingCutShortIsNoListing) {
  for (int i = 0; i < 50; ++i) make_file("d/f" + std::to_string(i) + ".txt");
  mount('D', "d");
  apply();
  posix_calls failing = real_posix_calls;
  failing.readdir = readdir_failing_the_tenth;
  readdirs = 0;
  dos_test_use_posix_calls(&failing);
  std::string cut = entries("D:\\*.TXT", 0);
  dos_test_use_posix_calls(nullptr);
  EXPECT_GE(readdirs, 10) << "the directory was never read so far";
  EXPECT_EQ(cut, "");
  std::string whole = entries("D:\\*.TXT", 0);
  EXPECT_EQ(std::count(whole.begin(), whole.end(), '|'), 50) << whole;
}

}  // namespace
}  // namespace morvik
