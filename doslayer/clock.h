// The local clock, read once per call as calendar fields, in the host's
// local time (its time zone and daylight saving, where it has them).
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

// The day of the year (0-365) of `day` of `month` (1-12) of `year`: for the
// hosts whose clock gives the date alone.
int clock_day_of_year(int year, int month, int day);

// The current local date and time (or the pinned instant, see below).
clock_reading dos_local_now();

// Test seam: the clock reads `reading` from now on (a copy is kept);
// nullptr gives the host's clock back.
void dos_test_use_clock_reading(const clock_reading* reading);

}  // namespace morvik
