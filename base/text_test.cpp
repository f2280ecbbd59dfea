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
  const row rows[] = {{0, 0, ' ', "0"},      {65535, 0, ' ', "65535"}, {5, 2, '0', "05"},
                      {5, 3, ' ', "  5"},    {1234, 2, '0', "1234"},   {-7, 0, ' ', "-7"},
                      {-7, 3, '0', "-07"},   {-7, 3, ' ', " -7"},      {INT64_MIN, 0, ' ', "-9223372036854775808"}};
  for (const row& r : rows) {
    text t;
    append_signed(t, r.v, r.width, r.pad);
    EXPECT_EQ(t.view(), r.want) << r.v;
  }
  text u;
  append_unsigned(u, 4294967295u);
  EXPECT_EQ(u.view(), "4294967295");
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
