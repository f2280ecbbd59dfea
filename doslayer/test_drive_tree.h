// For the unit tests of the shared rules: a fresh tree for each test, held
// by the fake host in memory (test_fake_host.h) in place of the host's file
// calls, so the same cases run on every host. The host's current directory
// is moved about in it, and DOS drives are mounted on its directories
// through the start-up environment the layer sees (only what the test sets:
// MORVIK_DRIVE_x, MORVIK_LABEL_x, BBS, ...). Host paths are the fake's:
// host("d/x") is "/d/x". Times are taken as local time, as they stand.
// Tests that need the real host use test_host_tree.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "doslayer/drives.h"
#include "doslayer/fs_calls.h"
#include "doslayer/process.h"
#include "doslayer/test_environment.h"
#include "doslayer/test_fake_host.h"

namespace morvik::testing {

class drive_tree : public startup_environment<drive_tree> {
  friend class startup_environment<drive_tree>;

 protected:
  void SetUp() override {
    fake_host::current() = &fake_;
    dos_test_use_fs_calls(&fake_host::calls());
    cd(".");
    apply();
  }

  void TearDown() override {
    dos_startup(nullptr);
    dos_test_use_fs_calls(nullptr);
    fake_host::current() = nullptr;
  }

  // The fake host itself, for what the helpers below do not cover.
  fake_host& fake() { return fake_; }
  // The host path of `rel` below the tree's top.
  std::string host(const std::string& rel) const { return rel.empty() || rel == "." ? "/" : "/" + rel; }

  // ---- the tree ----

  // Makes `rel` (below the top, made if missing) the host's current
  // directory, and lets the layer see it.
  void cd(const std::string& rel) {
    make_dir(rel);
    fake_.cwd = host(rel);
    dos_drives_reset();
  }
  void make_dir(const std::string& rel) {
    if (fake_.make_dir(host(rel)) == nullptr) ADD_FAILURE() << "cannot make the directory " << rel;
  }
  // A file of `bytes`, its directories made if missing.
  void make_file(const std::string& rel, const std::string& bytes = "") {
    if (fake_.make_file(host(rel), bytes) == nullptr) ADD_FAILURE() << "cannot write " << rel;
  }
  std::string contents(const std::string& rel) {
    const fake_node* n = fake_.find(host(rel));
    return n != nullptr && !n->dir ? n->data : std::string();
  }
  bool exists(const std::string& rel) { return fake_.find(host(rel)) != nullptr; }
  void remove(const std::string& rel) {
    if (!fake_.remove(host(rel))) ADD_FAILURE() << "cannot remove " << rel;
  }
  void rename(const std::string& from, const std::string& to) {
    if (!fake_.rename(host(from), host(to))) ADD_FAILURE() << "cannot rename " << from;
  }
  // Sets the last write of `rel` to `seconds` after 1970-01-01 00:00:00.
  void set_written(const std::string& rel, std::int64_t seconds) { node(rel).written = seconds; }
  // Makes `rel` `size` bytes long: its bytes cut, or zero bytes added that
  // take no room (a sparse file).
  void resize(const std::string& rel, std::uint64_t size) {
    fake_node& n = node(rel);
    if (size <= n.data.size()) {
      n.data.resize(static_cast<std::size_t>(size));
      n.hole = 0;
    } else {
      n.hole = size - n.data.size();
    }
  }
  // A file `rel` that every write fails on, as on a full disk.
  void make_full_file(const std::string& rel) {
    make_file(rel);
    node(rel).full = true;
  }
  // Gives `rel` the attribute bits (read-only, hidden, system) `bits`.
  void set_attributes(const std::string& rel, std::uint8_t bits) { node(rel).attributes = bits; }

 private:
  fake_node& node(const std::string& rel) {
    fake_node* n = fake_.find(host(rel));
    if (n == nullptr) {
      ADD_FAILURE() << "no " << rel;
      static fake_node none;
      return none;
    }
    return *n;
  }

  fake_host fake_;
};

}  // namespace morvik::testing
