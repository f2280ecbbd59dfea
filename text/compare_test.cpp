#include <gtest/gtest.h>

#include <string>

#include "core/test_support.h"
#include "core/handler.h"

namespace morvik {
namespace {

struct truth_case {
  const char* name;
  std::string args;
  const char* result;  // "1", "0", or nullptr: invalid arguments
};

std::ostream& operator<<(std::ostream& os, const truth_case& c) { return os << c.name << "(" << c.args << ")"; }

class truth_functions : public ::testing::TestWithParam<truth_case> {};

TEST_P(truth_functions, answer) {
  const truth_case& c = GetParam();
  const morvik::testing::outcome o = morvik::testing::dispatch(c.name, c.args);
  if (c.result == nullptr) {
    EXPECT_EQ(o.status, failed) << c;
    EXPECT_EQ(o.err, std::string(c.name) + "(" + c.args + "): invalid arguments\n") << c;
  } else {
    EXPECT_EQ(o.status, ok) << c;
    EXPECT_EQ(o.result, c.result) << c;
    EXPECT_EQ(o.err, "") << c;
  }
}

INSTANTIATE_TEST_SUITE_P(
    comparisons, truth_functions,
    ::testing::Values(truth_case{"eqs", "abc,abc", "1"}, truth_case{"eqs", "abc,ABC", "0"},
                    truth_case{"eqs", "abc, abc", "0"}, truth_case{"eqs", "a,b,c", "0"},
                    truth_case{"eqs", "b,c,b,c", "0"}, truth_case{"eqs", "x,x,", "0"},
                    truth_case{"nes", "a,b,c", "1"}, truth_case{"nes", "a,a", "0"},
                    truth_case{"lts", "B,a", "1"}, truth_case{"lts", "ab,abc", "1"}, truth_case{"lts", "abc,ab", "0"},
                    truth_case{"lts", "a,a", "0"}, truth_case{"les", "a,a", "1"}, truth_case{"les", "b,a", "0"},
                    truth_case{"gts", "b,abc", "1"}, truth_case{"gts", "a,a", "0"}, truth_case{"ges", "a,a", "1"},
                    truth_case{"ges", "a,b", "0"},
                    // Bytes from 128 up sort after every ASCII byte.
                    truth_case{"lts", "z,\x80", "1"}, truth_case{"gts", "\xff,\xfe", "1"},
                    truth_case{"eqs", "\xe9,\xe9", "1"}, truth_case{"lts", " ,!", "1"},
                    truth_case{"eqs", ",x", nullptr}, truth_case{"eqs", "x,", nullptr}, truth_case{"eqs", "x", nullptr},
                    truth_case{"eqs", "", nullptr}, truth_case{"nes", ",", nullptr}, truth_case{"lts", "a", nullptr},
                    truth_case{"les", ",b", nullptr}, truth_case{"gts", "a,", nullptr},
                    truth_case{"ges", "", nullptr}));

INSTANTIATE_TEST_SUITE_P(
    classes, truth_functions,
    ::testing::Values(truth_case{"alpha", "abcXYZ", "1"}, truth_case{"alpha", "ab c", "0"}, truth_case{"alpha", "", "1"},
                    truth_case{"alpha", "a,b", "0"}, truth_case{"alpha", "\xe9", "0"}, truth_case{"alpha", "a1", "0"},
                    truth_case{"alpha", "@[`{", "0"}, truth_case{"num", "0123", "1"}, truth_case{"num", "-1", "0"},
                    truth_case{"num", "", "1"}, truth_case{"num", "1 ", "0"}, truth_case{"num", "\xb2", "0"},
                    truth_case{"number", "-1.5", "1"}, truth_case{"number", "1e5", "0"},
                    truth_case{"number", "+-..", "1"}, truth_case{"number", "", "1"},
                    truth_case{"number", "1,5", "0"}, truth_case{"number", " 1", "0"}));

}  // namespace
}  // namespace morvik
