// Files of the POSIX host on a real tree: the owner's write right is the
// read-only attribute, whoever runs the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "doslayer/files.h"
#include "doslayer/test_host_tree.h"

namespace morvik {
namespace {

using PosixFiles = testing::host_tree;

TEST_F(PosixFiles, TheOwnersWriteBitIsTheReadOnlyAttribute) {
  make_dir("d");
  mount('D', "d");
  cd("d");
  struct row {
    mode_t mode;
    std::uint8_t attributes;
    std::uint16_t append;
  };
  const row rows[] = {{0644, 0x20, 0}, {0444, 0x21, 5}, {0555, 0x21, 5}, {0466, 0x21, 5}, {0200, 0x20, 0}};
  int i = 0;
  for (const row& r : rows) {
    const std::string name = "f" + std::to_string(i++) + ".txt";
    make_file("d/" + name, "one\r\n");
    ASSERT_EQ(chmod(host("d/" + name).c_str(), r.mode), 0);
    apply();
    std::uint8_t attributes = 0;
    EXPECT_EQ(dos_get_attributes(name, attributes), 0) << name;
    EXPECT_EQ(attributes, r.attributes) << name;
    dos_file f;
    EXPECT_EQ(dos_open(name, dos_mode::append_text, f), r.append) << name;
    if (f.is_open()) {
      EXPECT_EQ(dos_write_text(f, "x\n"), 0);
      EXPECT_EQ(dos_close(f), 0);
    }
    ASSERT_EQ(chmod(host("d/" + name).c_str(), 0644), 0);
    EXPECT_EQ(contents("d/" + name), r.append == 0 ? "one\r\nx\r\n" : "one\r\n") << name;
  }
}

}  // namespace
}  // namespace morvik
