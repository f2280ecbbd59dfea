#include "datetime/datetime.h"

#include <gtest/gtest.h>

#include <string>

#include "core/evaluator.h"
#include "doslayer/clock.h"

namespace morvik {
namespace {

// second, minute, hour, day, month (0-11), years since 1900, weekday, yearday (0-365)
constexpr clock_reading xmas_1991 = {9, 5, 14, 25, 11, 91, 3, 358};  // Wednesday 25 December 1991 14:05:09
constexpr clock_reading jan_1992 = {3, 7, 0, 5, 0, 92, 0, 4};        // Sunday 5 January 1992 00:07:03
constexpr clock_reading noon = {0, 0, 12, 5, 0, 92, 0, 4};
constexpr clock_reading morning = {0, 30, 9, 5, 0, 92, 0, 4};  // 09:30
constexpr clock_reading nine = {0, 0, 9, 5, 0, 92, 0, 4};
constexpr clock_reading afternoon = {0, 0, 15, 5, 0, 92, 0, 4};            // 15:00
constexpr clock_reading y2000 = {0, 0, 8, 1, 4, 100, 1, 121};              // Monday 1 May 2000
constexpr clock_reading new_year_eve = {59, 59, 23, 31, 11, 124, 2, 365};  // leap year 2024

struct row {
  const clock_reading* at;
  const char* call;
  const char* want;
};

TEST(Pictures, Table) {
  const row rows[] = {
      {&xmas_1991, "date()", "Wednesday, December 25, 1991"},
      {&xmas_1991, "time()", "2:05:09pm"},
      {&xmas_1991, "date(0M/0d/y)", "12/25/91"},
      {&xmas_1991, "date(Y-0M-0d)", "1991-12-25"},
      {&xmas_1991, "date(k w _d)", "Wed Dec 25"},
      {&xmas_1991, "date(0j)", "359"},
      {&xmas_1991, "time(0H:0m)", "14:05"},  // no a or p: 24-hour clock
      {&xmas_1991, "time(X)", "3"},
      {&xmas_1991, "time(K)", "Wednesday"},  // both accept every letter
      {&xmas_1991, "date(h:0m)", "14:05"},
      {&jan_1992, "time()", "12:07:03am"},
      {&jan_1992, "time(_h:0m)", " 0:07"},
      {&jan_1992, "time(0h:0m a)", "12:07 am"},
      {&jan_1992, "date(j)", "5"},
      {&jan_1992, "date(_j)", "  5"},
      {&jan_1992, "date(0j)", "005"},
      {&jan_1992, "date(K, W d, Y)", "Sunday, January 5, 1992"},
      {&noon, "time()", "12:00:00pm"},
      {&afternoon, "time(h a)", "3 pm"},  // twelve-hour mode from anywhere in the picture
      {&afternoon, "time(a h)", "pm 3"},
      {&afternoon, "time(H P)", "3 pm"},
      {&morning, "date(Day)", "5am92"},  // letters are fields even in words
      {&jan_1992, "date(00d)", "05"},
      {&jan_1992, "date(0_d)", " 5"},          // the later flag wins
      {&jan_1992, "date(0,d)", ",5"},          // a literal ends the flag
      {&nine, "date(0ad)", "am05"},            // am/pm leaves the flag pending
      {&jan_1992, "date(_Y_y_x)", "1992920"},  // fields without a choice ignore the flag
      {&y2000, "date(y)", "100"},
      {&y2000, "date(k w)", "Mon May"},
      {&new_year_eve, "date(j 0M _M)", "366 12 12"},
      {&new_year_eve, "date(bcT 19%!)", "bcT 19%!"},  // other letters, digits 1-9 and punctuation are copied
      {&jan_1992, "date( )", " "},
  };
  for (const row& r : rows) {
    dos_test_use_clock_reading(r.at);
    ASSERT_EQ(evaluate_expression(r.call), 0) << r.call;
    EXPECT_EQ(result_buf.view(), r.want) << r.call;
  }
  dos_test_use_clock_reading(nullptr);
}

TEST(Pictures, EveryDayAndMonthShortNameHasThreeLetters) {
  for (int i = 0; i < 12; ++i) {
    clock_reading t = jan_1992;
    t.month = i;
    t.weekday = i % 7;
    dos_test_use_clock_reading(&t);
    ASSERT_EQ(evaluate_expression("date(k|w)"), 0);
    EXPECT_EQ(result_buf.size(), 7u) << result_buf.view();
  }
  dos_test_use_clock_reading(nullptr);
}

TEST(Pictures, AnExpansionBeyondAWorkingTextFails) {
  dos_test_use_clock_reading(&xmas_1991);
  ::testing::internal::CaptureStderr();
  const std::string over = "date(" + std::string(text_max / 9 + 1, 'K') + ")";  // Wednesday: 9 characters each
  EXPECT_EQ(evaluate_expression(over), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), over + ": result too long\n");
  EXPECT_EQ(evaluate_expression("date(" + std::string(text_max / 9, 'K') + ")"), 0);
  dos_test_use_clock_reading(nullptr);
}

}  // namespace
}  // namespace morvik
