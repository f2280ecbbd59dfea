// What the C++ library's headers and the C library's clock call: the
// library's failures, which the program's bounded texts never reach (an
// internal error if one does), and the calendar clock from DOS's date and
// time, which DOS keeps in local time, taken as the time of the epoch's zone.
#include <chrono>
#include <cstdint>
#include <ctime>

#include "doslayer/dos/realmode.h"

namespace {

using morvik::dos::rm_int;
using morvik::dos::rm_regs;

[[noreturn]] void internal_error(const char* what) {
  static const char prefix[] = "morvik: internal error: ";
  char* tb = reinterpret_cast<char*>(morvik::dos::transfer_buffer());
  std::uint32_t n = 0;
  for (const char* p = prefix; *p != '\0'; ++p) tb[n++] = *p;
  for (const char* p = what; *p != '\0' && n < 200; ++p) tb[n++] = *p;
  tb[n++] = '\r';
  tb[n++] = '\n';
  rm_regs r{};
  r.eax = 0x4000;
  r.ebx = 2;
  r.ecx = n;
  r.ds = morvik::dos::start().tb_seg;
  rm_int(0x21, r);
  morvik::dos::rm_exit(255);
}

// Days from 1970-01-01 to the date (the proleptic Gregorian calendar), for
// the years DOS keeps (1980 to 2107): 32-bit arithmetic, no long division.
std::uint32_t days_from_civil(std::uint32_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::uint32_t era = y / 400;
  const unsigned yoe = y - era * 400;
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// DOS's clock: the seconds since the epoch, and the hundredths. The first
// reading of a run is the one the start made just before the image began
// (start_info); every later one asks DOS. The date is read before the time;
// only a time in the first minute of a day can follow a date of the day
// before, so only then is the date read again (and the time with it, when
// the day did change).
std::int64_t dos_seconds(std::uint32_t& hundredths) {
  static bool start_reading_taken = false;
  rm_regs date, clock;  // only the words read below, or a DOS call's registers
  if (!start_reading_taken) {
    start_reading_taken = true;
    const morvik::dos::start_info& s = morvik::dos::start();
    date.ecx = s.date_cx;
    date.edx = s.date_dx;
    clock.ecx = s.time_cx;
    clock.edx = s.time_dx;
  } else {
    date = rm_regs{};
    clock = rm_regs{};
    date.eax = 0x2A00;
    rm_int(0x21, date);
    for (;;) {
      clock.eax = 0x2C00;
      rm_int(0x21, clock);
      if ((clock.ecx & 0xFFFF) != 0) break;
      rm_regs again{};
      again.eax = 0x2A00;
      rm_int(0x21, again);
      if ((again.edx & 0xFFFF) == (date.edx & 0xFFFF)) break;
      date = again;
    }
  }
  const std::uint32_t days = days_from_civil(date.ecx & 0xFFFF, (date.edx >> 8) & 0xFF, date.edx & 0xFF);
  hundredths = clock.edx & 0xFF;
  const std::uint32_t in_day = ((clock.ecx >> 8) & 0xFF) * 3600 + (clock.ecx & 0xFF) * 60 + ((clock.edx >> 8) & 0xFF);
  return std::int64_t{days} * 86400 + in_day;
}

}  // namespace

namespace std {

void __throw_length_error(const char* what) { internal_error(what); }
void __throw_out_of_range_fmt(const char* what, ...) { internal_error(what); }
void __throw_out_of_range(const char* what) { internal_error(what); }
void __throw_invalid_argument(const char* what) { internal_error(what); }
void __throw_bad_alloc() { internal_error("out of memory"); }
void __throw_bad_array_new_length() { internal_error("out of memory"); }
void __throw_logic_error(const char* what) { internal_error(what); }

namespace chrono {
inline namespace _V2 {
system_clock::time_point system_clock::now() noexcept {
  std::uint32_t hundredths = 0;
  std::int64_t seconds = dos_seconds(hundredths);
  return time_point(duration_cast<duration>(milliseconds(seconds * 1000 + hundredths * 10)));
}
}  // namespace _V2
}  // namespace chrono

}  // namespace std

extern "C" std::time_t time(std::time_t* t) {
  std::uint32_t hundredths = 0;
  std::time_t now = static_cast<std::time_t>(dos_seconds(hundredths));
  if (t != nullptr) *t = now;
  return now;
}
