// The recorder as the frame runs it: the participant handed over at start-up, the record-event
// screen, whether an event was posted, and what it says when rwc.ovl could not tell meru so.
#include "evlog/evlog.h"

#include <memory>
#include <string_view>

#include "evlog/recorder.h"
#include "screen/conventions.h"

namespace rwc::evlog {
namespace {

// Said in the recorder's failure box before meru starts: the event is in rwc.db2 (and meru hears
// of it all the same), so posting it again would double it.
constexpr FailureText kHandoffNotWritten = {"  The event is posted, but rwc.ovl",
                                            "  could not be rewritten: check the",
                                            "  disk. Do not post it again."};
constexpr FailureText kHandoffDiskError = {"  The event is posted; rwc.ovl was",
                                           "  rewritten, but the disk reported",
                                           "  an error: check the disk."};
static_assert(screen::EveryLineFitsIn(kHandoffNotWritten, kFailureInner) &&
              screen::EveryLineFitsIn(kHandoffDiskError, kFailureInner));

bool Work(frame::FrameState& frame, RecorderState& state) {
  state = RecorderState{};
  state.EventUnit = frame.record.UnitsCode;
  Recorder rec{frame, screen::Ui::From(frame), state, frame.record.ActivityCode,
               screen::Padded(frame.display_name, 25)};
  RecordEventScreen(rec);
  return state.RecorderStatus == Status::kUpdate;
}

void SayHandoffNotRewritten(frame::FrameState& frame, frame::WriteResult result) {
  auto ui = screen::Ui::From(frame);
  ShowFailureBox(ui,
                 result == frame::WriteResult::kDiskError ? kHandoffDiskError : kHandoffNotWritten);
}

frame::ProgramDescription Described(std::function<bool(frame::FrameState&)> work) {
  frame::ProgramDescription program{"evlog", false, std::move(work)};
  program.handoff_not_rewritten = SayHandoffNotRewritten;
  return program;
}

}  // namespace

frame::ProgramDescription Program() {
  auto state = std::make_shared<RecorderState>();
  return Described([state](frame::FrameState& frame) { return Work(frame, *state); });
}

frame::ProgramDescription Program(RecorderState& state) {
  return Described([&state](frame::FrameState& frame) { return Work(frame, state); });
}

}  // namespace rwc::evlog
