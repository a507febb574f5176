// The lifetime statistics screen: the participant's lifetime figures, the year chart on the
// Percent Tracking Bar, help, and the Print and Clear options.
#pragma once

#include "frame/program.h"
#include "lifestat/computations.h"
#include "lifestat/lifetime_report.h"
#include "screen/conventions.h"
#include "screen/help_viewer.h"
#include "screen/options_menu.h"

namespace rwc::lifestat {

class LifetimeScreen {
 public:
  explicit LifetimeScreen(frame::FrameState& frame);

  // Paints the screen and runs its key loop until Esc.
  void Run();

  void PaintLifetimeTemplate();
  void PaintLifetimeValues();
  void ResetPercentBar();
  void ChartCurrentYear();
  void ClearPercentBar();
  void RepaintLifetimeTop();

 private:
  void PaintTemplateRow(int row);
  void PaintKeyBar();
  void PaintWholeScreen();
  void EmptyBarWithCaption();
  // The help viewer's repaint flag is the screen's KeepBarOnRedraw: the viewer sets it and the
  // value painter resets it.
  bool& KeepBarOnRedraw() { return help_.RedrawAfterHelp; }

  frame::FrameState& frame_;
  screen::Ui ui_;
  const frame::ParticipantRecord& record_;
  bool ChartShown = false;
  ChartFigures chart_;
  ReportState report_;
  screen::HelpHost help_;
  screen::MenuState menu_;
  screen::MenuHost menu_host_;
};

}  // namespace rwc::lifestat
