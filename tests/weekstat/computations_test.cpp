// The weekly figures: day times and averages, the minute split, sums, variances, the percent of
// goal and the report's figures, including damaged values.
#include "weekstat/computations.h"

#include <gtest/gtest.h>

#include <limits>

#include "screen/number_format.h"

namespace rwc::weekstat {
namespace {

using frame::DaySlot;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(DayFigures, TimesAndAveragesInEveryContext) {
  struct Case {
    const char* what;
    DaySlot slot;
    bool cycler;
    float minutes;
    float screen_rate;
    float report_rate;
    const char* report_shown;
  };
  // Runners and walkers get minutes per unit of distance, 25.5 / 3 = 8.5; cyclists get distance
  // per hour, 20 / 60 * 60 = 20. Where the divisor is zero the rate is 0.
  const Case cases[] = {
      {"runner 3.0 in 25:30", {3.0f, 0, 25, 30}, false, 25.5f, 8.5f, 8.5f, "  8.5"},
      {"cycler 20 km in one hour", {20.0f, 1, 0, 0}, true, 60.0f, 20.0f, 20.005f, " 20.0"},
      {"cycler with no time", {12.0f, 0, 0, 0}, true, 0.0f, 0.0f, 0.0f, "  0.0"},
      {"runner with no time", {3.0f, 0, 0, 0}, false, 0.0f, 0.0f, 0.0f, "  0.0"},
      {"runner with no distance", {0.0f, 0, 30, 0}, false, 30.0f, 0.0f, 0.0f, "  0.0"},
      {"cycler with no distance", {0.0f, 0, 30, 0}, true, 30.0f, 0.0f, 0.005f, "  0.0"},
      // Minutes are not normalised: two 40-minute events leave 80.
      {"walker 5 in 0:80:00", {5.0f, 0, 80, 0}, false, 80.0f, 16.0f, 16.0f, " 16.0"},
      {"hours count sixty each", {10.0f, 1, 10, 30}, false, 70.5f, 7.05f, 7.05f, "  7.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const float minutes = DayMinutes(c.slot);
    EXPECT_EQ(c.minutes, minutes);
    EXPECT_EQ(c.screen_rate,
              WeeklyRate(c.slot.Distance, minutes, c.cycler, RateContext::kScreenDay));
    EXPECT_EQ(c.screen_rate,
              WeeklyRate(c.slot.Distance, minutes, c.cycler, RateContext::kScreenActual));
    // The report contexts add half a hundredth for a cyclist with time: 20 becomes 20.005 and no
    // distance gives 0.005, but no time stays 0. One decimal hides this, so the raw value is
    // compared as well.
    const float report = WeeklyRate(c.slot.Distance, minutes, c.cycler, RateContext::kReportDay);
    EXPECT_EQ(c.report_rate, report);
    EXPECT_EQ(c.report_rate,
              WeeklyRate(c.slot.Distance, minutes, c.cycler, RateContext::kReportActual));
    EXPECT_EQ(c.report_shown, screen::FormatNumber("###.#", report));
  }
}

// The largest SINGLE is 2^128 - 2^104. Adding 2^100 rounds back to it, while adding 2^104 makes
// 2^128, which is out of range and becomes infinity. The factor 60 cancels the division that turns
// seconds into minutes.
TEST(DayFigures, ADayTimeJustBeyondTheLargestSingleRoundsToIt) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    DaySlot slot;
    float minutes;
  };
  // The seconds add 2^100 or 2^104 minutes; half the last unit of the largest SINGLE is 2^103.
  const Case cases[] = {
      {"less than half a unit above", {1.0f, 0, kLargest, 0x1p100f * 60}, kLargest},
      {"less than half a unit below zero", {1.0f, 0, -kLargest, -0x1p100f * 60}, -kLargest},
      {"more than half a unit above", {1.0f, 0, kLargest, 0x1p104f * 60}, kInfinity},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.minutes, DayMinutes(c.slot));
  }
}

TEST(SplitMinutes, HoursMinutesSecondsWithoutCarry) {
  struct Case {
    float minutes;
    TimeSplit before;
    TimeSplit after;
  };
  // 125.25 gives 2 hours, leaves 5.25 and so 5 minutes, and 0.25 * 60 = 15 seconds. Hours and
  // minutes are cut toward zero, so -90.5 gives -1 and -30 with -30 seconds; only the seconds are
  // rounded, 22.5 to 22 and 37.5 to 38.
  const Case cases[] = {
      {125.25f, {}, {2, 5, 15}},
      // The fraction just below a minute rounds to 60 seconds; nothing carries.
      {59.9999f, {}, {0, 59, 60}},
      {25.5f, {}, {0, 25, 30}},
      {0.0f, {7, 7, 7}, {0, 0, 0}},
      // Exactly half a second: ties go to the even neighbour.
      {10.375f, {}, {0, 10, 22}},
      {10.625f, {}, {0, 10, 38}},
      {-90.5f, {}, {-1, -30, -30}},
      // Too many hours for 16 bits: every step that needs a conversion keeps its target.
      {2.0e6f, {1, 2, 3}, {1, 2, 3}},
      {1.0e30f, {1, 2, 3}, {1, 2, 3}},
      {kNaN, {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    // The split starts from known values, because a failed conversion shows only as a target left
    // unchanged.
    TimeSplit split = c.before;
    SplitMinutes(c.minutes, split);
    EXPECT_EQ(c.after.hours, split.hours);
    EXPECT_EQ(c.after.minutes, split.minutes);
    EXPECT_EQ(c.after.seconds, split.seconds);
  }
}

TEST(Variances, SignedSoThatPositiveIsBetter) {
  struct Case {
    const char* what;
    float distance;
    float minutes;
    float goal_rate;
    bool cycler;
    const char* shown;
  };
  // For a runner fewer minutes are better, so the variance is goal minus rate, 9 - 24 / 3 = +1;
  // for a cyclist it is speed minus goal. A runner without distance has rate 0 and so gets the
  // full +9.0.
  const Case cases[] = {
      {"runner: a day of no distance but ten minutes", 0.0f, 10.0f, 9.0f, false, "  +9.0"},
      {"runner faster than the goal", 3.0f, 24.0f, 9.0f, false, "  +1.0"},
      {"runner slower than the goal", 3.0f, 30.0f, 9.0f, false, "  -1.0"},
      // 20.005 - 18 keeps the addend on screen as on the report.
      {"cycler above the goal", 20.0f, 60.0f, 18.0f, true, "  +2.0"},
      {"cycler without time", 20.0f, 0.0f, 18.0f, true, " -18.0"},
      {"cycler without distance", 0.0f, 30.0f, 18.0f, true, " -18.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.shown, screen::FormatNumber(
                           "+###.#", RateVariance(c.distance, c.minutes, c.goal_rate, c.cycler)));
  }
  // The speed is worked out in double before it is stored: exactly the addend is left.
  EXPECT_EQ(kHalfHundredth, RateVariance(20.0f, 60.0f, 20.0f, true));
  EXPECT_EQ(-10.0f, DistanceVariance(0.0f, 10.0f));
  EXPECT_EQ(" -10.0", screen::FormatNumber("+###.#", DistanceVariance(0.0f, 10.0f)));
}

TEST(GoalPercent, RoundedHalfUpThroughSingles) {
  struct Case {
    float actual;
    float goal;
    int16_t percent;
  };
  // On paper 19.9, 0.1 and 9.9 of 20 are 99.5, 0.5 and 49.5 percent, yet they give 100, 0 and 49:
  // the rounding of the single-precision steps decides, so reordering the arithmetic can change
  // them. -15 gives -14, as adding a half and cutting toward zero does.
  const Case cases[] = {{19.9f, 20.0f, 100}, {3.0f, 20.0f, 15},   {0.1f, 20.0f, 0},
                        {9.9f, 20.0f, 49},   {30.0f, 20.0f, 150}, {-3.0f, 20.0f, -14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actual);
    EXPECT_EQ(c.percent, GoalPercent(c.actual, c.goal, 0));
  }
  // The percent would not fit 16 bits, so the third argument, the value held before, comes back.
  EXPECT_EQ(12, GoalPercent(1e30f, 1.0f, 12));
}

TEST(ScreenSums, EveryShownDayCountsWhateverItsValues) {
  frame::ParticipantRecord record;
  record.Week[0] = {0.0f, 0, 30, 0};  // no distance, half an hour
  record.Week[1] = {-2.0f, 0, 10, 0};
  record.PrevWeek[0] = {4.0f, 1, 0, 30};
  ActualSums sums;
  // Days count from 1, so day 1 reads Week[0] and PrevWeek[0]. Each call adds to the sums: day 2
  // brings the minutes to 30 + 10 = 40.
  AddShownDay(record, 1, sums);
  EXPECT_EQ(0.0f, sums.ActualDistance);
  EXPECT_EQ(30.0f, sums.ActualMinutes);
  EXPECT_EQ(4.0f, sums.PrevActualDistance);
  EXPECT_EQ(60.5f, sums.PrevActualMinutes);
  AddShownDay(record, 2, sums);
  EXPECT_EQ(-2.0f, sums.ActualDistance);
  EXPECT_EQ(40.0f, sums.ActualMinutes);

  // The report counts only days with a distance above 0.
  ReportFigures figures;
  PrepareReportFigures(record, figures);
  EXPECT_EQ(0.0f, figures.ActualDistance);
  EXPECT_EQ(0.0f, figures.ActualMinutes);
}

frame::ParticipantRecord ReportWeek() {
  frame::ParticipantRecord record;
  record.ActivityCode = 'r';
  record.Week[0] = {3.0f, 0, 25, 30};
  record.Week[2] = {5.0f, 0.5f, 40, 30.5f};  // hours 0.5 rounds to 0, seconds 30.5 to 30
  record.Week[4] = {0.0f, 0, 30, 0};         // time without distance: left out
  record.Week[6] = {2.0f, 2.5f, 1.5f, 31.5f};
  record.WeekGoalDistance = 20.0f;
  record.WeekGoalRate = 9.0f;
  record.CurYearDistance = 412.5;
  record.PrevYearDistance = 1022.0;
  return record;
}

TEST(ReportFigures, FromTheWholeWeekOfTheRecord) {
  ReportFigures figures;
  PrepareReportFigures(ReportWeek(), figures);
  EXPECT_EQ("Wednesday", figures.days[2].name);
  EXPECT_EQ(5.0f, figures.days[2].distance);
  EXPECT_EQ(0, figures.days[2].hours);
  EXPECT_EQ(40, figures.days[2].minutes);
  EXPECT_EQ(30, figures.days[2].seconds);
  // Halves go to the even neighbour: 2.5 hours to 2, 1.5 minutes to 2, 31.5 seconds to 32.
  EXPECT_EQ(2, figures.days[6].hours);
  EXPECT_EQ(2, figures.days[6].minutes);
  EXPECT_EQ(32, figures.days[6].seconds);
  EXPECT_EQ(30, figures.days[4].minutes);
  // Friday's time is still copied for showing, though without distance it gets no rate and adds
  // nothing to the sums.
  EXPECT_EQ(0.0f, figures.days[4].rate);
  EXPECT_EQ(8.5f, figures.days[0].rate);
  EXPECT_EQ(10.0f, figures.ActualDistance);
  // 25.5 + (30 + 0.508 + 40) + (150 + 0.525 + 1.5)
  EXPECT_FLOAT_EQ(248.03333f, figures.ActualMinutes);
  // The sum uses the unrounded fields, so Sunday's 2.5 hours count as 150 minutes though 2 is
  // shown. 248.0333 - 240 leaves 8 minutes, and 0.0333 * 60 is 2 seconds.
  EXPECT_EQ(4, figures.actual_time.hours);
  EXPECT_EQ(8, figures.actual_time.minutes);
  EXPECT_EQ(2, figures.actual_time.seconds);
  EXPECT_EQ(" 24.8", screen::FormatNumber("###.#", figures.actual_rate));
  EXPECT_EQ(" -10.0", screen::FormatNumber("+###.#", figures.distance_variance));
  EXPECT_EQ(" -15.8", screen::FormatNumber("+###.#", figures.rate_variance));
  EXPECT_EQ(50, figures.goal_percent);
  EXPECT_EQ("  40.4", screen::FormatNumber("####.#", figures.current_to_previous));
}

TEST(ReportFigures, ZeroGoalsAndZeroYears) {
  auto record = ReportWeek();
  record.WeekGoalDistance = 0;
  record.WeekGoalRate = 0;
  record.PrevYearDistance = 0;
  ReportFigures figures;
  // The presets prove that a zero goal or year writes 0 rather than leaving the old value. The
  // usual subtraction would give variances of +10.0 and -24.8 here, so zero goals are a case of
  // their own.
  figures.goal_percent = 77;
  figures.current_to_previous = 5;
  PrepareReportFigures(record, figures);
  EXPECT_EQ("  +0.0", screen::FormatNumber("+###.#", figures.distance_variance));
  EXPECT_EQ("  +0.0", screen::FormatNumber("+###.#", figures.rate_variance));
  EXPECT_EQ(0, figures.goal_percent);
  EXPECT_EQ(0.0f, figures.current_to_previous);
}

TEST(ReportFigures, ADayLeftOutKeepsTheRateOfAnEarlierReport) {
  auto record = ReportWeek();
  ReportFigures figures;
  PrepareReportFigures(record, figures);
  // The second call reuses the same figures: the distance is overwritten, but the rate is set only
  // for a day with distance. A caller that wants no earlier rate has to pass fresh figures.
  record.Week[0].Distance = 0;
  PrepareReportFigures(record, figures);
  EXPECT_EQ(8.5f, figures.days[0].rate);
  EXPECT_EQ(0.0f, figures.days[0].distance);
}

TEST(ReportFigures, DamagedValuesKeepTheirTargets) {
  frame::ParticipantRecord record;
  record.ActivityCode = 'c';
  // NaN is not above 0, so this day stays out of the sums, and none of its time fields converts to
  // an integer.
  record.Week[0] = {kNaN, 1e30f, -1e30f, kNaN};
  record.Week[1] = {1e30f, 1e37f, 0, 0};  // its minutes lie beyond the SINGLE range
  record.Week[2] = {-4.0f, -1.0f, 0, 0};
  record.WeekGoalDistance = 1e-30f;
  record.WeekGoalRate = kNaN;
  record.CurYearDistance = 1e300;
  record.PrevYearDistance = 1e-300;
  ReportFigures figures;
  figures.days[0].hours = 4;
  figures.days[0].minutes = 5;
  figures.days[0].seconds = 6;
  figures.actual_time = {7, 8, 9};
  figures.goal_percent = 10;
  PrepareReportFigures(record, figures);
  EXPECT_EQ(4, figures.days[0].hours);
  EXPECT_EQ(5, figures.days[0].minutes);
  EXPECT_EQ(6, figures.days[0].seconds);
  EXPECT_EQ(-1, figures.days[2].hours);
  // Only the second day counts. Its 1e37 hours are 6e38 minutes, past the largest SINGLE of about
  // 3.4e38, so the sum is infinite and the split keeps 7. The goal percent, 1e30 over 1e-30, does
  // not fit either and keeps 10.
  EXPECT_EQ(1e30f, figures.ActualDistance);
  EXPECT_EQ(std::numeric_limits<float>::infinity(), figures.ActualMinutes);
  EXPECT_EQ(7, figures.actual_time.hours);
  EXPECT_EQ(10, figures.goal_percent);
  // This figure is floating point, so an overflowing quotient is stored as infinity instead of
  // keeping the old value.
  EXPECT_EQ(std::numeric_limits<float>::infinity(), figures.current_to_previous);
}

}  // namespace
}  // namespace rwc::weekstat
