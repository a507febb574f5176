// The event recorder: the program the main menu starts to log one run, walk or ride.
#pragma once

#include "evlog/recorder_state.h"
#include "frame/program.h"

namespace rwc::evlog {

frame::ProgramDescription Program();
// The same program, keeping its working state in state, where it stays after the run.
frame::ProgramDescription Program(RecorderState& state);

}  // namespace rwc::evlog
