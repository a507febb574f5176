// The Monday of a week, at the days of the week and across a month and a year.
#include "frame/calendar.h"

#include <gtest/gtest.h>

namespace rwc::frame {
namespace {

using namespace std::chrono;

TEST(MondayOf, EveryDayOfAWeekHasItsMonday) {
  const struct {
    year_month_day day;
    year_month_day monday;
  } cases[] = {
      {2026y / December / 28, 2026y / December / 28},  // a Monday
      {2026y / December / 31, 2026y / December / 28},  // Thursday, the year ends
      {2027y / January / 3, 2026y / December / 28},    // Sunday of the next year
      {2027y / January / 4, 2027y / January / 4},
      {2024y / March / 2, 2024y / February / 26},  // after a leap day
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(year_month_day{MondayOf(sys_days{c.day})} == c.monday)
        << static_cast<int>(c.day.year()) << "-" << unsigned(c.day.month()) << "-"
        << unsigned(c.day.day());
  }
}

}  // namespace
}  // namespace rwc::frame
