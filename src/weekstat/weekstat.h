// The weekly statistics program, as the frame runs it.
#pragma once

#include "frame/program.h"

namespace rwc::weekstat {

rwc::frame::ProgramDescription Program();

}  // namespace rwc::weekstat
