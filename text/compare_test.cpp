/*
 * Runs calls written out as text against the answer each must give, through one parameterized body
 * fed by two tables: two-operand comparisons and character classes. Rows made with invalid expect
 * a refusal instead of an answer, so both outcomes share that body.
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
class truth_functions : public ::testing::TestWithParam<call_case> {};
TEST_P(truth_functions, answer) { testing::check_call(GetParam(), testing::via::dispatcher); }

// Only the first comma splits: eqs(a,b,c) compares a with b,c and gives 0. Blanks count as bytes,
// so eqs(abc, abc) is 0 too. An empty operand leaves fewer than two fields scanned and is refused,
// while eqs(x,x,) is answered because its second operand is x and a comma.
INSTANTIATE_TEST_SUITE_P(
    comparisons, truth_functions,
    ::testing::Values(call_case{"eqs(abc,abc)", "1"}, call_case{"eqs(abc,ABC)", "0"}, call_case{"eqs(abc, abc)", "0"},
                      call_case{"eqs(a,b,c)", "0"}, call_case{"eqs(b,c,b,c)", "0"}, call_case{"eqs(x,x,)", "0"},
                      call_case{"nes(a,b,c)", "1"}, call_case{"nes(a,a)", "0"}, call_case{"lts(B,a)", "1"},
                      call_case{"lts(ab,abc)", "1"}, call_case{"lts(abc,ab)", "0"}, call_case{"lts(a,a)", "0"},
                      call_case{"les(a,a)", "1"}, call_case{"les(b,a)", "0"}, call_case{"gts(b,abc)", "1"},
                      call_case{"gts(a,a)", "0"}, call_case{"ges(a,a)", "1"}, call_case{"ges(a,b)", "0"},
                      // Bytes from 128 up sort after every ASCII byte.
                      call_case{"lts(z,\x80)", "1"}, call_case{"gts(\xff,\xfe)", "1"}, call_case{"eqs(\xe9,\xe9)", "1"},
                      call_case{"lts( ,!)", "1"}, invalid("eqs(,x)"), invalid("eqs(x,)"), invalid("eqs(x)"), invalid("eqs()"),
                      invalid("nes(,)"), invalid("lts(a)"), invalid("les(,b)"), invalid("gts(a,)"), invalid("ges()")));

// Commas and blanks are not separators here but bytes that fail the class. The characters @ [ ` {
// border the ASCII letter ranges and catch a bound off by one. number tests characters, not form:
// +-.. gives 1, 1e5 gives 0 for its e.
INSTANTIATE_TEST_SUITE_P(classes, truth_functions,
                         ::testing::Values(call_case{"alpha(abcXYZ)", "1"}, call_case{"alpha(ab c)", "0"},
                                           call_case{"alpha()", "1"}, call_case{"alpha(a,b)", "0"}, call_case{"alpha(\xe9)", "0"},
                                           call_case{"alpha(a1)", "0"}, call_case{"alpha(@[`{)", "0"},
                                           call_case{"num(0123)", "1"}, call_case{"num(-1)", "0"}, call_case{"num()", "1"},
                                           call_case{"num(1 )", "0"}, call_case{"num(\xb2)", "0"}, call_case{"number(-1.5)", "1"},
                                           call_case{"number(1e5)", "0"}, call_case{"number(+-..)", "1"},
                                           call_case{"number()", "1"}, call_case{"number(1,5)", "0"},
                                           call_case{"number( 1)", "0"}));

}  // namespace
}  // namespace morvik
