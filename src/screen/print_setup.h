// The print-setup dialog shown before either report: a date, the top margin and page length.
#pragma once

#include <cstdint>
#include <string>

#include "frame/record.h"
#include "screen/conventions.h"

namespace rwc::screen {

enum class PrintSetupMode {
  kWeekEnding,   // "ENTER WEEK ENDING DATE"; the date is stored in the record as well
  kCurrentDate,  // "ENTER CURRENT DATE"; nothing is stored
};
// ModuleCode "w" asks for the week ending date.
PrintSetupMode PrintSetupModeFor(const std::string& module_code);

inline constexpr int16_t kReportBodyLines = 42;

// The dialog's results; they keep what they held when the user cancels.
struct PrintSetupResults {
  FieldExit FieldExitKey = FieldExit::kNone;  // kEsc cancelled, kEnter accepted
  std::string ReportDateText;                 // "mm-dd-yyyy"
  int16_t TopMarginLines = 0;
  int16_t BottomFillLines = 0;
};

// Runs the dialog over the current screen (the caller repaints afterwards). On acceptance in
// week-ending mode the date goes into record's WeekEndMonth, WeekEndDay and WeekEndYear.
void PrintSetupDialog(Ui& ui, PrintSetupMode mode, PrintSetupResults& results,
                      frame::ParticipantRecord& record);

// The numeric entry field of the dialog: w cells from the cursor, its text taken from the screen.
int16_t DigitField(Ui& ui, int width, FieldExit& field_exit_key);

}  // namespace rwc::screen
