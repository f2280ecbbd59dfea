/*
 * Drives the string functions with whole calls written as text and compares each result, or the
 * refusal, with the one given in its row. The tables are grouped by function and all feed one
 * parameterized body. Results too long for a working text are tested apart, because those rows
 * must name the exact failure message.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/handler.h"
#include "core/test_support.h"

namespace morvik {
namespace {

using testing::call_case;
using testing::invalid;

// Each case is called through the function table, as the evaluator calls it.
class string_functions : public ::testing::TestWithParam<call_case> {};
TEST_P(string_functions, give_their_result) { testing::check_call(GetParam(), testing::via::dispatcher); }

// chr keeps the low eight bits of a number already wrapped to 16 bits: 321 is 256 + 65, 65601 is
// 65536 + 65 and -191 + 256 is 65, so all three give A. A zero byte appends nothing, which is why
// 0, 256 and x give empty text. Blanks and tabs before the number are skipped, vertical tabs and
// form feeds are not.
INSTANTIATE_TEST_SUITE_P(asc_chr_len, string_functions,
                         ::testing::Values(call_case{"asc(A)", "65"}, call_case{"asc(abc)", "97"}, call_case{"asc()", "0"},
                                           call_case{"asc(\x82)", "130"}, call_case{"asc(\xff)", "255"},
                                           call_case{"asc( )", "32"}, call_case{"chr(65)", "A"}, call_case{"chr(321)", "A"},
                                           call_case{"chr(0)", ""}, call_case{"chr(x)", ""}, call_case{"chr()", ""},
                                           call_case{"chr(256)", ""}, call_case{"chr( \t66xyz)", "B"},
                                           call_case{"chr(-191)", "A"}, call_case{"chr(\v65)", ""}, call_case{"chr(\f65)", ""},
                                           call_case{"chr(65601)", "A"}, call_case{"chr(130)", "\x82"},
                                           call_case{"len( a )", "3"}, call_case{"len()", "0"}, call_case{"len(a,b)", "3"},
                                           call_case{"len(\x82\xff)", "2"},
                                           call_case{"len(" + std::string(131, 'x') + ")", "131"}));

// Each round drops a run of commas before it takes a piece, so empty pieces vanish but blanks
// stay: a, b,,c yields the pieces a, blank b and c, joined as a bc.
INSTANTIATE_TEST_SUITE_P(concat, string_functions,
                         ::testing::Values(call_case{"concat(a, b,,c)", "a bc"}, call_case{"concat(,,a,,b,)", "ab"},
                                           call_case{"concat()", ""}, call_case{"concat(,)", ""}, call_case{"concat(,,,)", ""},
                                           call_case{"concat(abc)", "abc"}, call_case{"concat( , )", "  "},
                                           call_case{"concat(" + std::string(65, 'a') + "," + std::string(65, 'b') + ")",
                                                     std::string(65, 'a') + std::string(65, 'b')}));

// The count wraps to 16 unsigned bits: 65537 becomes 1, and -1 becomes 65535, more than the text
// holds, so all of it remains. A blank before the number is skipped, one after the comma belongs
// to the text, and one between number and comma breaks the match, so left(3 ,ab) is refused.
INSTANTIATE_TEST_SUITE_P(left_right, string_functions,
                         ::testing::Values(call_case{"left(3,abcde)", "abc"}, call_case{"left(3,ab)", "ab"},
                                           call_case{"left(0,ab)", ""}, call_case{"left(2,a,b,c)", "a,"},
                                           call_case{"left( 2, xyz)", " x"}, call_case{"left(-1,abc)", "abc"},
                                           call_case{"left(65537,abc)", "a"}, invalid("left(3,)"), invalid("left(3)"),
                                           invalid("left(x,ab)"), invalid("left(,ab)"), invalid("left()"), invalid("left(3 ,ab)"),
                                           call_case{"left(\t2,abc)", "ab"}, invalid("left(\v2,abc)"), invalid("left(\f2,abc)"),
                                           call_case{"right(2,abcde)", "de"}, call_case{"right(9,abc)", "abc"},
                                           call_case{"right(-1,abc)", "abc"}, call_case{"right(0,abc)", ""},
                                           call_case{"right(3,abc)", "abc"}, call_case{"right(3,a,b,c)", "b,c"},
                                           call_case{"right(1,\x82\x83)", "\x83"}, invalid("right(2,)"), invalid("right(2)"),
                                           invalid("right(x,abc)")));

// With start 2 and count 3 the last position is 2 + 3 - 1 = 4: abcdef is cut to abcd, then loses
// its first byte and leaves bcd. A start of 0 or past the end is refused, and -1 wraps to 65535,
// past the end as well. A count running past the end is allowed.
INSTANTIATE_TEST_SUITE_P(mid, string_functions,
                         ::testing::Values(call_case{"mid(2,3,abcdef)", "bcd"}, call_case{"mid(5,10,abcdef)", "ef"},
                                           call_case{"mid(1,0,abc)", ""}, call_case{"mid(3,5,abc)", "c"},
                                           call_case{"mid(3,1,abc)", "c"}, call_case{"mid(1,3,abc)", "abc"},
                                           call_case{"mid(2,-1,abcdef)", "bcdef"}, call_case{"mid(2,32767,abcdef)", "bcdef"},
                                           call_case{"mid(2,2,a,b,c)", ",b"}, invalid("mid(7,1,abcdef)"), invalid("mid(0,1,abc)"),
                                           invalid("mid(4,1,abc)"), invalid("mid(-1,1,abc)"), invalid("mid(1,1,)"),
                                           invalid("mid(1,abc)"), invalid("mid()")));

// Only ASCII letters change case; bytes from 128 up and the neighbours of the letter ranges pass
// through untouched.
INSTANTIATE_TEST_SUITE_P(low_up, string_functions,
                         ::testing::Values(call_case{"up(a1b)", "A1B"}, call_case{"up()", ""},
                                           call_case{"up(az AZ [`{@)", "AZ AZ [`{@"}, call_case{"up(\xe9t\xe9)", "\xe9T\xe9"},
                                           call_case{"low(ABC def)", "abc def"}, call_case{"low(\xc9T\xc9)", "\xc9t\xc9"},
                                           call_case{"low(Z[@A)", "z[@a"}));

// The first match counts, from 1, and 0 means none. Commas after the first belong to the searched
// text, so pos(c,ab,c) finds c at 4. An empty search text is refused; a plain find would report it
// at position 1.
INSTANTIATE_TEST_SUITE_P(pos, string_functions,
                         ::testing::Values(call_case{"pos(c,abcabc)", "3"}, call_case{"pos(x,abc)", "0"},
                                           call_case{"pos(B,abc)", "0"}, call_case{"pos(bc,abcbc)", "2"},
                                           call_case{"pos(abc,abc)", "1"}, call_case{"pos(abcd,abc)", "0"},
                                           call_case{"pos( ,a b)", "2"}, call_case{"pos(c,ab,c)", "4"},
                                           call_case{"pos(\x82,a\x82)", "2"}, invalid("pos(,abc)"), invalid("pos(abc,)"),
                                           invalid("pos(abc)"), invalid("pos()")));

// The search resumes behind each insertion, so a to aa ends instead of matching its own output,
// and ana in banana matches once because the second ana overlaps the first. The full-size row
// relies on an odd text_max: text_max / 2 rounds down, the pairs make text_max - 1 bytes, and c
// fills the last one.
INSTANTIATE_TEST_SUITE_P(
    replace, string_functions,
    ::testing::Values(call_case{"replace(a,aa,banana)", "baanaanaa"}, call_case{"replace(an,AN,banana)", "bANANa"},
                      call_case{"replace(x,y,abc)", "abc"}, call_case{"replace(aa,b,aaaaa)", "bba"},
                      call_case{"replace(abc,x,abc)", "x"}, call_case{"replace(a,b,a,a)", "b,b"},
                      call_case{"replace( , ,a b)", "a b"}, call_case{"replace(ana,X,banana)", "bXna"},
                      call_case{"replace(\x82,\xff,a\x82z)", "a\xffz"},
                      // Growing up to a full working text still fits.
                      call_case{"replace(a,bb," + std::string(text_max / 2, 'a') + "c)", std::string(text_max - 1, 'b') + "c"},
                      call_case{"replace(abc,d," + std::string(125, 'a') + ")", std::string(125, 'a')},
                      invalid("replace(a,,banana)"), invalid("replace(,x,banana)"), invalid("replace(a,b,)"),
                      invalid("replace(a,b)"), invalid("replace()")));

// On overflow fn_replace leaves its loop and still returns ok, so the failure expected here is
// raised outside it.
TEST(replace, a_result_beyond_a_working_text_fails_as_too_long) {
  // With an odd text_max, text_max / 2 + 1 doubled letters make text_max + 1 bytes.
  const std::string args = "a,bb," + std::string(text_max / 2 + 1, 'a');  // one character too many
  // Also when the replacement stops early because the text grew too long.
  const std::string many = "a,bbbbbbbbbb," + std::string(text_max / 4, 'a');
  // In the second call every replacement adds nine bytes, so the text overflows after about a
  // third of the matches, with the rest still unreplaced.
  testing::check_calls({testing::fails("replace(" + args + ")", "replace(" + args + "): result too long\n"),
                        testing::fails("replace(" + many + ")", "replace(" + many + "): result too long\n")},
                       testing::via::dispatcher);
}

}  // namespace
}  // namespace morvik
