/*
 * Reads the local time through the C library, unless a pinned copy stands in for it.
 */
#include <ctime>

#include "doslayer/clock.h"

namespace morvik {

namespace {
bool pinned = false;
clock_reading pinned_reading;
}  // namespace

void dos_test_pin_clock(const clock_reading* reading) {
  pinned = reading != nullptr;
  if (pinned) pinned_reading = *reading;
}

clock_reading dos_local_now() {
  if (pinned) return pinned_reading;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // `tm` also counts months from 0 and years from 1900, so no field needs converting.
  return {tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon, tm.tm_year, tm.tm_wday, tm.tm_yday};
}

}  // namespace morvik
