// Helpers for the unit tests: a master environment in memory, and evaluation
// with the standard error stream captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>

#include "core/dispatch.h"
#include "core/evaluator.h"
#include "core/handler.h"
#include "doslayer/console.h"
#include "doslayer/master.h"

namespace morvik::testing {

// A block of `capacity` bytes holding `entries`, attached as the master
// environment for the life of the object.
class memory_block {
 public:
  memory_block(std::uint32_t capacity, std::initializer_list<const char*> entries, bool editable = true) : data_(capacity, '\0') {
    std::size_t pos = 0;
    for (const char* e : entries) {
      std::memcpy(&data_[pos], e, std::strlen(e) + 1);
      pos += std::strlen(e) + 1;
    }
    dos_test_use_master_memory(data_.data(), capacity, editable);
  }
  // The entries, each followed by '|'.
  std::string entries() const {
    std::string out;
    for (std::size_t pos = 0; data_[pos] != '\0'; pos += std::strlen(&data_[pos]) + 1) out += std::string(&data_[pos]) + "|";
    return out;
  }
  const std::string& bytes() const { return data_; }

 private:
  std::string data_;
};

struct outcome {
  int status;
  std::string result;  // result_buf on success
  std::string err;     // what was written on the standard error stream
};

// What the program writes on the standard error stream, byte for byte on
// every host (a capture of the stream itself would read it back in the
// host's text mode).
inline std::string& captured_errors() {
  static std::string err;
  return err;
}
inline int capture_error(const char* data, std::size_t n) {
  captured_errors().append(data, n);
  return 0;
}
template <typename Call>
outcome with_errors_captured(Call&& call) {
  captured_errors().clear();
  dos_test_use_error_stream(capture_error);
  int st = call();
  dos_test_use_error_stream(nullptr);
  return outcome{st, st == 0 ? std::string(result_buf.view()) : std::string(), captured_errors()};
}

inline outcome evaluate(const std::string& expr) {
  return with_errors_captured([&] { return evaluate_expression(expr); });
}

// One call through the function table, as the evaluator makes it: the
// handler's messages carry its name.
inline outcome dispatch(std::string_view name, const std::string& args) {
  text a(args);
  EXPECT_FALSE(a.overflowed()) << "the test's argument text is too long";
  return with_errors_captured([&] { return dispatch_function(name, a); });
}

// A call and what it must give, one row of a table: on success its result,
// and on failure (`st` failed) no result; in both cases the whole of what it
// writes on the standard error stream (a success may warn).
struct call_case {
  std::string call;          // "name(arguments)"
  std::string result = "";   // compared on success only
  std::string message = "";  // the standard error output, "" for none
  status st = ok;
};

inline std::ostream& operator<<(std::ostream& os, const call_case& c) { return os << c.call; }

// A call that fails with `message`.
inline call_case fails(std::string call, std::string message) { return {call, "", message, failed}; }
// A call that fails as invalid arguments.
inline call_case invalid(std::string call) { return fails(call, call + ": invalid arguments\n"); }

// How a row is called: as an expression through the evaluator, or straight
// through the dispatcher with the name before the first '(' and the
// argument text up to the final ')' (for argument texts that an expression
// could not hold).
enum class via { evaluator, dispatcher };

inline void check_call(const call_case& c, via how = via::evaluator) {
  outcome o;
  if (how == via::evaluator) {
    o = evaluate(c.call);
  } else {
    const std::size_t open = c.call.find('(');
    if (open == std::string::npos || c.call.back() != ')') {
      ADD_FAILURE() << "not a call: " << c.call;
      return;
    }
    o = dispatch(std::string_view(c.call).substr(0, open), c.call.substr(open + 1, c.call.size() - open - 2));
  }
  EXPECT_EQ(o.status, c.st) << c.call << ": " << o.err;
  if (c.st == ok && o.status == ok) {
    EXPECT_EQ(o.result, c.result) << c.call;
  }
  EXPECT_EQ(o.err, c.message) << c.call;
}

template <std::size_t N>
void check_calls(const call_case (&rows)[N], via how = via::evaluator) {
  for (const call_case& c : rows) check_call(c, how);
}

}  // namespace morvik::testing
