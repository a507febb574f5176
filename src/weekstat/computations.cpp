// The weekly figures. Every value the record or the screen keeps is a SINGLE, so each step below
// that ends in a float variable rounds to SINGLE before the next one uses it; a formula on one
// line may be evaluated in double first.
#include "weekstat/computations.h"

#include <cmath>
#include <limits>

#include "screen/tracking_bar.h"
#include "screen/whole_numbers.h"

namespace rwc::weekstat {
namespace {

constexpr float kSixty = 60.0f;

double Wide(float value) {
  return static_cast<double>(value);
}

// Storing as SINGLE, rounded to the nearest as the hardware does. A damaged record can hold
// values whose products lie beyond the SINGLE range: up to half a unit above the largest SINGLE
// they still round down to it, beyond that they become infinities, which the number formats show
// as such.
float Single(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  // The largest SINGLE plus half of its last unit: a tie rounds to the even neighbour, infinity.
  constexpr double kFirstInfinite = 0x1.ffffffp127;
  const double magnitude = std::fabs(value);
  if (magnitude > kLargest) {
    const float rounded = magnitude < kFirstInfinite ? std::numeric_limits<float>::max()
                                                     : std::numeric_limits<float>::infinity();
    return value > 0 ? rounded : -rounded;
  }
  return static_cast<float>(value);
}

// A conversion that does not fit leaves its target as it was.
void Keep(int16_t& target, std::optional<int16_t> value) {
  if (value) target = *value;
}

}  // namespace

float DayMinutes(const frame::DaySlot& slot) {
  return Single(Wide(slot.Hours) * Wide(kSixty) + Wide(slot.Seconds) / Wide(kSixty) +
                Wide(slot.Minutes));
}

float WeeklyRate(float distance, float minutes, bool cycler, RateContext context) {
  if (!cycler) {
    if (distance == 0.0f) return 0.0f;
    const float pace = minutes / distance;
    return pace;
  }
  switch (context) {
    case RateContext::kScreenDay:
    case RateContext::kScreenActual: {
      if (distance == 0.0f || minutes == 0.0f) return 0.0f;
      const float q = distance / minutes;
      const float speed = q * kSixty;
      return speed;
    }
    case RateContext::kReportDay:
    case RateContext::kReportActual:
      if (minutes == 0.0f) return 0.0f;
      return Single(Wide(distance) / Wide(minutes) * Wide(kSixty) + Wide(kHalfHundredth));
  }
  return 0.0f;
}

void SplitMinutes(float minutes, TimeSplit& split) {
  const float q = minutes / kSixty;
  Keep(split.hours, screen::TruncateToInt16(Wide(q)));
  const float r = Single(Wide(minutes) - Wide(kSixty) * split.hours);
  Keep(split.minutes, screen::TruncateToInt16(Wide(r)));
  const float f = Single(Wide(r) - split.minutes);
  // Nothing carries into the minutes: a fraction just below one gives 60 seconds.
  Keep(split.seconds, screen::RoundToInt16(Wide(f) * Wide(kSixty)));
}

void AddShownDay(const frame::ParticipantRecord& record, int day, ActualSums& sums) {
  const auto& current = record.Week[static_cast<size_t>(day - 1)];
  const auto& previous = record.PrevWeek[static_cast<size_t>(day - 1)];
  sums.ActualDistance += current.Distance;
  sums.ActualMinutes += DayMinutes(current);
  sums.PrevActualDistance += previous.Distance;
  sums.PrevActualMinutes += DayMinutes(previous);
}

float DistanceVariance(float actual_distance, float goal_distance) {
  const float variance = actual_distance - goal_distance;
  return variance;
}

float RateVariance(float actual_distance, float actual_minutes, float goal_rate, bool cycler) {
  // A positive variance is always better than the goal: a lower pace, a higher speed.
  if (!cycler) {
    if (actual_distance == 0.0f) return goal_rate;
    return Single(Wide(goal_rate) - Wide(actual_minutes) / Wide(actual_distance));
  }
  if (actual_distance == 0.0f || actual_minutes == 0.0f) return 0.0f - goal_rate;
  return Single(Wide(actual_distance) / Wide(actual_minutes) * Wide(kSixty) + Wide(kHalfHundredth) -
                Wide(goal_rate));
}

int16_t GoalPercent(float actual_distance, float goal_distance, int16_t percent_before) {
  return screen::BarPercent(actual_distance, goal_distance, percent_before).percent;
}

void PrepareReportFigures(const frame::ParticipantRecord& record, ReportFigures& figures) {
  const bool cycler = frame::IsCycler(record.ActivityCode);
  for (size_t d = 0; d < 7; ++d) {
    auto& day = figures.days[d];
    const auto& slot = record.Week[d];
    day.name = kReportDayNames[d];
    day.distance = slot.Distance;
    Keep(day.hours, screen::RoundToInt16(Wide(slot.Hours)));
    Keep(day.minutes, screen::RoundToInt16(Wide(slot.Minutes)));
    Keep(day.seconds, screen::RoundToInt16(Wide(slot.Seconds)));
  }
  figures.ActualDistance = 0;
  figures.ActualMinutes = 0;
  // Unlike the screen's sums, the report counts only days with a distance.
  for (size_t d = 0; d < 7; ++d) {
    const auto& slot = record.Week[d];
    if (!(slot.Distance > 0.0f)) continue;
    const float t = DayMinutes(slot);
    figures.days[d].rate = WeeklyRate(slot.Distance, t, cycler, RateContext::kReportDay);
    figures.ActualDistance += slot.Distance;
    figures.ActualMinutes += t;
  }
  SplitMinutes(figures.ActualMinutes, figures.actual_time);
  figures.actual_rate =
      WeeklyRate(figures.ActualDistance, figures.ActualMinutes, cycler, RateContext::kReportActual);
  figures.distance_variance =
      record.WeekGoalDistance == 0.0f
          ? 0.0f
          : DistanceVariance(figures.ActualDistance, record.WeekGoalDistance);
  figures.rate_variance = record.WeekGoalRate == 0.0f
                              ? 0.0f
                              : RateVariance(figures.ActualDistance, figures.ActualMinutes,
                                             record.WeekGoalRate, cycler);
  figures.goal_percent =
      record.WeekGoalDistance == 0.0f
          ? int16_t{0}
          : GoalPercent(figures.ActualDistance, record.WeekGoalDistance, figures.goal_percent);
  if (record.CurYearDistance == 0.0 || record.PrevYearDistance == 0.0) {
    figures.current_to_previous = 0;
  } else {
    const float r = Single(record.CurYearDistance / record.PrevYearDistance);
    figures.current_to_previous = r * 100.0f;
  }
}

}  // namespace rwc::weekstat
