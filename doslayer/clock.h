// The local clock, read once per call as calendar fields.
#pragma once

#include <cstdint>

namespace morvik {

struct clock_reading {
  int second;   // 0-59
  int minute;   // 0-59
  int hour;     // 0-23
  int day;      // day of the month, 1-31
  int month;    // 0-11
  int year;     // years since 1900
  int weekday;  // 0 Sunday to 6 Saturday
  int yearday;  // 0-365
};

// The current local date and time (or the pinned instant, see below).
clock_reading dos_local_now();

// Test seam: pin the clock to this reading; nullptr unpins it.
void dos_test_pin_clock(const clock_reading* reading);

}  // namespace morvik
