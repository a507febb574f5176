// The recorder as the frame runs it: the participant handed over at start-up, the record-event
// screen, and whether an event was posted.
#include "evlog/evlog.h"

#include <memory>

#include "evlog/recorder.h"
#include "screen/conventions.h"

namespace rwc::evlog {
namespace {

bool Work(frame::FrameState& frame, RecorderState& state) {
  state = RecorderState{};
  state.EventUnit = frame.record.UnitsCode;
  Recorder rec{frame, screen::Ui::From(frame), state, frame.record.ActivityCode,
               screen::Padded(frame.display_name, 25)};
  RecordEventScreen(rec);
  return state.RecorderStatus == Status::kUpdate;
}

}  // namespace

frame::ProgramDescription Program() {
  auto state = std::make_shared<RecorderState>();
  return frame::ProgramDescription{
      "evlog", false, [state](frame::FrameState& frame) { return Work(frame, *state); }};
}

frame::ProgramDescription Program(RecorderState& state) {
  return frame::ProgramDescription{
      "evlog", false, [&state](frame::FrameState& frame) { return Work(frame, state); }};
}

}  // namespace rwc::evlog
