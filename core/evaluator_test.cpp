#include "core/evaluator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/test_support.h"
#include "doslayer/process.h"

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

// The program's own environment for a test: `entries` seen by the next
// evaluation, the environment before put back afterwards.
class startup_settings {
 public:
  explicit startup_settings(std::initializer_list<const char*> entries) : before_(dos_startup_environ()) {
    for (const char* e : entries) entries_.push_back(const_cast<char*>(e));
    entries_.push_back(nullptr);
    dos_startup(entries_.data());
    evaluator_test_reread_settings();
  }
  ~startup_settings() {
    dos_startup(const_cast<char**>(before_));
    evaluator_test_reread_settings();
  }

 private:
  char* const* before_;
  std::vector<char*> entries_;
};

// Each call in both modes: the result, or "!" and the message of a failure.
TEST(Evaluator, LiteralResultsAreData) {
  memory_block env(1024, {"P=(", "Q=)", "C=x,y", "N=1,5", "U=u", "R=len(abc)", "W=C:\\Program Files (x86)\\T",
                          "L=title=Report (draft)", "E=x(", "S=:-( "});
  struct row {
    const char* call;
    const char* rescanned;
    const char* literal;
  };
  const row rows[] = {
      {"trans(L)", "!(draft): unknown function", "title=Report (draft)"},
      {"trans(W)", "!(x86): unknown function", "C:\\Program Files (x86)\\T"},
      {"C:\\Files (x86)\\T", "!(x86): unknown function", "C:\\Files (x86)\\T"},
      {"len(copy (2).jpg)", "!(2): unknown function", "12"},
      {"len(a ((b)) c)", "!(b): unknown function", "9"},
      // a result forms no call: not with its parentheses, nor with its letters
      {"trans(R)", "3", "len(abc)"},
      {"trans(U)p(abc)", "ABC", "!p(abc): unknown function"},
      {"trans(E)U)", "!x(U): unknown function", "!parse \"x(U)\": close parenthesis w/o open"},
      {"trans(U)(x)", "!u(x): unknown function", "u(x)"},
      {"x trans(P) y", "!parse \"x ( y\": open parenthesis w/o close", "x ( y"},
      {"trans(Q)", "!parse \")\": close parenthesis w/o open", ")"},
      // a result's comma adds no argument; a typed one separates anywhere
      {"concat(trans(C))", "xy", "x,y"},
      {"eqs(trans(C),x,y)", "0", "1"},
      {"add(trans(N),1)", "6", "!add(1,5,1): invalid arguments"},
      {"concat(a (b,c) d)", "!(b,c): unknown function", "a (bc) d"},
      {"concat(trans(S),x)", "!( ,x): unknown function", ":-( x"},
      // typed text that is unbalanced, and unknown names, fail as always
      {"len(:-( )", "!( ): unknown function", "!parse \"len(:-( )\": open parenthesis w/o close"},
      {"(a)b)", "!(a): unknown function", "!parse \"(a)b)\": close parenthesis w/o open"},
      {"foo(1)", "!foo(1): unknown function", "!foo(1): unknown function"},
      {"add(1,2", "!parse \"add(1,2\": open parenthesis w/o close", "!parse \"add(1,2\": open parenthesis w/o close"},
  };
  for (const char* setting : {"MORVIK_LITERAL=0", "MORVIK_LITERAL=1", "MORVIK_LITERAL=yes", "MORVIK_LITERAL=1 "}) {
    startup_settings on({setting});
    const bool literal = std::string_view(setting) == "MORVIK_LITERAL=1";
    for (const row& r : rows) {
      const std::string want = literal ? r.literal : r.rescanned;
      testing::outcome o = evaluate(r.call);
      if (want[0] == '!') {
        EXPECT_EQ(o.status, failed) << setting << " " << r.call;
        EXPECT_EQ(o.err, want.substr(1) + "\n") << setting << " " << r.call;
      } else {
        EXPECT_EQ(o.status, ok) << setting << " " << r.call << ": " << o.err;
        EXPECT_EQ(o.result, want) << setting << " " << r.call;
      }
    }
  }
}

TEST(Evaluator, TheTraceShowsEveryCallAsItRuns) {
  memory_block env(256, {"A=B", "B=done", "C=x,y"});
  const testing::call_case rows[] = {
      {"trans(trans(a))", "done", "trans(a) -> B\ntrans(B) -> done\n"},
      {"add(len(abc),2)", "5", "len(abc) -> 3\nadd(3,2) -> 5\n"},
      {"Len(trans(c)) z", "3 z", "trans(c) -> x,y\nLen(x,y) -> 3\n"},
      {"no call", "no call", ""},
      testing::fails("len(a)foo(trans(A))len(b)", "len(a) -> 1\ntrans(A) -> B\nfoo(B): unknown function\nfoo(B) -> failed\n"),
      testing::fails("eqs(a)", "eqs(a): invalid arguments\neqs(a) -> failed\n"),
      testing::fails("len(a))", "len(a) -> 1\nparse \"1)\": close parenthesis w/o open\n"),
  };
  {
    startup_settings on({"MORVIK_TRACE=1"});
    testing::check_calls(rows);
  }
  startup_settings off({"MORVIK_TRACE=on"});
  testing::outcome o = evaluate("add(len(abc),2)");
  EXPECT_EQ(o.result, "5");
  EXPECT_EQ(o.err, "");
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
