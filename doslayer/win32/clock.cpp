#include <windows.h>

#include "doslayer/time_host.h"

namespace morvik::host {

// The local time as the system keeps it (its time zone and its daylight
// saving rules).
clock_reading clock_local_now() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return {t.wSecond,    t.wMinute,      t.wHour,      t.wDay,
          t.wMonth - 1, t.wYear - 1900, t.wDayOfWeek, clock_day_of_year(t.wYear, t.wMonth, t.wDay)};
}

}  // namespace morvik::host
