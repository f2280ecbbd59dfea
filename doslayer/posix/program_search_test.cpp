// The search path of the POSIX host, on a real tree: PATH's directories
// separated by ':', an empty one the current directory, names matched
// exactly as the host has them.
#include <gtest/gtest.h>

#include <string>

#include "doslayer/spawn.h"
#include "doslayer/test_host_tree.h"

namespace morvik {
namespace {

class PosixProgramSearch : public testing::host_tree {
 protected:
  void SetUp() override {
    testing::host_tree::SetUp();
    for (const char* d : {"a", "b", "here"}) make_dir(d);
    for (const char* f : {"a/Mixed.COM", "b/prog.exe", "here/here.com"}) make_file(f, "#!/bin/sh\n");
    mount('D', "");
    cd("here");
  }
  // The host path found for `name` with PATH set to `search` ("{}" stands
  // for the test's top directory), relative to the top; "-" for none.
  std::string found(const std::string& search, const char* name) {
    const std::string top = root().string();
    std::string value = search;
    for (std::size_t at; (at = value.find("{}")) != std::string::npos;) value.replace(at, 2, top);
    set_variable("PATH", value.c_str());
    apply();
    static host_path_text path;
    if (!dos_find_program(name, path)) return "-";
    std::string p(path.view());
    return p.rfind(top + "/", 0) == 0 ? p.substr(top.size() + 1) : p;
  }
};

TEST_F(PosixProgramSearch, PathIsReadAsThePosixHostReadsIt) {
  struct row {
    const char* search;
    const char* name;
    const char* want;
  };
  const row rows[] = {
      {"{}/a:{}/b", "prog", "b/prog.exe"},  {"{}/b/", "prog", "b/prog.exe"},  // a directory ending in '/'
      {"{}/b::{}/a", "here", "./here.com"},                                   // an empty directory is the current one
      {"", "here", "./here.com"},           {"{}/a", "mixed", "-"},           // host names are matched exactly
      {"{}/a", "Mixed.COM", "a/Mixed.COM"},
  };
  for (const row& r : rows) EXPECT_EQ(found(r.search, r.name), r.want) << r.search << " " << r.name;
}

}  // namespace
}  // namespace morvik
