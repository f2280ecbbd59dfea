/*
 * Evaluates if, rand, echo and ver as whole expressions and compares their results, statuses,
 * error texts or output. The rand checks share one generator and must stay in order.
 */
#include "system/system.h"

#include <gtest/gtest.h>

#include "core/random.h"
#include "core/test_support.h"
#include "doslayer/console.h"

namespace morvik {
namespace {

using testing::evaluate;

TEST(If, ChoosesBetweenTwoTexts) {
  using testing::invalid;
  const testing::call_case rows[] = {
      {"if(1,yes,no)", "yes"},    {"if(0,yes,no)", "no"}, {"if(0,yes)", ""}, {"if(1)", ""},
      {"if(1, yes, no)", " yes"}, {"if(0,,no)", "no"},    {"if(1,,no)", ""}, {"if(0,a,b,c)", "b,c"},
      {"if( -3,t,f)", "t"},       {"if(65536,t,f)", "f"},  // the condition is a 16-bit number
      invalid("if(x,a,b)"),       invalid("if(,a,b)"),    invalid("if()"),
  };
  testing::check_calls(rows);
}

TEST(Rand, DrawsFromTheSeededGenerator) {
  // The fixed seed makes the sequence repeatable. Each successful rand call uses up one number,
  // even rand(1), whose answer can only be 0, so a call added in between would shift the results
  // after it.
  random_seed(1);
  const char* want[] = {"41", "67", "34"};  // 41 % 100, 18467 % 100, 6334 % 100
  for (const char* w : want) {
    testing::outcome o = evaluate("rand(100)");
    EXPECT_EQ(o.result, w);
  }
  EXPECT_EQ(evaluate("rand(1)").result, "0");
  EXPECT_EQ(evaluate("rand(40000)").result, "19169");  // rand(1) drew 26500; at most 32767
  EXPECT_EQ(evaluate("rand()").err, "rand(): invalid arguments\n");
  EXPECT_EQ(evaluate("rand(0)").err, "rand(0): invalid arguments\n");
}

TEST(Echo, WritesTheTextAndALineBreak) {
  ::testing::internal::CaptureStdout();
  testing::outcome a = evaluate("echo(a, b)");
  testing::outcome b = evaluate("echo()");
  // Output still held by the console layer must reach stdout before the capture is read. The
  // second line break comes from the empty echo.
  con_flush();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "a, b\n\n");
  EXPECT_EQ(a.result, "a, b");
  EXPECT_EQ(b.result, "");
}

TEST(Ver, RefusesOtherWords) {
  // Case does not matter, but the whole word must match. Only the status is checked, which ties
  // the test to no version number.
  EXPECT_EQ(evaluate("ver(Major)").status, 0);
  EXPECT_EQ(evaluate("ver(bothx)").err, "ver(bothx): invalid arguments\n");
}

}  // namespace
}  // namespace morvik
