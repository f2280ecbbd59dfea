// Files of the POSIX host on a real tree: the owner's write right is the
// read-only attribute, whoever runs the program; appending removes a final
// Ctrl-Z from the file itself; a FIFO never makes the program wait.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(PosixFiles, AppendingAndFifosOnTheHost) {
  make_dir("d");
  mount('D', "d");
  cd("d");
  make_file("d/log.txt", "old\r\n\x1A");
  apply();
  dos_file f;
  ASSERT_EQ(dos_open("LOG.TXT", dos_mode::append_text, f), 0);
  EXPECT_EQ(dos_write_text(f, "new\n"), 0);
  EXPECT_EQ(dos_close(f), 0);
  EXPECT_EQ(contents("d/log.txt"), "old\r\nnew\r\n");

  ASSERT_EQ(mkfifo(host("d/pipe").c_str(), 0644), 0);
  apply();
  ASSERT_EQ(dos_open("PIPE", dos_mode::read_binary, f), 0);  // no writer: empty at once
  char c;
  EXPECT_EQ(dos_read(f, &c, 1), 0u);
  EXPECT_EQ(dos_close(f), 0);
  EXPECT_NE(dos_open("PIPE", dos_mode::append_text, f), 0);  // no reader: not opened
}

}  // namespace
}  // namespace morvik
