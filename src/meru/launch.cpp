// The hand-off to the three programs and back.
#include "meru/launch.h"

#include "frame/journal.h"
#include "frame/record.h"
#include "meru/history.h"
#include "platform/cp437.h"

namespace rwc::meru {
namespace {

using frame::session::DataFolder;

constexpr std::string_view kPosted = "Event posted for ";
// After the announcement, when rwc.ovl's posting mark could not be cleared.
constexpr std::string_view kNotRewritten = " rwc.ovl could not be rewritten: check the disk.";
constexpr std::string_view kRewrittenDiskError =
    " rwc.ovl was rewritten, but the disk reported an error: check the disk.";

}  // namespace

frame::HandoffState HandoffFor(const MeruState& s, int record_number,
                               const ProgramToStart& program) {
  frame::HandoffState state;
  state.HandoffText1 = kReopenMark;
  state.ModuleCode = program.ModuleCode;
  state.UpdatedFlag = "n";
  state.RecordNumber = static_cast<int16_t>(record_number);
  state.HandoffText5 = std::to_string(s.list_top);
  state.HandoffNumber6 = static_cast<int16_t>(s.functions_item);
  return state;
}

bool StartProgram(MeruState& s, int record_number, const ProgramToStart& program) {
  const auto path = s.DataPath("rwc.ovl");
  if (!path) {
    s.Fail("Drive B: is not ready, so rwc.ovl cannot be written: " + std::string(program.name) +
           " was not started.");
    return false;
  }
  frame::HandoffState state = HandoffFor(s, record_number, program);
  // A disk error after the rename leaves the new hand-off in place for the program to read.
  if (frame::WriteHandoff(*path, state) == frame::WriteResult::kNotWritten) {
    s.Fail("rwc.ovl could not be written, so " + std::string(program.name) + " was not started.");
    return false;
  }
  auto& launcher = s.machine.launcher;
  const ReturnPoint point{record_number, s.list_top, s.functions_item,
                          std::string(program.ModuleCode), DataFolder(*path)};
  launcher.HandOn(kReturnSetting, ReturnText(point));
  if (launcher.Start(program.name)) return true;
  launcher.HandOn(kReturnSetting, std::nullopt);
  // Nothing was started: rwc.ovl no longer says that meru started a program.
  state.HandoffText1.clear();
  frame::WriteHandoff(*path, state);
  s.Fail(std::string(program.name) +
         " could not be started: it is neither beside meru nor on the PATH.");
  return false;
}

std::optional<int> TakeHandoff(MeruState& s) {
  auto& launcher = s.machine.launcher;
  // Taken first, so that a posting by an evlog started from the shell is told about as well.
  const auto history = frame::journal::TakeHistory(launcher);
  const auto posted_news = frame::session::TakeNews(launcher, frame::session::kPostedSetting);
  // The record evlog posted to; 0 when it posted nothing.
  const int posted = posted_news ? frame::ParseInteger(*posted_news).value_or(0) : 0;
  const auto announce = [&](int n) {
    SayDone(
        s, std::string(kPosted) + platform::cp437::ToUtf8(Trimmed(frame::DisplayName(s.Record(n)))),
        history);
  };
  const auto path = s.DataPath("rwc.ovl");
  const auto point = path ? frame::session::InheritedReturn(launcher, *path) : std::nullopt;
  // Taken once: each program this meru starts is handed a return point of its own.
  launcher.HandOn(kReturnSetting, std::nullopt);
  if (!point) {
    if (posted >= 1 && posted <= s.Count()) announce(posted);
    return std::nullopt;
  }
  const int n = point->participant;
  if (n < 1 || n > s.Count()) {
    s.Fail("Record " + std::to_string(n) + " is no longer in rwc.db2.");
    return std::nullopt;
  }
  if (point->list_top >= 1 && point->list_top <= n) s.list_top = point->list_top;
  s.pointed = n;
  s.functions_item = point->functions_item;

  if (posted != n) return n;
  announce(n);
  std::string error;
  auto state = frame::ReadHandoff(*path, error);
  if (!state || state->HandoffText1 != kReopenMark || state->ModuleCode != kEvlog.ModuleCode ||
      state->RecordNumber != n || state->UpdatedFlag != "y") {
    return n;
  }
  state->HandoffText1.clear();
  state->UpdatedFlag = "n";
  const frame::WriteResult cleared = frame::WriteHandoff(*path, *state);
  if (cleared == frame::WriteResult::kNotWritten) {
    s.Fail(s.message + std::string(kNotRewritten));
  } else if (cleared == frame::WriteResult::kDiskError) {
    s.Fail(s.message + std::string(kRewrittenDiskError));
  }
  return n;
}

}  // namespace rwc::meru
