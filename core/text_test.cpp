/*
 * Pins the rules that users of the bounded buffer rely on: oversized writes are cut and flagged,
 * copies are independent, a buffer accepts a view of itself, and numbers are padded or wrapped to
 * fixed widths.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(Text, WritesBeyondTheCapacityAreCutAndFlagged) {
  text t;
  std::string full(131, 'x');
  EXPECT_TRUE(t.assign(full));
  EXPECT_FALSE(t.overflowed());
  // The refused character changes only the flag: the size stays 131 and the NUL stays at index
  // 131.
  EXPECT_FALSE(t.push_back('y'));
  EXPECT_TRUE(t.overflowed());
  EXPECT_EQ(t.size(), 131u);
  EXPECT_EQ(t.c_str()[131], '\0');

  t.assign("abc");
  EXPECT_FALSE(t.overflowed());  // a new content clears the flag
  // Room is left for 128 of the 200 characters after "abc".
  EXPECT_FALSE(t.append(std::string(200, 'z')));
  EXPECT_EQ(t.size(), 131u);
  EXPECT_EQ(t.view().substr(0, 4), "abcz");
}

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
  // The source starts two bytes into the destination, so a forward copy reads each byte before
  // overwriting it.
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
  // The width includes the sign, so -7 in 3 places gives "-07", and it is a minimum: 1234 in 2
  // places stays whole.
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
  // 70000 - 65536 = 4464.
  EXPECT_EQ(atoi_wrap16("70000"), 4464);
  EXPECT_EQ(atoi_wrap16("abc"), 0);
  EXPECT_EQ(atoi_wrap16(""), 0);
  EXPECT_EQ(static_cast<std::uint16_t>(atoi_wrap16("99999999999")), 59391);
}

}  // namespace
}  // namespace morvik
