#include "core/scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace morvik {
namespace {

TEST(Scan, TextFieldsFollowTheCommaRules) {
  struct row {
    const char* in;
    int count;
    const char* a;
    const char* b;
  };
  const row rows[] = {
      {"a,b", 2, "a", "b"},
      {" a , b ", 2, " a ", " b "},  // nothing trimmed
      {",abc", 1, "", "abc"},        // an empty field does not count, the scan goes on
      {"abc", 1, "abc", "-"},
      {"abc,", 1, "abc", "-"},         // the end of the text ends the scan
      {"a,b,c(]x", 2, "a", "b,c(]x"},  // %[^] takes the whole rest
      {"", -1, "-", "-"},
      {",", -1, "", "-"},
  };
  for (const row& r : rows) {
    text a("-"), b("-");
    scan_result res = scan<"%[^,],%[^]">(r.in, a, b);
    EXPECT_EQ(res.count, r.count) << r.in;
    EXPECT_EQ(a.view(), r.a) << r.in;
    EXPECT_EQ(b.view(), r.b) << r.in;
  }
}

TEST(Scan, CommasMarkedAsDataSeparateNothing) {
  // "1,5,x,y": the first and third commas are data.
  const std::string in = "1,5,x,y";
  const unsigned char marks[] = {0, 1, 0, 0, 0, 1, 0};
  scan_mark_data(in.data(), in.size(), marks);
  text a, b;
  float f = 0, g = 0;
  EXPECT_EQ(scan<"%[^,],%[^]">(in, a, b), 2);
  EXPECT_EQ(a.view(), "1,5");
  EXPECT_EQ(b.view(), "x,y");
  EXPECT_EQ(scan<"%f,%f">(in, f, g), 1);  // the pattern's comma meets a data comma
  // A view into the text keeps its marks; a copy has none.
  EXPECT_EQ(scan<"%[^,],%[^]">(std::string_view(in).substr(4), a, b), 1);
  EXPECT_EQ(a.view(), "x,y");
  const std::string copy = in;
  EXPECT_EQ(scan<"%[^,],%[^]">(copy, a, b), 2);
  EXPECT_EQ(a.view(), "1");
  EXPECT_FALSE(is_separator(&in[1]));
  EXPECT_TRUE(is_separator(&in[3]));
  EXPECT_TRUE(is_separator(&copy[1]));
  EXPECT_FALSE(is_separator(&in[0]));  // no comma at all
  scan_mark_data(nullptr, 0, nullptr);
  EXPECT_TRUE(is_separator(&in[1]));
}

TEST(Scan, IntegersWrapToTheirWidth) {
  struct row {
    const char* in;
    int count;
    std::int16_t d;
    std::uint16_t u;
    std::uint32_t lu;
  };
  const row rows[] = {
      {"1,2,3", 3, 1, 2, 3},
      {"  -1,\t+7, 12", 3, -1, 7, 12},
      {"65536,70000,4294967296", 3, 0, 4464, 0},
      {"32768,-1,-1", 3, -32768, 65535, 4294967295u},
      {"99999999999,0,4294967297", 3, static_cast<std::int16_t>(59391), 0, 1},
      {"x,1,2", 0, 9, 9, 9},   // no digit: not stored, and ',' cannot match 'x'
      {",1,2", 2, 9, 1, 2},    // no digit: not stored, the scan goes on
      {"1 ,2,3", 1, 1, 9, 9},  // the comma must follow the number at once
      {"-,1,2", 0, 9, 9, 9},   // a sign alone is no number
      // Only blanks and tabs come before a number: other white space is text.
      {"\v1,2,3", 0, 9, 9, 9},
      {"1,\f2,3", 1, 1, 9, 9},
      {"1,2,\n3", 2, 1, 2, 9},
      {"1,2,\r3", 2, 1, 2, 9},
  };
  for (const row& r : rows) {
    std::int16_t d = 9;
    std::uint16_t u = 9;
    std::uint32_t lu = 9;
    scan_result res = scan<"%d,%u,%lu">(r.in, d, u, lu);
    EXPECT_EQ(res.count, r.count) << r.in;
    EXPECT_EQ(d, r.d) << r.in;
    EXPECT_EQ(u, r.u) << r.in;
    EXPECT_EQ(lu, r.lu) << r.in;
  }
}

TEST(Scan, StoredMaskTellsWhichFieldsWereRead) {
  std::int16_t cond = 0;
  text a, b;
  scan_result res = scan<"%d,%[^,],%[^]">(",a,b", cond, a, b);
  EXPECT_EQ(res.count, 2);
  EXPECT_FALSE(res.has(0));
  EXPECT_TRUE(res.has(1));
  res = scan<"%d,%[^,],%[^]">("0,yes", cond, a, b);
  EXPECT_EQ(res.count, 2);
  EXPECT_TRUE(res.has(0));
}

TEST(Scan, FloatsAreSinglePrecision) {
  struct row {
    const char* in;
    int count;
    float a;
    float b;
  };
  const row rows[] = {
      {"1,2", 2, 1.0f, 2.0f},         {"-2.5, .5", 2, -2.5f, 0.5f},
      {"3.,1.5e3", 2, 3.0f, 1500.0f}, {"16777217,1E-2", 2, 16777216.0f, 0.01f},
      {"0x10,1", 1, 0.0f, 9.0f},   // no hexadecimal: 0 then "x10"
      {"1e,2", 1, 1.0f, 9.0f},     // an exponent without digits is not read
      {"inf,1", 0, 9.0f, 9.0f},    // no words for infinity
      {"1e39,1", 0, 9.0f, 9.0f},   // beyond the float range: not an operand
      {"1e-50,1", 2, 0.0f, 1.0f},  // below it: what a float can hold
      {"1,2xyz", 2, 1.0f, 2.0f},      {"\t1,\t 2", 2, 1.0f, 2.0f},
      {"\v1,2", 0, 9.0f, 9.0f},  // a vertical tab is no blank
      {"1,\f2", 1, 1.0f, 9.0f},  // nor is a form feed
  };
  for (const row& r : rows) {
    float a = 9, b = 9;
    scan_result res = scan<"%f,%f">(r.in, a, b);
    EXPECT_EQ(res.count, r.count) << r.in;
    EXPECT_EQ(a, r.a) << r.in;
    EXPECT_EQ(b, r.b) << r.in;
  }
}

TEST(Scan, WordsCharactersAndBoundedSets) {
  text w1, w2;
  EXPECT_EQ(scan<"%s %s">("  john   smith jr", w1, w2).count, 2);
  EXPECT_EQ(w1.view(), "john");
  EXPECT_EQ(w2.view(), "smith");

  text name;
  char next = 0;
  EXPECT_EQ((scan<"%11[abcdefghijklmnopqrstuvwxyz]%c">("lookup(x)", name, next).count), 2);
  EXPECT_EQ(name.view(), "lookup");
  EXPECT_EQ(next, '(');
  EXPECT_EQ((scan<"%11[abcdefghijklmnopqrstuvwxyz]%c">("abcdefghijkl(", name, next).count), 2);
  EXPECT_EQ(name.view(), "abcdefghijk");
  EXPECT_EQ(next, 'l');

  text skip, word;
  EXPECT_EQ((scan<"%[^0123456789]%s">("athan    1:2/3 rest", skip, word).count), 2);
  EXPECT_EQ(skip.view(), "athan    ");
  EXPECT_EQ(word.view(), "1:2/3");
  EXPECT_EQ((scan<"%[^0123456789]%s">("1:2/3", skip, word).count), 0 + 1);  // the set reads nothing
}

TEST(Scan, ALongFieldIsCutAndFlagged) {
  bounded_text<4> small;
  text rest;
  EXPECT_EQ(scan<"%[^,],%[^]">("abcdefg,xy", small, rest).count, 2);
  EXPECT_EQ(small.view(), "abcd");
  EXPECT_TRUE(small.overflowed());
  EXPECT_EQ(rest.view(), "xy");
}

TEST(Scan, TargetMayBeTheScannedBuffer) {
  text rest(",a,,b");
  text piece;
  // As concat uses it: the rest goes back into the buffer being read.
  EXPECT_EQ(scan<"%[^,],%[^]">(rest.view().substr(1), piece, rest).count, 2);
  EXPECT_EQ(piece.view(), "a");
  EXPECT_EQ(rest.view(), ",b");
}

TEST(Scan, LiteralsAndBlanks) {
  std::int16_t a = 0, b = 0;
  EXPECT_EQ(scan<"%d x %d">("1   x2", a, b).count, 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(scan<"%d x %d">("1 y 2", a, b).count, 1);
  // A blank in the pattern skips blanks and tabs, nothing else.
  EXPECT_EQ(scan<"%d x %d">("1\t \tx2", a, b).count, 2);
  EXPECT_EQ(scan<"%d x %d">("1\vx2", a, b).count, 1);
}

TEST(Scan, WordsEndAtAnyWhiteSpace) {
  // "%s" is the one conversion that takes all white space as a separator:
  // a line read with its line end is blank, and an address ends at it.
  text w;
  EXPECT_EQ(scan<"%s">(" \t\r\n", w).count, -1);
  EXPECT_EQ(scan<"%s">("\v\f1:2/3\r\n", w).count, 1);
  EXPECT_EQ(w.view(), "1:2/3");
}

}  // namespace
}  // namespace morvik
