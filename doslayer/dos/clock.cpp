// The local date and time on DOS: INT 21h 2Ah and 2Ch. The date is read
// again after the time, so that a reading at midnight does not join
// yesterday's date to today's time.
#include "doslayer/dos/realmode.h"
#include "doslayer/time_host.h"

namespace morvik::host {

namespace {

struct dos_date {
  int year, month, day, weekday;
};

dos_date read_date() {
  dos::rm_regs r{};
  r.eax = 0x2A00;
  dos::rm_int(0x21, r);
  return {static_cast<int>(r.ecx & 0xFFFF), static_cast<int>((r.edx >> 8) & 0xFF), static_cast<int>(r.edx & 0xFF),
          static_cast<int>(r.eax & 0xFF)};
}

}  // namespace

clock_reading clock_local_now() {
  dos_date d = read_date();
  dos::rm_regs t{};
  for (;;) {
    t = dos::rm_regs{};
    t.eax = 0x2C00;
    dos::rm_int(0x21, t);
    dos_date again = read_date();
    if (again.day == d.day && again.month == d.month && again.year == d.year) break;
    d = again;
  }
  int month = d.month >= 1 && d.month <= 12 ? d.month : 1;
  return {static_cast<int>((t.edx >> 8) & 0xFF),
          static_cast<int>(t.ecx & 0xFF),
          static_cast<int>((t.ecx >> 8) & 0xFF),
          d.day,
          month - 1,
          d.year - 1900,
          d.weekday,
          clock_day_of_year(d.year, month, d.day)};
}

}  // namespace morvik::host
