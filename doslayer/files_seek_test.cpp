// Reading on after a seek: the first read then fetches one page, and
// whatever follows must come as if the buffer had been filled at once.
#include <gtest/gtest.h>

#include <string>

#include "doslayer/drives.h"
#include "doslayer/files.h"
#include "doslayer/test_drive_tree.h"

namespace morvik {
namespace {

// DATA.BIN in the current directory, as drive C sees it.
class FileSeek : public testing::drive_tree {
 protected:
  void write(const std::string& bytes) {
    make_file("DATA.BIN", bytes);
    dos_drives_reset();
  }
};

TEST_F(FileSeek, ReadingGoesOnPastTheFirstPage) {
  std::string data;
  for (int i = 0; i < 200000; ++i) data.push_back(static_cast<char>('a' + i % 26));
  data[5000 + 4095] = '\r';  // a CR LF split by the first page after a seek to 5000
  data[5000 + 4096] = '\n';
  write(data);
  dos_file f;
  ASSERT_EQ(dos_open("DATA.BIN", dos_mode::read_binary, f), 0);
  std::string got(150000, '\0');
  ASSERT_EQ(dos_seek(f, 1000), 0);
  ASSERT_EQ(dos_read(f, got.data(), got.size()), got.size());
  EXPECT_TRUE(got == data.substr(1000, 150000));
  std::string line(10000, '\0');
  ASSERT_EQ(dos_seek(f, 5000), 0);
  EXPECT_EQ(dos_fgets(f, line.data(), 10000), 4097);
  EXPECT_EQ(line.substr(0, 4097), data.substr(5000, 4097));
  dos_close(f);

  ASSERT_EQ(dos_open("DATA.BIN", dos_mode::read_text, f), 0);
  ASSERT_EQ(dos_seek(f, 5000), 0);
  EXPECT_EQ(dos_fgets(f, line.data(), 10000), 4096);  // the CR before the LF is dropped
  EXPECT_EQ(line.substr(0, 4096), data.substr(5000, 4095) + "\n");
  EXPECT_EQ(dos_fgets(f, line.data(), 5), 4);
  EXPECT_EQ(line.substr(0, 4), data.substr(5000 + 4097, 4));
  dos_close(f);
}

}  // namespace
}  // namespace morvik
