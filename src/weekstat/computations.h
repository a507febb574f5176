// The weekly figures: day times, pace or speed, the split of a minute total, the screen's running
// sums, variances against the goals, the percent of goal and the report's figures.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/record.h"

namespace rwc::weekstat {

// The addend that makes a truncation round half up, as the SINGLE nearest to 0.005.
inline constexpr float kHalfHundredth = 0.005f;

// Where an average is shown: the screen and the report round a cycler's speed differently.
enum class RateContext { kScreenDay, kScreenActual, kReportDay, kReportActual };

// A minute total as hours, minutes and seconds. A part whose value does not fit in 16 bits keeps
// the value it held before.
struct TimeSplit {
  int16_t hours = 0;
  int16_t minutes = 0;
  int16_t seconds = 0;
};

// The screen's Actual sums over the days shown since the last reset.
struct ActualSums {
  float ActualDistance = 0;
  float ActualMinutes = 0;
  float PrevActualDistance = 0;
  float PrevActualMinutes = 0;
};

float DayMinutes(const frame::DaySlot& slot);
float WeeklyRate(float distance, float minutes, bool cycler, RateContext context);
void SplitMinutes(float minutes, TimeSplit& split);
void AddShownDay(const frame::ParticipantRecord& record, int day, ActualSums& sums);
float DistanceVariance(float actual_distance, float goal_distance);
float RateVariance(float actual_distance, float actual_minutes, float goal_rate, bool cycler);
// The percent of goal of the tracking bar; the goal must not be 0. When the percent does not fit in
// 16 bits it keeps the value before.
int16_t GoalPercent(float actual_distance, float goal_distance, int16_t percent_before);

inline constexpr std::array<std::string_view, 7> kReportDayNames = {
    "Monday   ", "Tuesday  ", "Wednesday", "Thursday ", "Friday   ", "Saturday ", "Sunday   ",
};

// What a printed report shows, prepared from the record each time. It lives for the whole run: a
// day whose rate is not computed, or a figure whose conversion fails, keeps its earlier value.
struct ReportFigures {
  struct Day {
    std::string_view name;
    float distance = 0;
    int16_t hours = 0;
    int16_t minutes = 0;
    int16_t seconds = 0;
    float rate = 0;
  };
  std::array<Day, 7> days{};
  float ActualDistance = 0;
  float ActualMinutes = 0;
  TimeSplit actual_time;
  float actual_rate = 0;
  float distance_variance = 0;
  float rate_variance = 0;
  int16_t goal_percent = 0;
  float current_to_previous = 0;
};

void PrepareReportFigures(const frame::ParticipantRecord& record, ReportFigures& figures);

}  // namespace rwc::weekstat
