#include "core/evaluator.h"

#include <gtest/gtest.h>

#include "core/dispatch.h"
#include "core/test_support.h"

namespace morvik {
namespace {

using testing::evaluate;
using testing::memory_block;

TEST(Evaluator, RewritesCallsInnermostFirst) {
  memory_block env(256, {"A=B", "B=done", "P=(", "Q=)", "C=x,y", "N=T"});
  const testing::call_case rows[] = {
      {"abc", "abc"},
      {" a  b ", " a  b "},
      {"trans(trans(a))", "done"},
      {"<trans(A)>-<TRANS(b)>", "<B>-<done>"},
      {"x2trans(A)", "x2B"},  // the digit ends the name
      {"tenv()", "256"},
      // a result is text scanned again: here it forms a new call name
      {"trans(N)env()", "256"},
      testing::fails("(5)", "(5): unknown function\n"),
      testing::fails("foo(1)", "foo(1): unknown function\n"),
      testing::fails("FOO(a,b)", "FOO(a,b): unknown function\n"),
      testing::fails("a)", "parse \"a)\": close parenthesis w/o open\n"),
      testing::fails("trans(A", "parse \"trans(A\": open parenthesis w/o close\n"),
      testing::fails("trans(A))", "parse \"B)\": close parenthesis w/o open\n"),
      // a result that holds a parenthesis unbalances the rewritten text
      testing::fails("x trans(P) y", "parse \"x ( y\": open parenthesis w/o close\n"),
      testing::fails("trans(Q)", "parse \")\": close parenthesis w/o open\n"),
      // a comma in a result adds an argument separator
      testing::fails("foo(trans(C))", "foo(x,y): unknown function\n"),
  };
  testing::check_calls(rows);
}

TEST(Evaluator, TheFirstFailureStopsEverything) {
  memory_block env(256, {"A=B"});
  testing::outcome o = evaluate("trans(A) foo(1)bar(2)");
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.err, "foo(1): unknown function\n");
}

TEST(Evaluator, TextsBeyondAWorkingTextFailVisibly) {
  std::string v100 = "V=" + std::string(text_max - 31, 'v');
  std::string w140 = "W=" + std::string(text_max + 9, 'w');
  memory_block env(3 * text_max, {v100.c_str(), w140.c_str()});
  // a handler result that does not fit result_buf
  testing::outcome o = evaluate("trans(W)");
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.err, "trans(W): result too long\n");
  // a rebuilt text that does not fit
  o = evaluate(std::string(40, '1') + "Trans(V)");
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.err, "trans(V): result too long\n");
  // exactly a working text fits
  o = evaluate(std::string(31, '1') + "trans(V)");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.result.size(), text_max);
}

TEST(Dispatch, NamesMatchWithoutRegardToCase) {
  memory_block env(64, {"K=v"});
  for (const char* name : {"trans", "TRANS", "Trans", "tRaNs"}) {
    text args("k");
    EXPECT_EQ(dispatch_function(name, args), 0) << name;
    EXPECT_EQ(result_buf.view(), "v");
  }
  text args("k");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dispatch_function("transx", args), -1);
  EXPECT_EQ(dispatch_function("tran", args), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "transx(k): unknown function\ntran(k): unknown function\n");
}

}  // namespace
}  // namespace morvik
