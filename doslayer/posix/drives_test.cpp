// The drives of the POSIX host on real trees: drive C on the host's root
// when no drive is set, current directories that the host cannot name
// (deeper than its path limit, or removed), and the labels that the system
// names.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/text.h"
#include "doslayer/drives.h"
#include "doslayer/posix/fs.h"
#include "doslayer/resolve.h"
#include "doslayer/test_host_tree.h"

namespace morvik {
namespace {

using PosixDrives = testing::host_tree;

std::string cur_dir(std::uint16_t drive) {
  char buf[300];
  std::int16_t len = sizeof buf;
  std::uint16_t st = DosQCurDir(drive, buf, &len);
  return st == 0 ? std::string(buf) : "<" + std::to_string(st) + ">";
}

TEST_F(PosixDrives, WithoutSettingsDriveCIsTheHostRoot) {
  cd(".");
  std::uint16_t drive = 0;
  std::uint32_t map = 0;
  EXPECT_EQ(DosQCurDisk(&drive, &map), 0);
  EXPECT_EQ(drive, 3);
  EXPECT_EQ(map, 1u << 2);
  ASSERT_EQ(chdir("/"), 0);
  apply();
  EXPECT_EQ(cur_dir(0), "");
  ASSERT_EQ(chdir("/tmp"), 0);
  apply();
  EXPECT_EQ(cur_dir(0), "TMP");
  EXPECT_EQ(cur_dir(3), "TMP");
  EXPECT_EQ(cur_dir(4), "<15>");
}

// Enters a chain of directories below the current one that is longer than
// the host's path limit, one relative step at a time.
void enter_deep_chain() {
  const std::string step(200, 'd');
  for (std::size_t depth = 0; depth <= PATH_MAX; depth += step.size() + 1) {
    ASSERT_EQ(mkdir(step.c_str(), 0755), 0);
    ASSERT_EQ(chdir(step.c_str()), 0);
  }
}

// A host directory that the host cannot name is found on its drive, but
// nothing is taken relative to it, least of all the drive's root.
TEST_F(PosixDrives, ACurrentDirectoryWithoutAHostNameIsNeverTheRoot) {
  make_dir("c");
  make_dir("d");
  make_dir("d/gone");
  make_dir("e");
  make_dir("outside");
  mount('C', "c");
  mount('D', "d");
  mount('E', "e");
  struct row {
    const char* name;
    std::uint16_t status;
    const char* path;  // below the test's directory, when found
  };
  const row rows[] = {
      {"x", 3, nullptr}, {"D:x", 3, nullptr}, {"..\\x", 3, nullptr}, {"", 3, nullptr},
      {"\\x", 2, "d/x"}, {"D:\\x", 2, "d/x"}, {"C:x", 2, "c/x"},     {"E:\\", 0, "e"},
  };
  auto check = [&](const char* what) {
    apply();
    std::uint16_t drive = 0;
    std::uint32_t map = 0;
    DosQCurDisk(&drive, &map);
    EXPECT_EQ(drive, 4) << what;
    EXPECT_EQ(cur_dir(0), "<3>") << what;
    EXPECT_EQ(cur_dir(4), "<3>") << what;
    EXPECT_EQ(cur_dir(3), "") << what;
    for (const row& r : rows) {
      dosfs::resolved out;
      EXPECT_EQ(dosfs::resolve(r.name, out), r.status) << what << ": " << r.name;
      if (r.path != nullptr) {
        EXPECT_EQ(std::string(out.path.view()), host(r.path)) << what << ": " << r.name;
      }
    }
  };
  cd("d");
  enter_deep_chain();
  check("deeper than the path limit");
  cd("d/gone");
  ASSERT_EQ(rmdir(host("d/gone").c_str()), 0);
  check("removed");

  cd("outside");  // outside every drive, as a shallow one: the lowest, at its root
  enter_deep_chain();
  apply();
  std::uint16_t drive = 0;
  std::uint32_t map = 0;
  DosQCurDisk(&drive, &map);
  EXPECT_EQ(drive, 3);
  EXPECT_EQ(cur_dir(0), "");
}

TEST_F(PosixDrives, FilesystemLabelsThroughTheSystemsNames) {
  // A stand-in for /dev/disk/by-label: links to device nodes, named as udev
  // names them (a blank written \x20).
  make_dir("by-label");
  ASSERT_EQ(symlink("/dev/null", host("by-label/MY\\x20DISK").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", host("by-label/OTHER").c_str()), 0);
  struct stat null_st;
  ASSERT_EQ(stat("/dev/null", &null_st), 0);
  bounded_text<64> label;
  EXPECT_TRUE(posix_fs::filesystem_label_in(host("by-label").c_str(), null_st.st_rdev, nullptr, label));
  EXPECT_EQ(label.view(), "MY DISK");
  EXPECT_FALSE(posix_fs::filesystem_label_in(host("by-label").c_str(), 0, nullptr, label));
  EXPECT_TRUE(posix_fs::filesystem_label_in(host("by-label").c_str(), 0, "/dev/zero", label));
  EXPECT_EQ(label.view(), "OTHER");
  EXPECT_FALSE(posix_fs::filesystem_label_in(host("missing").c_str(), null_st.st_rdev, nullptr, label));
}

}  // namespace
}  // namespace morvik
