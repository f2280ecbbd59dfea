/*
 * Answers clock readings from a pinned copy or else the host, and turns dates into days of the
 * year.
 */
#include "doslayer/clock.h"

#include "doslayer/time_host.h"

namespace morvik {

namespace {
bool pinned = false;
clock_reading pinned_reading;
}  // namespace

void dos_test_use_clock_reading(const clock_reading* reading) {
  pinned = reading != nullptr;
  if (pinned) pinned_reading = *reading;
}

int clock_day_of_year(int year, int month, int day) {
  static constexpr int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // 1 March 2024 gives 59 + 1 - 1, plus 1 for the leap day: 60. `month` must be 1-12, as it
  // indexes the table.
  return before[month - 1] + day - 1 + (month > 2 && leap ? 1 : 0);
}

clock_reading dos_local_now() { return pinned ? pinned_reading : host::clock_local_now(); }

}  // namespace morvik
