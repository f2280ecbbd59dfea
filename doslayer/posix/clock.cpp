/*
 * Reads the host's clock as local time, to the second.
 */
#include <ctime>

#include "doslayer/time_host.h"

namespace morvik::host {

// Fields keep struct tm's bases: January is 0, 2024 is 124.
clock_reading clock_local_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon, tm.tm_year, tm.tm_wday, tm.tm_yday};
}

}  // namespace morvik::host
