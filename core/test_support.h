// Helpers for the unit tests: a master environment in memory, and evaluation
// with the standard error stream captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "core/evaluator.h"
#include "core/dispatch.h"
#include "core/handler.h"
#include "doslayer/master.h"

namespace morvik::testing {

// A block of `capacity` bytes holding `entries`, attached as the master
// environment for the life of the object.
class memory_block {
 public:
  memory_block(std::uint32_t capacity, std::initializer_list<const char*> entries, bool editable = true)
      : data_(capacity, '\0') {
    std::size_t pos = 0;
    for (const char* e : entries) {
      std::memcpy(&data_[pos], e, std::strlen(e) + 1);
      pos += std::strlen(e) + 1;
    }
    dos_test_attach_master_memory(data_.data(), capacity, editable);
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

inline outcome evaluate(const std::string& expr) {
  ::testing::internal::CaptureStderr();
  int st = evaluate_expression(expr);
  outcome o{st, st == 0 ? std::string(result_buf.view()) : std::string(), ::testing::internal::GetCapturedStderr()};
  return o;
}

// One call through the function table, as the evaluator makes it: the
// handler's messages carry its name.
inline outcome dispatch(std::string_view name, const std::string& args) {
  text a(args);
  EXPECT_FALSE(a.overflowed()) << "the test's argument text is too long";
  ::testing::internal::CaptureStderr();
  int st = dispatch_function(name, a);
  outcome o{st, st == 0 ? std::string(result_buf.view()) : std::string(), ::testing::internal::GetCapturedStderr()};
  return o;
}

}  // namespace morvik::testing
