// For the unit tests: the start-up environment that the layer sees, set by
// the test (only what it sets: MORVIK_DRIVE_x, MORVIK_LABEL_x, BBS, ...).
// A tree fixture derives from it as `startup_environment<Tree>` and gives
// `host(rel)`, the host path of `rel` in its tree, and `make_dir(rel)`.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "doslayer/drives.h"
#include "doslayer/process.h"

namespace morvik::testing {

template <typename Tree>
class startup_environment : public ::testing::Test {
 protected:
  // Sets (or with nullptr removes) a variable; apply() lets the layer see it.
  void set_variable(const std::string& name, const char* value) {
    if (value != nullptr) {
      vars_[name] = value;
    } else {
      vars_.erase(name);
    }
  }
  // Drive `letter` on `rel` in the tree (which need not exist).
  void mount(char letter, const std::string& rel) {
    set_variable(std::string("MORVIK_DRIVE_") + letter, tree().host(rel).c_str());
  }
  // The whole environment afresh, then apply(): NAME=value entries, with
  // "@X=dir" standing for drive X on `dir` in the tree, made if missing.
  void environment(std::initializer_list<std::string> entries) {
    vars_.clear();
    for (const std::string& e : entries) {
      if (e.size() > 3 && e[0] == '@' && e[2] == '=') {
        tree().make_dir(e.substr(3));
        mount(e[1], e.substr(3));
      } else {
        const std::size_t eq = e.find('=');
        set_variable(e.substr(0, eq), e.substr(eq + 1).c_str());
      }
    }
    apply();
  }
  // Starts the layer afresh on the environment, as a new run of the program
  // would: drive settings and the host's current directory read again.
  void apply() {
    entries_.clear();
    for (const auto& [name, value] : vars_) entries_.push_back(name + "=" + value);
    pointers_.clear();
    for (std::string& e : entries_) pointers_.push_back(e.data());
    pointers_.push_back(nullptr);
    dos_startup(pointers_.data());
    dos_drives_reset();
  }

 private:
  Tree& tree() { return static_cast<Tree&>(*this); }

  std::map<std::string, std::string> vars_;
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

}  // namespace morvik::testing
