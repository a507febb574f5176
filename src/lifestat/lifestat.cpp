// lifestat's work inside the frame: the lifetime screen until the user leaves with Esc.
#include "lifestat/lifestat.h"

#include "lifestat/lifetime_screen.h"

namespace rwc::lifestat {

frame::ProgramDescription Program() {
  frame::ProgramDescription program{"lifestat", true, [](frame::FrameState& frame) {
                                      LifetimeScreen screen(frame);
                                      screen.Run();
                                      return false;
                                    }};
  // lifestat never writes, so a read-only rwc.db2 (a shared folder, a copied CD) is no obstacle.
  program.record_access = frame::OpenMode::kReadOnly;
  return program;
}

}  // namespace rwc::lifestat
