// The hand-off to the three programs and back.
#include "meru/launch.h"

#include "frame/record.h"
#include "platform/cp437.h"

namespace rwc::meru {
namespace {

constexpr std::string_view kPosted = "Event posted for ";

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
  if (s.machine.launcher.Start(program.name)) return true;
  // Nothing was started: a later start of meru from the shell must not reopen this menu.
  state.HandoffText1.clear();
  frame::WriteHandoff(*path, state);
  s.Fail(std::string(program.name) +
         " could not be started: it is neither beside meru nor on the PATH.");
  return false;
}

std::optional<int> TakeHandoff(MeruState& s) {
  const auto path = s.DataPath("rwc.ovl");
  if (!path) return std::nullopt;
  std::string error;
  auto state = frame::ReadHandoff(*path, error);
  if (!state || state->HandoffText1 != kReopenMark) return std::nullopt;
  const int n = state->RecordNumber;
  const bool posted = state->UpdatedFlag == "y";
  state->HandoffText1.clear();
  state->UpdatedFlag = "n";
  const frame::WriteResult cleared = frame::WriteHandoff(*path, *state);
  if (n < 1 || n > s.Count()) {
    s.Fail("rwc.ovl names record " + std::to_string(n) + ", which is not in rwc.db2.");
    return std::nullopt;
  }
  if (auto top = frame::ParseInteger(state->HandoffText5); top && *top >= 1 && *top <= n) {
    s.list_top = *top;
  }
  s.pointed = n;
  s.functions_item = state->HandoffNumber6;
  if (posted) {
    s.Say(std::string(kPosted) + platform::cp437::ToUtf8(Trimmed(frame::DisplayName(s.Record(n)))) +
          ".");
  }
  if (cleared == frame::WriteResult::kNotWritten) {
    s.Fail("rwc.ovl could not be rewritten: the next start of meru opens this menu again.");
  } else if (cleared == frame::WriteResult::kDiskError) {
    s.Fail("rwc.ovl was rewritten, but the disk reported an error: check the disk.");
  }
  return n;
}

}  // namespace rwc::meru
