#include <gtest/gtest.h>

#include <string>

#include "doslayer/spawn.h"
#include "doslayer/test_drive_tree.h"

namespace morvik {
namespace {

// The rules of the search on the fake host, whose search path is PATH's
// directories separated by ':' (the POSIX host's own ways with PATH are
// tested in posix/program_search_test.cpp). Host files: a/first.exe a/tool/
// a/Mixed.COM b/first b/tool b/both.com b/both.exe b/prog.exe
// here/here.com; drive D is the top directory, its current directory HERE.
class ProgramSearch : public testing::drive_tree {
 protected:
  void SetUp() override {
    testing::drive_tree::SetUp();
    for (const char* d : {"a", "a/tool", "b", "here"}) make_dir(d);
    for (const char* f :
         {"a/first.exe", "a/Mixed.COM", "b/first", "b/tool", "b/both.com", "b/both.exe", "b/prog.exe", "here/here.com"})
      make_file(f, "#!/bin/sh\n");
    mount('D', "");
    cd("here");
  }
  // The host path found for `name` with PATH set to `search` ("{}" stands
  // for the test's top directory), relative to the top; "-" for none.
  std::string found(const std::string& search, const char* name) {
    const std::string top;  // the fake's top directory
    std::string value = search;
    for (std::size_t at; (at = value.find("{}")) != std::string::npos;) value.replace(at, 2, top);
    set_variable("PATH", search == "-" ? nullptr : value.c_str());
    apply();
    static host_path_text path;
    if (!dos_find_program(name, path)) return "-";
    std::string p(path.view());
    return p.rfind(top + "/", 0) == 0 ? p.substr(top.size() + 1) : p;
  }
};

TEST_F(ProgramSearch, BareNamesGoThroughThePathDirectoryByDirectory) {
  struct row {
    const char* search;
    const char* name;
    const char* want;
  };
  const row rows[] = {
      {"{}/a:{}/b", "prog", "b/prog.exe"},    // a directory without it is passed over
      {"{}/a:{}/b", "first", "a/first.exe"},  // every suffix in one directory before the next
      {"{}/b:{}/a", "first", "b/first"},      // the name as given comes first
      {"{}/a:{}/b", "tool", "b/tool"},        // a directory is never a program
      {"{}/b", "both", "b/both.com"},         // .com before .exe
      {"{}/b", "both.exe", "b/both.exe"},     // a name with an extension gets no suffix
      {"{}/b", "prog.com", "-"},
      {"{}/a", "mixed", "-"},  // host names are matched exactly
      {"-", "prog", "-"},      // no PATH: nothing is found
  };
  for (const row& r : rows) EXPECT_EQ(found(r.search, r.name), r.want) << r.search << " " << r.name;
}

TEST_F(ProgramSearch, NamesWithAPathAreDosNamesThroughTheDrives) {
  struct row {
    const char* name;
    const char* want;
  };
  const row rows[] = {
      {"D:\\B\\PROG", "b/prog.exe"},  // any case, suffixes added
      {"..\\a\\mixed", "a/Mixed.COM"},
      {"d:/b/both", "b/both.com"},
      {"\\A\\TOOL", "-"},  // a directory
      {"HERE", "-"},       // bare: a host name in the search path, matched exactly
      {"D:\\B\\PROG.COM", "-"},
      {"E:\\PROG", "-"},  // no such drive
  };
  for (const row& r : rows) EXPECT_EQ(found("{}/none:", r.name), r.want) << r.name;
}

}  // namespace
}  // namespace morvik
