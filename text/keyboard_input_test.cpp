// char with its keys fed as the standard input: a file of bytes, each a key.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/test_support.h"

namespace morvik {
namespace {

// Every printable key that an argument list can hold: all but the blank and
// "(),", 91 of them, "~" the last.
std::string printable_keys() {
  std::string keys;
  for (char c = '!'; c <= '~'; ++c) {
    if (c != '(' && c != ')' && c != ',') keys.push_back(c);
  }
  return keys;
}

// Makes `typed` the standard input (the keys the next call reads).
void type_keys(const std::string& typed) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "morvik-char-keys";
  std::ofstream(file, std::ios::binary) << typed;
  ASSERT_NE(std::freopen(file.string().c_str(), "rb", stdin), nullptr);
}

struct key_case {
  std::string keys;   // the list that char is given
  std::string typed;  // the bytes on the standard input
  std::string taken;  // the key stored
  int refused;        // bells before it
};

TEST(Char, KeepsEveryKeyOfItsList) {
  testing::memory_block block(4096, {});
  const std::string all = printable_keys();
  ASSERT_EQ(all.size(), 91u);
  const std::string many(5000, 'a');
  for (const key_case& c : {
           key_case{all, "~", "~", 0},                              // the 91st key
           key_case{all, all.substr(49, 1), all.substr(49, 1), 0},  // the 50th
           key_case{all, " ~", "~", 1},                             // the blank is no key of the list
           key_case{many + "b", "cb", "b", 1},                      // behind 5000 others
           key_case{many + "b", "zza", "a", 2},
       }) {
    type_keys(c.typed);
    const testing::outcome o = testing::dispatch("char", "," + c.keys);
    EXPECT_EQ(o.status, 0) << c.typed;
    EXPECT_EQ(o.result, c.taken) << c.typed;
    EXPECT_EQ(o.err, std::string(static_cast<std::size_t>(c.refused), '\a') + c.taken + "\n") << c.typed;
  }
}

}  // namespace
}  // namespace morvik
