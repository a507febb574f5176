// The two animated percent tracking bars of the weekly screen: how far each week's distance has
// come towards its goal, block by block with tones or silent waits.
#pragma once

#include <cstdint>

#include "screen/conventions.h"

namespace rwc::screen {

struct BarPercentResult {
  float r = 0;          // actual / goal + 0.005, as stored
  int16_t percent = 0;  // r x 100 truncated: the percent rounded half up
  int blocks = 1;       // 1 to 20
  bool over_100 = false;
};
// When r x 100 does not fit in 16 bits the percent keeps percent_before.
BarPercentResult BarPercent(float actual, float goal, int16_t percent_before);

// What the bars are drawn from.
struct TrackingBarInputs {
  float ActualDistance = 0;
  float WeekGoalDistance = 0;
  float PrevActualDistance = 0;
  float PrevWeekGoalDistance = 0;
};
// The percentages last drawn, one per bar, kept by the caller for the run.
struct BarPercents {
  int16_t left = 0;
  int16_t right = 0;
};

// Draws the left bar, then the right bar; a side whose goal or actual distance is 0 is left as it
// is. Keys pressed meanwhile stay pending for the caller.
void RefreshTrackingBars(Ui& ui, const TrackingBarInputs& inputs, BarPercents& percents);

}  // namespace rwc::screen
