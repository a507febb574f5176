// weekstat's work between start-up and the return to meru: the weekly statistics screen.
#include "weekstat/weekstat.h"

#include "weekstat/weekly_screen.h"

namespace rwc::weekstat {

rwc::frame::ProgramDescription Program() {
  rwc::frame::ProgramDescription program;
  program.name = "weekstat";
  program.work = [](rwc::frame::FrameState& frame) {
    WeeklyScreen screen(frame);
    screen.Run();
    return false;  // weekstat posts no events
  };
  return program;
}

}  // namespace rwc::weekstat
