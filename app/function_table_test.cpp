// The function table against the documents that describe the functions
// (the table is the one list of them), and the README's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/function_table.h"

namespace morvik {
namespace {

std::vector<std::string> table_names() {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < function_count; ++i) names.emplace_back(function_table[i].name);
  return names;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::string source_file(const std::string& name) {
  std::ifstream in(std::string(MORVIK_SOURCE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find('\n', at);
    lines.push_back(file.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? file.size() : end + 1;
  }
  return lines;
}

// The name at the start of `line` after `before`: one or more of the letters
// a to z, then "(". "" when the line holds none there.
std::string name_after(const std::string& line, const std::string& before) {
  if (line.rfind(before, 0) != 0) return "";
  std::size_t end = before.size();
  while (end < line.size() && line[end] >= 'a' && line[end] <= 'z') ++end;
  if (end == before.size() || end >= line.size() || line[end] != '(') return "";
  return line.substr(before.size(), end - before.size());
}

TEST(FunctionTable, NamesEachFunctionOnceAsHelpFindsIt) {
  const std::vector<std::string> names = table_names();
  ASSERT_GT(names.size(), 0u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names) {
    // A help topic: one to eleven lower-case letters.
    EXPECT_EQ(name_after(name + "(", ""), name);
    EXPECT_LE(name.size(), 11u) << name;
  }
}

TEST(MorvikDoc, DescribesEveryFunctionAndNothingElse) {
  // The topics of MORVIK.DOC, by the rule help reads them with: one to
  // eleven lower-case letters at the start of a line, then "(".
  std::string docfile = source_file("MORVIK.DOC");
  ASSERT_FALSE(docfile.empty());
  std::vector<std::string> topics;
  for (const std::string& line : lines_of(docfile)) {
    EXPECT_LE(line.size(), 79u) << line;  // no line comes in pieces
    const std::string name = name_after(line, "");
    if (!name.empty() && name.size() <= 11) topics.push_back(name);
  }
  EXPECT_EQ(sorted(topics), sorted(table_names()));  // each function once, and only functions
}

// docs/functions.md gives each function a row: "| `NAME(...)` | ... |".
TEST(FunctionsMd, DescribesEveryFunctionAndNothingElse) {
  std::string page = source_file("docs/functions.md");
  ASSERT_FALSE(page.empty());
  std::vector<std::string> rows;
  for (const std::string& line : lines_of(page)) {
    const std::string name = name_after(line, "| `");
    if (!name.empty()) rows.push_back(name);
  }
  EXPECT_EQ(sorted(rows), sorted(table_names()));
}

// Where a document counts the functions ("95 functions", "95 built-in
// functions", across a line end too), it counts those of the table.
// The numbers that stand before "functions" or "built-in functions" in
// `text`, with blanks or line ends between.
std::vector<std::string> function_counts(const std::string& text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto word = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  const std::string noun = "functions";
  const std::string adjective = "built-in";
  std::vector<std::string> counts;
  for (std::size_t at = text.find(noun); at != std::string::npos; at = text.find(noun, at + 1)) {
    if (at + noun.size() < text.size() && word(text[at + noun.size()])) continue;
    std::size_t q = at;
    while (q > 0 && blank(text[q - 1])) --q;
    if (q == at) continue;
    if (q >= adjective.size() && text.compare(q - adjective.size(), adjective.size(), adjective) == 0) {
      std::size_t r = q - adjective.size();
      q = r;
      while (q > 0 && blank(text[q - 1])) --q;
      if (q == r) continue;
    }
    std::size_t d = q;
    while (d > 0 && digit(text[d - 1])) --d;
    if (d < q) counts.push_back(text.substr(d, q - d));
  }
  return counts;
}

TEST(Documents, CountTheFunctionsOfTheTable) {
  std::vector<std::string> files = {"README.md", "morvik.1", "MORVIK.DOC", "packaging/package.cmake"};
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MORVIK_SOURCE_DIR) + "/docs")) {
    if (entry.path().extension() == ".md") files.push_back("docs/" + entry.path().filename().string());
  }
  int counts = 0;
  for (const std::string& file : files) {
    const std::string text = source_file(file);
    EXPECT_FALSE(text.empty()) << file;
    for (const std::string& n : function_counts(text)) {
      EXPECT_EQ(n, std::to_string(function_count)) << file << ": " << n << " functions";
      ++counts;
    }
  }
  EXPECT_GE(counts, 5);  // the README, the manual page, the package and two pages of docs/
}

// The README serves a first reading, at most 16 KB; what goes further
// stands in docs/.
TEST(Readme, StaysWithinSixteenKilobytes) {
  const std::string readme = source_file("README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_LE(readme.size(), 16384u);
}

}  // namespace
}  // namespace morvik
