#include "base/text.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(Text, WritesBeyondTheCapacityAreCutAndFlagged) {
  static text t;
  EXPECT_EQ(t.capacity(), 32767u);  // the longest value a host keeps in one variable
  std::string full(text_max, 'x');
  EXPECT_TRUE(t.assign(full));
  EXPECT_FALSE(t.overflowed());
  EXPECT_FALSE(t.push_back('y'));
  EXPECT_TRUE(t.overflowed());
  EXPECT_EQ(t.size(), text_max);
  EXPECT_EQ(t.c_str()[text_max], '\0');

  t.assign("abc");
  EXPECT_FALSE(t.overflowed());  // a new content clears the flag
  EXPECT_FALSE(t.append(std::string(text_max, 'z')));
  EXPECT_EQ(t.size(), text_max);
  EXPECT_EQ(t.view().substr(0, 4), "abcz");

  bounded_text<5> small;
  EXPECT_FALSE(small.assign("abcdefg"));
  EXPECT_EQ(small.view(), "abcde");
  EXPECT_TRUE(small.overflowed());
}

// The characters lie right behind the header, for every size; a text is
// empty and terminated before anything is written, and a static one of the
// standard size is made by the compiler, not at start-up.
text never_written;
TEST(Text, LayoutAndInitialState) {
  static bounded_text<3> three;
  static bounded_text<4095> path;
  static bounded_text<text_max + 1> more(uncleared);
  EXPECT_EQ(never_written.c_str(), never_written.storage());
  EXPECT_EQ(three.data(), three.storage());
  EXPECT_EQ(path.data(), path.storage());
  EXPECT_EQ(more.data(), more.storage());
  EXPECT_EQ(std::string(never_written.c_str()), "");
  EXPECT_EQ(std::string(more.c_str()), "");
  EXPECT_EQ(more.capacity(), text_max + 1);
  EXPECT_EQ(three.capacity(), 3u);
  EXPECT_TRUE(more.assign(std::string(text_max + 1, 'm')));
}
static_assert(std::is_trivially_destructible_v<text>);

TEST(Text, CopiesOwnTheirStorage) {
  text a("one");
  text b(a);
  b.append("two");
  EXPECT_EQ(a.view(), "one");
  EXPECT_EQ(b.view(), "onetwo");
  a = b;
  EXPECT_EQ(a.view(), "onetwo");
  EXPECT_NE(a.c_str(), b.c_str());
}

TEST(Text, AssignFromItsOwnTail) {
  text t("abcdef");
  t.assign(t.view().substr(2));
  EXPECT_EQ(t.view(), "cdef");
}

TEST(Text, NumberWriters) {
  struct row {
    std::int64_t v;
    int width;
    char pad;
    const char* want;
  };
  const row rows[] = {{0, 0, ' ', "0"},    {65535, 0, ' ', "65535"}, {5, 2, '0', "05"},
                      {5, 3, ' ', "  5"},  {1234, 2, '0', "1234"},   {-7, 0, ' ', "-7"},
                      {-7, 3, '0', "-07"}, {-7, 3, ' ', " -7"},      {INT64_MIN, 0, ' ', "-9223372036854775808"}};
  for (const row& r : rows) {
    text t;
    append_signed(t, r.v, r.width, r.pad);
    EXPECT_EQ(t.view(), r.want) << r.v;
  }
  text u;
  append_unsigned(u, 4294967295u);
  append_unsigned(u, UINT64_MAX, 22, '0');
  EXPECT_EQ(u.view(),
            "4294967295"
            "0018446744073709551615");
  // A writer that does not fit stores what fits and flags it.
  static bounded_text<4> cut;
  EXPECT_FALSE(append_signed(cut, -123, 6, ' '));
  EXPECT_EQ(cut.view(), "  -1");
  EXPECT_TRUE(cut.overflowed());
  char raw[21] = {};
  EXPECT_EQ(write_decimal(raw, 0), 1u);
  EXPECT_EQ(write_decimal(raw, 1000000), 7u);
  EXPECT_STREQ(raw, "1000000");
  EXPECT_EQ(decimal_digits(UINT64_MAX), 20u);
}

TEST(Text, DecimalReaderTakesTheLeadingDigitsWithALimit) {
  struct row {
    const char* s;
    std::uint64_t limit;
    std::size_t digits;
    std::uint64_t v;
  };
  const row rows[] = {
      {"", 9, 0, 0},
      {"x1", 9, 0, 0},
      {"007", 9, 3, 7},
      {"123:45", 1000, 3, 123},
      {"1048576", 1048576, 7, 1048576},
      {"1048577", 1048576, 7, 1048577},            // one above the limit: limit + 1
      {"99999999999999999999999x", 255, 23, 256},  // far above: still limit + 1, every digit counted
      {"18446744073709551614", UINT64_MAX - 1, 20, UINT64_MAX - 1},
      {"18446744073709551616", UINT64_MAX - 1, 20, UINT64_MAX},
      {"7", 5, 1, 6},  // a limit below one digit
  };
  for (const row& r : rows) {
    std::uint64_t v = 99;
    EXPECT_EQ(read_decimal(r.s, r.limit, v), r.digits) << r.s;
    EXPECT_EQ(v, r.v) << r.s;
  }
}

TEST(Text, AtoiWrapsTo16Bits) {
  EXPECT_EQ(atoi_wrap16("  42xyz"), 42);
  EXPECT_EQ(atoi_wrap16("-1"), -1);
  EXPECT_EQ(atoi_wrap16("65535"), -1);
  EXPECT_EQ(atoi_wrap16("70000"), 4464);
  EXPECT_EQ(atoi_wrap16("abc"), 0);
  EXPECT_EQ(atoi_wrap16(""), 0);
  EXPECT_EQ(static_cast<std::uint16_t>(atoi_wrap16("99999999999")), 59391);
  // Blanks and tabs are skipped; a vertical tab, a form feed or a line end
  // is no blank and stops the number before it starts.
  EXPECT_EQ(atoi_wrap16(" \t 65"), 65);
  for (const char* s : {"\v65", "\f65", "\n65", "\r65"}) EXPECT_EQ(atoi_wrap16(s), 0) << static_cast<int>(s[0]);
}

}  // namespace
}  // namespace morvik
