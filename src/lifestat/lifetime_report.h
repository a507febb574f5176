// The one-page lifetime report, printed from the Print option after the print-setup dialog.
#pragma once

#include <functional>

#include "frame/program.h"
#include "lifestat/computations.h"
#include "screen/conventions.h"
#include "screen/print_setup.h"

namespace rwc::lifestat {

// What the report keeps from one print to the next: the dialog's results and the percentage.
struct ReportState {
  screen::PrintSetupResults setup;
  ReportFigures figures;
};

// Asks for the date and the page layout, prints the page unless the user cancelled, and then
// repaints the lifetime screen with repaint.
void PrintLifetimeReport(screen::Ui& ui, frame::FrameState& frame, ReportState& state,
                         const std::function<void()>& repaint);

}  // namespace rwc::lifestat
