// The percent arithmetic of the tracking bars and their paced drawing.
#include "screen/tracking_bar.h"

#include "screen/number_format.h"
#include "screen/pacing.h"
#include "screen/whole_numbers.h"

namespace rwc::screen {
namespace {

// Draws up to two progress bars and works out their percentages. RefreshTrackingBars skips a side
// with a zero goal or actual, which keeps a zero goal out of the division in BarPercent; DrawBar
// then asks BarPercent for the figures and paints them step by step through Pace. The percent is
// stored back into BarPercents, where it serves as the fallback the next time a new one does not
// fit in 16 bits.
struct BarGeometry {
  int row;
  int first_block_column;
  int mark_column;
  int percent_row;
  int percent_column;
};
// Blocks fill columns 22 to 41 at most; column 42 is left alone before the over-100 mark at 43.
constexpr BarGeometry kLeftBar{23, 22, 43, 24, 28};
constexpr BarGeometry kRightBar{23, 56, 77, 24, 63};
constexpr int kMaxBlocks = 20;
constexpr int kClosingSteps = 18;
constexpr int kBetweenBarsSteps = 18;
constexpr std::string_view kPercentPattern = "####";
constexpr std::string_view kSolidBlock = "█";
constexpr std::string_view kShadedBlock = "░";

void DrawBar(Ui& ui, const BarGeometry& at, float actual, float goal, int16_t& percent) {
  const BarPercentResult bar = BarPercent(actual, goal, percent);
  percent = bar.percent;
  const Attr block_colors = ui.RoleOrMono(kTrackColors);
  const std::string_view block = ui.Mono() ? kShadedBlock : kSolidBlock;
  for (int i = 0; i < bar.blocks; ++i) {
    Print(ui, at.row, at.first_block_column + i, block, block_colors);
    Pace(ui, PaceStep::kAfterBlock);
  }
  for (int i = 0; i < kClosingSteps; ++i) Pace(ui, PaceStep::kAfterLastBlock);
  if (bar.over_100) Print(ui, at.row, at.mark_column, kSolidBlock, ui.Role(kStandOutColors));
  Print(ui, at.percent_row, at.percent_column, FormatNumber(kPercentPattern, bar.percent),
        ui.Role(kHeadingColors));
  Pace(ui, PaceStep::kAfterPercent);
}

}  // namespace

// Adding 0.005 before the cut rounds to the nearest percent: 18 of 50 gives 0.365, so 36, and the
// steps 5 to 40 give 8 blocks.
BarPercentResult BarPercent(float actual, float goal, int16_t percent_before) {
  BarPercentResult result;
  result.r = actual / goal;
  result.r = result.r + 0.005f;
  result.percent = TruncateToInt16(static_cast<double>(result.r) * 100.0).value_or(percent_before);
  // The half percent is already in r, so 99.6 of 100 fills all 20 blocks.
  if (result.r >= 1.0f) {
    result.blocks = kMaxBlocks;
  } else {
    // One block per step of five percent, up to the first step that reaches the percent.
    result.blocks = 0;
    for (int step = 5; step <= 100; step += 5) {
      ++result.blocks;
      if (step >= result.percent) break;
    }
  }
  // Uses the rounded percent: 100.3 of 100 shows 100 and gets no mark.
  result.over_100 = result.percent > 100;
  return result;
}

void RefreshTrackingBars(Ui& ui, const TrackingBarInputs& inputs, BarPercents& percents) {
  if (inputs.WeekGoalDistance != 0.0f && inputs.ActualDistance != 0.0f) {
    OpeningPause(ui);
    DrawBar(ui, kLeftBar, inputs.ActualDistance, inputs.WeekGoalDistance, percents.left);
  }
  if (inputs.PrevWeekGoalDistance != 0.0f && inputs.PrevActualDistance != 0.0f) {
    for (int i = 0; i < kBetweenBarsSteps; ++i) Pace(ui, PaceStep::kBeforeSecondBar);
    DrawBar(ui, kRightBar, inputs.PrevActualDistance, inputs.PrevWeekGoalDistance, percents.right);
  }
}

}  // namespace rwc::screen
