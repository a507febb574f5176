// The weekly statistics screen: the current and the previous week side by side, shown day by day
// or for the whole week, with the goal area, help, the options menu and the report.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/program.h"
#include "screen/conventions.h"
#include "screen/help_viewer.h"
#include "screen/options_menu.h"
#include "screen/print_setup.h"
#include "screen/tracking_bar.h"
#include "weekstat/computations.h"

namespace rwc::weekstat {

// The captions that depend on the participant's activity and unit, shared by screen and report.
struct UnitTexts {
  std::string_view rate_caption;  // "Minutes", " Miles ", " Kmtrs "
  std::string_view unit_word;     // "Miles", "Kmtrs"
  std::string_view rate_unit;     // "per Mile", "per Kmtr", "per Hour"
  std::string_view left_bar_caption;
  std::string_view right_bar_caption;
};
UnitTexts UnitTextsFor(const frame::ParticipantRecord& record);
// mm-dd-yyyy of the previous week's ending date; 00-00-0000 when there is none.
std::string PrevWeekDateText(const frame::ParticipantRecord& record);

inline constexpr int16_t kAllRow = 8;
inline constexpr int16_t kMondayRow = 10;
inline constexpr int16_t kSundayRow = 16;

struct WeeklyDisplayState {
  int16_t PointerRow = kAllRow;
  std::array<bool, 7> DayPending{true, true, true, true, true, true, true};  // Monday first
  bool BarPending = false;
  bool BarEachDay = true;
  ActualSums sums;
};

class WeeklyScreen {
 public:
  explicit WeeklyScreen(frame::FrameState& frame);
  WeeklyScreen(const WeeklyScreen&) = delete;
  WeeklyScreen& operator=(const WeeklyScreen&) = delete;

  // Draws the screen and handles keys until Esc.
  void Run();

  void ResetWeeklyDisplay();
  void DrawWeeklyScreen();
  void PaintGoalArea();
  // d = 1 (Monday) to 7 (Sunday).
  void ShowDay(int d);
  void ShowAllDays();
  void PaintActualRow();
  void PaintVarianceRow();
  void RepaintAfterHelp();
  void RepaintTopRows();
  void ClearDisplay();
  // The Print option: the dialog, the page, the week ending date stored, the screen afresh.
  void PrintWeeklyReport();

  const WeeklyDisplayState& state() const { return state_; }

 private:
  void MovePointer(bool down);
  void DrawPointer(bool pointed);
  void DrawKeyBar();
  void RefreshBars();
  void PrintTitleAndName();
  // Says that the week ending date could not be stored, and waits for a key.
  void ShowWriteBackFailure(std::span<const std::string_view> text);

  frame::FrameState& frame_;
  screen::Ui ui_;
  WeeklyDisplayState state_;
  screen::HelpHost help_;
  screen::MenuState menu_;
  screen::PrintSetupResults print_setup_;
  ReportFigures report_figures_;
  // The Actual rows' splits and the bars' percentages: a conversion that fails keeps the last.
  TimeSplit actual_split_;
  TimeSplit prev_actual_split_;
  screen::BarPercents bar_percents_;
};

}  // namespace rwc::weekstat
