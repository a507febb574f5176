// The help text of the weekly statistics screen.
#pragma once

#include "screen/help_viewer.h"

namespace rwc::weekstat {

// 94 lines: the screen, the options menu, then the Print section (49-81) and the Clear
// section (82-94).
screen::HelpText WeeklyHelpText();

}  // namespace rwc::weekstat
