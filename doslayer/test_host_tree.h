// For the unit tests that need the real host (its links, rights, FIFOs and
// devices, its own search path, the block file): a fresh temporary tree of
// the host for each test, the host's current directory moved about in it,
// and DOS drives mounted on its directories through the start-up
// environment the layer sees (only what the test sets: MORVIK_DRIVE_x,
// MORVIK_LABEL_x, BBS, ...). Times are UTC. On Windows the drives are the
// machine's, and only the tests that use the current directory's drive
// apply. The tests of the shared rules use test_drive_tree.h instead.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "doslayer/drives.h"
#include "doslayer/process.h"
#include "doslayer/test_environment.h"

namespace morvik::testing {

class host_tree : public startup_environment<host_tree> {
  friend class startup_environment<host_tree>;

 protected:
  void SetUp() override {
    saved_cwd_ = std::filesystem::current_path();
    std::random_device rd;
    for (;;) {
      root_ = std::filesystem::temp_directory_path() / ("morvik-tree-" + std::to_string(rd()));
      if (std::filesystem::create_directory(root_)) break;
    }
    root_ = std::filesystem::canonical(root_);
#ifdef _WIN32
    ::_putenv_s("TZ", "UTC0");  // the C library's times; the layer's are the system's own
    ::_tzset();
#else
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
#endif
    cd(".");
    apply();
  }

  void TearDown() override {
    dos_startup(nullptr);
    dos_drives_reset();
    std::error_code ec;
    std::filesystem::current_path(root_.parent_path(), ec);
    remove_tree(root_.filename(), ec);
    if (ec) ADD_FAILURE() << "cannot remove " << root_ << ": " << ec.message();
    std::filesystem::current_path(saved_cwd_);
  }

  const std::filesystem::path& root() const { return root_; }
  // The host path of `rel` below the root.
  std::string host(const std::string& rel) const { return (root_ / rel).string(); }

  // ---- the host's tree ----

  // Makes `rel` (below the root, made if missing) the host's current
  // directory, and lets the layer see it.
  void cd(const std::string& rel) {
    make_dir(rel);
    std::filesystem::current_path(root_ / rel);
    dos_drives_reset();
  }
  std::filesystem::path make_dir(const std::string& rel) const {
    std::error_code ec;
    std::filesystem::create_directories(root_ / rel, ec);
    if (!std::filesystem::is_directory(root_ / rel)) ADD_FAILURE() << "cannot make the directory " << rel;
    return root_ / rel;
  }
  // A file of `bytes`, its directories made if missing.
  std::filesystem::path make_file(const std::string& rel, const std::string& bytes = "") const {
    const std::filesystem::path p = root_ / rel;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    if (!out) ADD_FAILURE() << "cannot write " << rel;
    return p;
  }
  std::string contents(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Sets the last write of `rel` to `seconds` after 1970-01-01 00:00:00 UTC.
  void set_written(const std::string& rel, std::int64_t seconds) const {
    const auto t = std::chrono::sys_seconds(std::chrono::seconds(seconds));
    std::error_code ec;
    std::filesystem::last_write_time(root_ / rel, std::chrono::file_clock::from_sys(t), ec);
    if (ec) ADD_FAILURE() << "cannot date " << rel << ": " << ec.message();
  }

 private:
  // Removes `name` below the current directory, and all it holds, going down
  // one directory at a time by relative names (a test may leave a chain
  // deeper than the host's path limit) and giving back the rights a test
  // took away.
  static void remove_tree(const std::filesystem::path& name, std::error_code& ec) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (fs::is_directory(fs::symlink_status(name, ignored))) {
      fs::permissions(name, fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::current_path(name, ec);
      if (ec) return;
      std::vector<fs::path> inside;
      for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) inside.push_back(e.path().filename());
      for (const fs::path& e : inside) remove_tree(e, ec);
      fs::current_path("..", ec);
      if (ec) return;
    }
    if (!ec) fs::remove(name, ec);
  }

  std::filesystem::path saved_cwd_;
  std::filesystem::path root_;
};

}  // namespace morvik::testing
