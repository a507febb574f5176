// lifestat's work inside the frame: the lifetime screen until the user leaves with Esc.
#include "lifestat/lifestat.h"

#include "lifestat/lifetime_screen.h"

namespace rwc::lifestat {

frame::ProgramDescription Program() {
  return frame::ProgramDescription{"lifestat", true, [](frame::FrameState& frame) {
                                     LifetimeScreen screen(frame);
                                     screen.Run();
                                     return false;
                                   }};
}

}  // namespace rwc::lifestat
