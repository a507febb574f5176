// meru's run: the data files by the drive rule, the offer of a new rwc.db2, the return from a
// program, and the two menus.
#include "meru/meru.h"

#include <array>
#include <string_view>

#include "frame/data_files.h"
#include "frame/record_file.h"
#include "meru/help_box.h"
#include "meru/history.h"
#include "meru/launch.h"
#include "meru/screens.h"
#include "meru/state.h"
#include "platform/key.h"

namespace rwc::meru {
namespace {

constexpr int kBoxTop = 8;
constexpr int kBoxInner = 64;
constexpr std::string_view kTitle = "M E R U";

constexpr std::array<std::string_view, 16> kNewFileHelp{
    "rwc.db2 is the participant file of the",
    "fitness log, one record for each",
    "participant. There is none in this",
    "directory yet.",
    "",
    "Y creates it with the first",
    "participant: the form opens, and the",
    "file is written when you save it. N or",
    "Esc goes on to the Participants Menu,",
    "where A adds a participant later. To",
    "use an rwc.db2 you have, leave meru and",
    "start it in the directory that holds it.",
    "",
    "Esc closes this help.",
    "",
    "",
};
static_assert(screen::EveryLineFitsIn(kNewFileHelp, kHelpTextWidth));

// Drive B holds the data when meru runs from drive A; wait until it is there or the user gives up.
bool DataDiskReady(MeruState& s) {
  while (!s.DataPath("rwc.db2")) {
    DrawScreen(s, kTitle);
    DrawBox(s, kBoxTop, kBoxInner,
            {"Drive B: is not ready.", "", "Insert the data disk in drive B: and press any key,",
             "or press Esc to leave meru."});
    DrawKeyBar(s, "    Esc  Leave meru          any other key  Try again");
    if (screen::WaitKey(s.ui).code == platform::keys::kEsc) return false;
  }
  return true;
}

// No rwc.db2 yet: offer to add the first participant, which creates it.
void OfferNewFile(MeruState& s) {
  DrawScreen(s, kTitle);
  if (!AskYesNo(s, kBoxTop, kBoxInner,
                {"There is no participant file rwc.db2 here yet.", "",
                 "Create it now and add the first participant?"},
                {kNewFileHelp, [&] { DrawScreen(s, kTitle); }})) {
    return;
  }
  if (auto added = ParticipantForm(s, std::nullopt)) s.pointed = *added;
}

// An Add cut short before its flush leaves part of a record at the end of rwc.db2, and every
// Add after it is refused: offer to keep those bytes in a copy and shorten the file.
void OfferRepair(MeruState& s) {
  const long cut = s.participants.trailing_bytes;
  const auto path = s.DataPath("rwc.db2");
  if (cut <= 0 || !path) return;
  const std::string whole =
      std::to_string(s.Count()) + (s.Count() == 1 ? " whole record" : " whole records");
  DrawScreen(s, kTitle);
  if (!AskYesNo(
          s, kBoxTop, kBoxInner,
          {"rwc.db2 ends in a cut-off record (" + std::to_string(cut) + " bytes), left",
           "by an Add that was cut short: no participant can be added.", "",
           "Keep those bytes in a copy beside rwc.db2 and shorten it", "to its " + whole + "?"})) {
    s.Fail("rwc.db2 still ends in a cut-off record: no participant can be added.");
    return;
  }
  frame::RecordFile file;
  std::filesystem::path kept;
  long bytes = 0;
  frame::IoStatus status = file.Open(*path, frame::OpenMode::kReadWrite);
  if (status == frame::IoStatus::kOk) status = file.ShortenToWholeRecords({}, kept, bytes);
  const std::string copy = kept.filename().string();
  switch (status) {
    case frame::IoStatus::kOk:
      s.Say(bytes == 0 ? "rwc.db2 ends on a whole record now: nothing was cut off."
                       : "Kept the " + std::to_string(bytes) + " cut-off bytes in " + copy +
                             "; rwc.db2 holds its " + whole + ".");
      break;
    case frame::IoStatus::kNotFlushed:
      s.Fail("The " + std::to_string(bytes) + " cut-off bytes are kept in " + copy +
             " and rwc.db2 was shortened, but the disk reported an error: check the disk.");
      break;
    default:
      s.Fail(kept.empty() ? "rwc.db2 was left as it was: the copy of its cut-off bytes could not "
                            "be written."
                          : "The cut-off bytes are kept in " + copy +
                                ", but rwc.db2 could not be shortened.");
      break;
  }
  s.Reload();
}

void End(MeruState& s) {
  screen::HideCursor(s.ui);
  s.machine.console.Clear({7, 0});
  s.machine.console.MoveCursor(1, 1);
  s.machine.device.Present();
}

}  // namespace

int RunMeru(platform::Machine& machine) {
  MeruState s(machine);
  s.OnFloppy = machine.drives.CurrentDrive() == 'A';
  if (!DataDiskReady(s)) {
    End(s);
    return 0;
  }
  // A program that ended while it replaced rwc.ovl or rwc.cnf left its temporary file behind.
  if (auto path = s.DataPath("rwc.ovl")) frame::RemoveLeftoversBeside(*path);
  if (auto path = s.DataPath("rwc.cnf")) s.ApplyConfig(frame::ReadDisplayConfig(*path));
  const bool loaded = s.Reload();
  // A hand-off file beside a missing or unreadable rwc.db2 names no participant to reopen.
  const bool new_file = loaded && s.participants.missing;
  if (new_file) OfferNewFile(s);
  if (loaded && !new_file) OfferRepair(s);
  const bool returned = s.machine.launcher.Inherited(kReturnSetting).has_value();
  std::optional<int> functions_of = loaded && !new_file ? TakeHandoff(s) : std::nullopt;
  // Started from the shell, perhaps after a program was stopped halfway: the history is compared
  // with the records.
  if (loaded && !new_file && !returned) CheckHistory(s);
  for (;;) {
    if (functions_of.has_value()) {
      const int participant = functions_of.value();
      if (FunctionsMenu(s, participant)) return 0;
      s.pointed = participant;
      s.functions_item = 1;
    }
    functions_of = ParticipantsMenu(s);
    if (!functions_of.has_value()) break;
  }
  End(s);
  return 0;
}

}  // namespace rwc::meru
