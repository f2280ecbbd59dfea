// For the unit tests: a clock whose sleeps only move its time on, and a
// way to change a setting of the program's environment.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "doslayer/process.h"
#include "doslayer/timer.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace morvik::testing {

inline std::uint64_t fake_ns = 0;
inline std::uint64_t fake_now() { return fake_ns; }
inline void fake_sleep_until(std::uint64_t deadline) {
  if (deadline > fake_ns) fake_ns = deadline;
}
inline const clock_calls fake_calls = {fake_now, fake_sleep_until};

// Puts the fake clock in place for the life of the object; elapsed_ms()
// tells how long the program waited.
class fake_clock {
 public:
  fake_clock() {
    fake_ns = 1000000000000ull;
    start_ = fake_ns;
    dos_test_use_clock(&fake_calls);
  }
  ~fake_clock() { dos_test_use_clock(nullptr); }
  fake_clock(const fake_clock&) = delete;
  fake_clock& operator=(const fake_clock&) = delete;
  std::uint64_t elapsed_ms() const { return (fake_ns - start_) / 1000000u; }
  void restart() { start_ = fake_ns; }

 private:
  std::uint64_t start_;
};

// Sets (or with nullptr removes) a variable of the environment that the
// program reads its settings from.
inline void set_setting(const char* name, const char* value) {
#ifdef _WIN32
  ::_putenv_s(name, value != nullptr ? value : "");
  dos_startup(_environ);
#else
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
  dos_startup(environ);
#endif
}

}  // namespace morvik::testing
