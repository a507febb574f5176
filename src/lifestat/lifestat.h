// lifestat, the lifetime statistics program, as the frame runs it.
#pragma once

#include "frame/program.h"

namespace rwc::lifestat {

// The program: it hides the cursor first, shows the lifetime screen and never writes a file.
frame::ProgramDescription Program();

}  // namespace rwc::lifestat
