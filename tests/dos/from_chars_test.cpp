// The DOS image's from_chars for float and double against the library's on
// Linux: the same value, the same end and the same error, the value left as
// it was on an error, for texts whose rounding or range is hard.
#include "doslayer/dos/runtime/from_chars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each text here goes through both the library's reader and the DOS one, once as a double and once
// as a float, and the two outcomes are compared. No expected value is written down, so a new hard
// case needs only its text. For example, 9007199254740993 is 2^53 + 1, halfway between two
// doubles, and goes to the even 9007199254740992; the same number with a far-off trailing 1 must
// go up to 9007199254740994.
const char* const cases[] = {
    // Halfway cases and their neighbours, for double and for float.
    "9007199254740993", "9007199254740992.5", "9007199254740993.0000000000000000001", "2.2250738585072011e-308",
    "2.2250738585072012e-308", "2.4703282292062327e-324", "2.4703282292062328e-324", "4.9406564584124654e-324",
    "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "179769313486231580793728971405301e276", "0.1",
    "0.3", "1e23", "8.589973e9", "16777217", "16777216.5", "1.00000005960464477539062500001", "3.4028235e38", "3.4028236e38",
    "3.40282357e38", "1.17549435e-38", "1.4e-45", "7e-46", "7.1e-46", "123456789012345678901234567890",
    "0.000000000000000000000000000000000000000000001",
    "2."
    "4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332"
    "8355177969898199387398005390939063150356595155702263922908583924491051844359318028499365361525003193704576782492193656236698"
    "6365848075700158576926990370631192827955855133292783433840935197801553124659726357957462276646527282722005637400648549997709"
    "6599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461"
    "9144672918403005300575308490487653917113865916462395249126236538818796362393732804238910186723484976682350898633885879256283"
    "0275599565752445550725518931369083625477918694866799496832404970582102851318545139621383772282614543769341253209859132766723"
    "63281255e-324",
    // Out of range, either way, signed.
    "1e309", "-1e309", "1e-400", "-1e-400", "1e40", "1e-50", "-1e-50", "0e999999", "0.0000e-999",
    // Names, blanks, signs and ends.
    "inf", "-infinity", "nan", "-nan(123)", "+1", "-0", "1e", "1e+", ".5", "5.", ".", "-", "", " 1", "1x", "0x10", "1.5e-3z",
    "00000000000000000000000001.25"};

TEST(DosFromChars, DoubleAsTheLibrary) {
  for (const char* c : cases) {
    const char* last = c + std::strlen(c);
    // Both start at the same value, which none of the texts spells, so a reader that stores
    // something on an error shows up as a difference below.
    double want = 42.5, got = 42.5;
    auto w = std::from_chars(c, last, want, std::chars_format::general);
    auto g = morvik::dos::read_double(c, last, got, std::chars_format::general);
    EXPECT_EQ(g.ec, w.ec) << c;
    EXPECT_EQ(g.ptr - c, w.ptr - c) << c;
    // Comparing bytes tells -0 from 0, which == would not. Two NaNs pass whatever their sign or
    // payload bits.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got) == 0 || (got != got && want != want), true) << c << ": " << got << " " << want;
  }
}

TEST(DosFromChars, FloatAsTheLibrary) {
  // Reading a double and narrowing it would not do: 1.00000005960464477539062500001 lies just
  // above the midpoint of 1 and the next float and must round up, but as a double it becomes the
  // midpoint itself and then falls to 1. Range differs too: 1e40 fits a double but no float.
  for (const char* c : cases) {
    const char* last = c + std::strlen(c);
    float want = 42.5f, got = 42.5f;
    auto w = std::from_chars(c, last, want, std::chars_format::general);
    auto g = morvik::dos::read_float(c, last, got, std::chars_format::general);
    EXPECT_EQ(g.ec, w.ec) << c;
    EXPECT_EQ(g.ptr - c, w.ptr - c) << c;
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got) == 0 || (got != got && want != want), true) << c << ": " << got << " " << want;
  }
}

// The format decides how much of a text is taken. Fixed stops "1.5e5" at the e, giving 1.5 and an
// end of 3; scientific refuses "15" for want of an exponent; "1e400" is 1 when fixed but out of
// range otherwise.
TEST(DosFromChars, FormatsAsTheLibrary) {
  const char* const texts[] = {"1.5", "1e5", "1.5e5", "15", "1e400"};
  const std::chars_format formats[] = {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general};
  for (const char* c : texts) {
    for (std::chars_format f : formats) {
      const char* last = c + std::strlen(c);
      double want = 42.5, got = 42.5;
      auto w = std::from_chars(c, last, want, f);
      auto g = morvik::dos::read_double(c, last, got, f);
      EXPECT_EQ(g.ec, w.ec) << c << " " << static_cast<int>(f);
      EXPECT_EQ(g.ptr - c, w.ptr - c) << c << " " << static_cast<int>(f);
      // Plain equality is enough here, since none of these texts gives a zero or a NaN.
      EXPECT_EQ(got, want) << c << " " << static_cast<int>(f);
    }
  }
}

}  // namespace
