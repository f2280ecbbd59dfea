#include <windows.h>

#include "doslayer/time_host.h"

namespace morvik::host {

namespace {

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int day_of_year(int year, int month, int day) {
  static constexpr int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return before[month - 1] + day - 1 + (month > 2 && leap(year) ? 1 : 0);
}

}  // namespace

// The local time as the system keeps it (its time zone and its daylight
// saving rules).
clock_reading clock_local_now() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return {t.wSecond,    t.wMinute,      t.wHour,      t.wDay,
          t.wMonth - 1, t.wYear - 1900, t.wDayOfWeek, day_of_year(t.wYear, t.wMonth, t.wDay)};
}

}  // namespace morvik::host
