// For the files tests: a fresh temporary tree mounted as DOS drives through
// the layer's start-up environment (MORVIK_DRIVE_x, MORVIK_LABEL_x), the
// host's current directory moved into it, and calls run through the
// evaluator with the standard error stream captured.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/test_support.h"
#include "doslayer/drives.h"
#include "doslayer/process.h"

namespace morvik::testing {

namespace fs = std::filesystem;

class drive_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = fs::current_path();
    std::random_device rd;
    for (;;) {
      root_ = fs::temp_directory_path() / ("morvik-files-" + std::to_string(rd()));
      if (fs::create_directory(root_)) break;
    }
    root_ = fs::canonical(root_);
  }

  void TearDown() override {
    fs::current_path(saved_cwd_);
    dos_startup(nullptr);
    dos_drives_reset();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  const fs::path& root() const { return root_; }

  // The start-up environment the layer sees: NAME=value entries, with
  // "@X=dir" standing for MORVIK_DRIVE_X=<root>/dir. Reads the drives afresh.
  void environment(std::initializer_list<std::string> entries) {
    env_.clear();
    for (const std::string& e : entries) {
      if (e.size() > 3 && e[0] == '@' && e[2] == '=') {
        fs::create_directories(root_ / e.substr(3));
        env_.push_back("MORVIK_DRIVE_" + e.substr(1, 1) + "=" + (root_ / e.substr(3)).string());
      } else {
        env_.push_back(e);
      }
    }
    env_ptrs_.clear();
    for (std::string& e : env_) env_ptrs_.push_back(e.data());
    env_ptrs_.push_back(nullptr);
    dos_startup(env_ptrs_.data());
    dos_drives_reset();
  }

  // Makes `dir` (below the root) the host's current directory.
  void cd(const std::string& dir) {
    fs::create_directories(root_ / dir);
    fs::current_path(root_ / dir);
    dos_drives_reset();
  }

  fs::path make_dir(const std::string& rel) {
    fs::create_directories(root_ / rel);
    return root_ / rel;
  }

  fs::path make_file(const std::string& rel, const std::string& bytes = "") {
    fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

  std::string contents(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Sets the last write of `rel` to `seconds` after 1970-01-01 00:00:00 UTC.
  void set_written(const std::string& rel, std::int64_t seconds) {
    auto t = std::chrono::sys_seconds(std::chrono::seconds(seconds));
    fs::last_write_time(root_ / rel, std::chrono::file_clock::from_sys(t));
  }

 private:
  fs::path saved_cwd_;
  fs::path root_;
  std::vector<std::string> env_;
  std::vector<char*> env_ptrs_;
};

// A call and what it must give: its result, or (when `message` is set) the
// failure message it must write.
struct call {
  std::string expr;
  std::string result;
  std::string message = "";
};

inline void check_calls(std::initializer_list<call> calls) {
  for (const call& c : calls) {
    outcome o = evaluate(c.expr);
    if (c.message.empty()) {
      EXPECT_EQ(o.status, 0) << c.expr << ": " << o.err;
      EXPECT_EQ(o.result, c.result) << c.expr;
      EXPECT_EQ(o.err, "") << c.expr;
    } else {
      EXPECT_NE(o.status, 0) << c.expr;
      EXPECT_EQ(o.err, c.message) << c.expr;
    }
  }
}

// The same, straight through the dispatcher, for argument texts that an
// expression could not hold: the function's name, its argument text, and
// the result or the message.
struct dispatched {
  std::string name, args, result;
  std::string message = "";
};

inline void check_dispatch(std::initializer_list<dispatched> calls) {
  for (const dispatched& c : calls) {
    const outcome o = dispatch(c.name, c.args);
    const std::string label = c.name + "(" + c.args + ")";
    if (c.message.empty()) {
      EXPECT_EQ(o.status, ok) << label << ": " << o.err;
      EXPECT_EQ(o.result, c.result) << label;
      EXPECT_EQ(o.err, "") << label;
    } else {
      EXPECT_EQ(o.status, failed) << label;
      EXPECT_EQ(o.err, c.message) << label;
    }
  }
}

}  // namespace morvik::testing
