// Fixtures for the tests of the drive and file layer: a fresh host
// directory per test, drives mounted by environment variables as a user
// would, and helpers to make files with given contents, dates and modes.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "doslayer/drives.h"
#include "doslayer/process.h"

extern char** environ;

namespace morvik::testing {

class layer_test : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/morvik-layer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    char real[PATH_MAX];
    ASSERT_NE(realpath(tmpl, real), nullptr);
    top = real;
    ASSERT_NE(getcwd(real, sizeof real), nullptr);
    saved_cwd = real;
    for (char c = 'A'; c <= 'Z'; ++c) {
      unsetenv((std::string("MORVIK_DRIVE_") + c).c_str());
      unsetenv((std::string("MORVIK_LABEL_") + c).c_str());
    }
    setenv("TZ", "UTC0", 1);
    tzset();
    apply();
  }
  void TearDown() override {
    if (chdir(saved_cwd.c_str()) != 0) ADD_FAILURE() << "chdir back";
    std::string cmd = "chmod -R u+rwx '" + top + "' && rm -rf '" + top + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
    for (char c = 'A'; c <= 'Z'; ++c) {
      unsetenv((std::string("MORVIK_DRIVE_") + c).c_str());
      unsetenv((std::string("MORVIK_LABEL_") + c).c_str());
    }
    apply();
  }

  // Re-reads the settings, as a new run of the program would.
  static void apply() {
    dos_startup(environ);
    dos_drives_reset();
  }
  void mount(char letter, const std::string& rel) {
    setenv((std::string("MORVIK_DRIVE_") + letter).c_str(), (top + "/" + rel).c_str(), 1);
  }
  void go(const std::string& rel) {
    ASSERT_EQ(chdir((top + "/" + rel).c_str()), 0) << rel;
  }
  std::string host(const std::string& rel) const { return top + "/" + rel; }
  void dir(const std::string& rel) const { ASSERT_EQ(mkdir(host(rel).c_str(), 0755), 0) << rel; }
  void file(const std::string& rel, const std::string& bytes = "") const {
    std::ofstream(host(rel), std::ios::binary) << bytes;
  }
  // Sets the last-write time, in seconds since 1970 (UTC here).
  void touch(const std::string& rel, std::time_t t) const {
    struct timeval tv[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimes(host(rel).c_str(), tv), 0) << rel;
  }
  std::string read_host(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string top;
  std::string saved_cwd;
};

}  // namespace morvik::testing
