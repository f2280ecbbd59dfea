#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/function_table.h"
#include "core/test_support.h"
#include "doslayer/test_drive_tree.h"
#include "system/system.h"

namespace morvik {
namespace {

using testing::evaluate;
namespace fs = std::filesystem;

// Every test runs in a directory of its own, which is the current one.
// MORVIK_DOC names a file that is not there, so that no copy installed
// beside the test program takes the place of the current directory's.
class Help : public testing::drive_tree {
 protected:
  void SetUp() override {
    drive_tree::SetUp();
    environment({"MORVIK_DOC=" + missing()});
  }
  std::string missing() const { return host("missing.doc"); }
  static void doc(const std::string& contents) { std::ofstream("MORVIK.DOC", std::ios::binary) << contents; }
};

std::string topic_name(int i) {
  std::string name = "top";
  name += static_cast<char>('a' + i - 1);
  return name;
}

// A file of n entries named topa, topb, ...: "topa(x)" and one line each.
std::string entries(int n) {
  std::string s = "Functions\n\n";
  for (int i = 1; i <= n; ++i) {
    s += topic_name(i);
    s += "(x)\n    about ";
    s += topic_name(i);
    s += "\n\n";
  }
  return s;
}

std::string row(int first, int count) {
  std::string s;
  for (int i = first; i < first + count; ++i) {
    s += topic_name(i);
    s.append(11 - topic_name(i).size(), ' ');
  }
  s += "\n";
  return s;
}

const std::string heading = "\nHelp is available for the following functions:\n\n";

TEST_F(Help, ListsTheTopicsSevenARow) {
  struct row_case {
    int topics;
    std::string listing;
  };
  const row_case cases[] = {
      {0, heading},
      {3, heading + row(1, 3)},
      {7, heading + row(1, 7)},
      {14, heading + row(1, 7) + row(8, 7)},               // no line break after the last full row
      {15, heading + row(1, 7) + row(8, 7) + row(15, 1)},  // the short row is ended
  };
  for (const row_case& c : cases) {
    doc(entries(c.topics));
    testing::outcome o = evaluate("help()");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.result, "");
    EXPECT_EQ(o.err, c.listing) << c.topics;
  }
}

TEST_F(Help, OnlyLowerCaseNamesOfUpToElevenLettersAreTopics) {
  doc("Add(a,b)\n  upper case: no topic\n"
      "abcdefghijk(x)\n  eleven letters\n"
      "abcdefghijkl(x)\n  twelve letters: no topic\n"
      "ab c(x)\n  a blank before the parenthesis\n"
      " add(a,b)\n  indented\n"
      "1add(a,b)\n  a digit first\n"
      "mIxed(x)\n  an upper-case letter inside\n"
      "x(\n  one letter\n");
  // Two topics: abcdefghijk fills its eleven columns, x is padded to eleven.
  EXPECT_EQ(evaluate("help()").err, heading + "abcdefghijk" + "x          \n");
  EXPECT_EQ(evaluate("help(Add)").status, -1);
  EXPECT_EQ(evaluate("help(abcdefghijkl)").err, "help(abcdefghijkl): topic not found\n");
  EXPECT_EQ(evaluate("help(X)").err, "\nx(\n  one letter\n");
}

TEST_F(Help, ShowsOneEntryUpToTheBlankLine) {
  doc("MORVIK functions\n\n"
      "add(a,b)\n    The sum.\n    Example: add(1,2) gives 3.\n \t \n"
      "sub(a,b)\n    The difference.\n\n"
      "add(x)\n    A second entry of the same name is never reached.\n\n"
      "mult(a,b)\r\n    The product.\r\n\r\n"
      "last(x)\n    The file ends here\n    without a blank line");
  struct row {
    const char* call;
    int status;
    const char* err;
  };
  const row rows[] = {
      {"help(add)", 0, "\nadd(a,b)\n    The sum.\n    Example: add(1,2) gives 3.\n"},
      {"help(ADD)", 0, "\nadd(a,b)\n    The sum.\n    Example: add(1,2) gives 3.\n"},
      {"help(Sub)", 0, "\nsub(a,b)\n    The difference.\n"},
      {"help(mult)", 0, "\nmult(a,b)\n    The product.\n"},  // text mode: no carriage returns
      {"help(last)", 0, "\nlast(x)\n    The file ends here\n    without a blank line"},
      {"help(ad)", -1, "help(ad): topic not found\n"},  // the whole name must match
      {"help(addx)", -1, "help(addx): topic not found\n"},
      {"help( add)", -1, "help( add): topic not found\n"},
      {"help(MORVIK)", -1, "help(MORVIK): topic not found\n"},
  };
  for (const row& r : rows) {
    testing::outcome o = evaluate(r.call);
    EXPECT_EQ(o.status, r.status) << r.call;
    EXPECT_EQ(o.err, r.err) << r.call;
    EXPECT_EQ(o.result, "") << r.call;
  }
}

TEST_F(Help, ALongLineComesInPieces) {
  std::string topic = "long(" + std::string(200, 'x') + ")\n";
  std::string body = "  " + std::string(300, 'y') + "\n";
  doc(topic + body + "\nnext(x)\n  n\n");
  EXPECT_EQ(evaluate("help(long)").err, "\n" + topic + body);
  // The pieces are lines of their own when topics are looked for.
  doc("intro " + std::string(125, 'z') + "zap(x)\n\n");
  EXPECT_EQ(evaluate("help()").err, heading + "zap        \n");
}

TEST_F(Help, NeedsTheFileInTheCurrentDirectory) {
  const std::string not_found = missing() + " not found\n";
  testing::outcome o = evaluate("help()");
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.err, not_found);
  EXPECT_EQ(evaluate("help(add)").err, not_found);
  doc(entries(1));
  cd("sub");
  EXPECT_EQ(evaluate("help()").err, not_found);
  cd(".");
  EXPECT_EQ(evaluate("help()").status, 0);
  // A DOS name: the host file may be written in any case.
  fs::rename("MORVIK.DOC", "morvik.doc");
  EXPECT_EQ(evaluate("help(topa)").err, "\ntopa(x)\n    about topa\n");
}

// Without MORVIK.DOC in the current directory, MORVIK_DOC names the file by
// its host path: outside every drive, relative to the host's current
// directory, and never a directory.
TEST_F(Help, TakesTheFileThatMorvikDocNamesWhenTheCurrentDirectoryHasNone) {
  fs::create_directories("c/work");
  fs::create_directory("docs");
  std::ofstream("docs/two.doc", std::ios::binary) << entries(2);
  std::ofstream("c/work/morvik.doc", std::ios::binary) << entries(1);
  struct where {
    const char* cwd;      // below the test's directory
    std::string setting;  // MORVIK_DOC
    std::string err;      // what help() writes
  };
  const where cases[] = {
      {"c", host("docs/two.doc"), heading + row(1, 2)},  // not on drive C
      {"c", "../docs/two.doc", heading + row(1, 2)},
      {"c/work", host("docs/two.doc"), heading + row(1, 1)},  // the current directory's comes first
      {"c", host("docs"), host("docs") + " not found\n"},
  };
  for (const where& w : cases) {
    environment({"@C=c", "MORVIK_DOC=" + w.setting});
    cd(w.cwd);
    testing::outcome o = evaluate("help()");
    EXPECT_EQ(o.err, w.err) << w.cwd << " " << w.setting;
    EXPECT_EQ(o.status, w.err.rfind(heading, 0) == 0 ? 0 : -1) << w.cwd << " " << w.setting;
  }
}

TEST(Info, ShowsTheBannerAndGivesTheVersion) {
  for (const char* call : {"info()", "info(anything, at all)"}) {
    testing::outcome o = evaluate(call);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.result, "V2.5");
    EXPECT_EQ(o.err, "\nMORVIK - Batch file enhancer V2.5\n");
  }
}

// The names of the function table, in its order.
std::vector<std::string> table_names() {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < function_count; ++i) names.emplace_back(function_table[i].name);
  return names;
}

TEST_F(Help, TheShippedFileListsEveryFunction) {
  fs::copy_file(std::string(MORVIK_SOURCE_DIR) + "/MORVIK.DOC", "MORVIK.DOC");
  std::string listing = evaluate("help()").err;
  ASSERT_EQ(listing.substr(0, heading.size()), heading);
  std::string rows = listing.substr(heading.size());
  // Seven names a row, each in 11 columns.
  const std::size_t row_count = (function_count + 6) / 7;
  EXPECT_EQ(static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n')), row_count);
  EXPECT_EQ(rows.size(), function_count * 11 + row_count);
  EXPECT_EQ(rows.substr(0, 22), "abs        add        ");
  // Every entry shows and has some text under its topic line.
  for (const std::string& name : table_names()) {
    testing::outcome o = evaluate(std::string("help(") + name + ")");
    EXPECT_EQ(o.status, 0) << name;
    std::string start = "\n";
    start += name;
    start += "(";
    EXPECT_EQ(o.err.rfind(start, 0), 0u) << name;
    EXPECT_GE(std::count(o.err.begin(), o.err.end(), '\n'), 3) << name;
  }
}

}  // namespace
}  // namespace morvik
