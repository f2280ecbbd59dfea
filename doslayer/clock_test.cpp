#include "doslayer/clock.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The day of the year of the hosts whose clock gives the date alone, across
// the leap-year rules.
TEST(Clock, DayOfYear) {
  struct row {
    int year, month, day, want;
  };
  for (const row& r : {row{2024, 1, 1, 0}, row{2024, 2, 29, 59}, row{2024, 3, 1, 60}, row{2024, 12, 31, 365}, row{2023, 3, 1, 59},
                       row{2023, 12, 31, 364}, row{2000, 3, 1, 60}, row{1900, 3, 1, 59}, row{1980, 1, 1, 0}})
    EXPECT_EQ(clock_day_of_year(r.year, r.month, r.day), r.want) << r.year << '-' << r.month << '-' << r.day;
}

}  // namespace
}  // namespace morvik
