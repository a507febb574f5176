// The recorder as the frame runs it: the participant handed over at start-up, the record-event
// screen, whether an event was posted, and what it says when rwc.ovl could not tell meru so.
#include "evlog/evlog.h"

#include <array>
#include <memory>
#include <string_view>

#include "evlog/recorder.h"
#include "screen/conventions.h"

namespace rwc::evlog {
namespace {

// Said in the recorder's failure box, with "Press any key" in its lower edge, before meru starts:
// the event is in rwc.db2 (and meru hears of it all the same), so posting it again would double it.
constexpr int kBoxRow = 10;
constexpr int kBoxColumn = 33;
constexpr int kBoxInner = 37;
constexpr std::string_view kBoxTop = "╔═════════════════════════════════════╗";
constexpr std::string_view kBoxBottom = "╚══════════[ Press any key ]══════════╝";
static_assert(screen::EveryLineFills(std::array{kBoxTop, kBoxBottom}, kBoxInner + 2));
using BoxText = std::array<std::string_view, 3>;
constexpr BoxText kHandoffNotWritten = {"  The event is posted, but rwc.ovl",
                                        "  could not be rewritten: check the",
                                        "  disk. Do not post it again."};
constexpr BoxText kHandoffDiskError = {"  The event is posted; rwc.ovl was",
                                       "  rewritten, but the disk reported",
                                       "  an error: check the disk."};
static_assert(screen::EveryLineFitsIn(kHandoffNotWritten, kBoxInner) &&
              screen::EveryLineFitsIn(kHandoffDiskError, kBoxInner));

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
  const BoxText& text =
      result == frame::WriteResult::kDiskError ? kHandoffDiskError : kHandoffNotWritten;
  screen::HideCursor(ui);
  const screen::Attr attr = ui.Role(screen::kAlertColors);
  const std::string side = "║";
  const std::string blank = side + std::string(kBoxInner, ' ') + side;
  int row = kBoxRow;
  screen::Print(ui, row++, kBoxColumn, kBoxTop, attr);
  screen::Print(ui, row++, kBoxColumn, blank, attr);
  for (const auto line : text) {
    screen::Print(ui, row++, kBoxColumn, side + screen::Padded(line, kBoxInner) + side, attr);
  }
  screen::Print(ui, row++, kBoxColumn, blank, attr);
  screen::Print(ui, row, kBoxColumn, kBoxBottom, attr);
  screen::Beep(ui);
  screen::WaitKey(ui);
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
