// The hand-off to the three programs and back.
#include "meru/launch.h"

#include <system_error>

#include "frame/journal.h"
#include "frame/record.h"
#include "meru/history.h"
#include "platform/cp437.h"

namespace rwc::meru {
namespace {

constexpr std::string_view kPosted = "Event posted for ";
constexpr std::string_view kNotRewritten =
    "rwc.ovl could not be rewritten, so this posting may be announced again.";

// The folder that holds rwc.ovl, the same text for every session that works on it.
std::string DataFolder(const std::filesystem::path& ovl) {
  std::error_code error;
  auto folder = std::filesystem::weakly_canonical(ovl, error).parent_path();
  if (error) folder = std::filesystem::absolute(ovl, error).lexically_normal().parent_path();
  return folder.string();
}
constexpr std::string_view kMissedAlone = "An event was posted, but the history missed it.";

}  // namespace

std::string ReturnText(const ReturnPoint& point) {
  return std::to_string(point.participant) + "," + std::to_string(point.list_top) + "," +
         std::to_string(point.functions_item) + "," + point.ModuleCode + "," + point.folder;
}

std::optional<ReturnPoint> ParseReturn(std::string_view text) {
  std::string_view items[4];
  for (auto& item : items) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    item = text.substr(0, comma);
    text.remove_prefix(comma + 1);
  }
  const auto participant = frame::ParseInteger(items[0]);
  const auto list_top = frame::ParseInteger(items[1]);
  const auto functions_item = frame::ParseInteger(items[2]);
  if (!participant || !list_top || !functions_item || text.empty()) return std::nullopt;
  return ReturnPoint{*participant, *list_top, *functions_item, std::string(items[3]),
                     std::string(text)};
}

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
  const bool missed = frame::journal::TakeMissed(launcher);
  auto missed_alone = [&]() -> std::optional<int> {
    if (missed) s.Fail(std::string(kMissedAlone));
    return std::nullopt;
  };
  const auto text = launcher.Inherited(kReturnSetting);
  if (!text) return missed_alone();
  // Taken once: each program this meru starts is handed a return point of its own.
  launcher.HandOn(kReturnSetting, std::nullopt);
  const auto point = ParseReturn(*text);
  const auto path = s.DataPath("rwc.ovl");
  // A return point for another data folder is not this session's.
  if (!point || !path || point->folder != DataFolder(*path)) return missed_alone();
  const int n = point->participant;
  if (n < 1 || n > s.Count()) {
    s.Fail("Record " + std::to_string(n) + " is no longer in rwc.db2.");
    return std::nullopt;
  }
  if (point->list_top >= 1 && point->list_top <= n) s.list_top = point->list_top;
  s.pointed = n;
  s.functions_item = point->functions_item;

  if (point->ModuleCode != kEvlog.ModuleCode) return n;
  std::string error;
  auto state = frame::ReadHandoff(*path, error);
  if (!state || state->HandoffText1 != kReopenMark || state->ModuleCode != kEvlog.ModuleCode ||
      state->RecordNumber != n || state->UpdatedFlag != "y") {
    missed_alone();
    return n;
  }
  SayDone(s,
          std::string(kPosted) + platform::cp437::ToUtf8(Trimmed(frame::DisplayName(s.Record(n)))),
          !missed);
  state->HandoffText1.clear();
  state->UpdatedFlag = "n";
  const frame::WriteResult cleared = frame::WriteHandoff(*path, *state);
  if (cleared == frame::WriteResult::kNotWritten) {
    s.Fail(std::string(kNotRewritten));
  } else if (cleared == frame::WriteResult::kDiskError) {
    s.Fail("rwc.ovl was rewritten, but the disk reported an error: check the disk.");
  }
  return n;
}

}  // namespace rwc::meru
