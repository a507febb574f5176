// The weekly goal of a participant: the distance per week, and the pace (runners and walkers) or
// the speed (cyclers) to keep, stored as the programs read them.
#include <array>
#include <string_view>

#include "frame/record.h"
#include "meru/fields.h"
#include "meru/goal.h"
#include "meru/help_box.h"
#include "meru/history.h"
#include "meru/screens.h"
#include "platform/cp437.h"

namespace rwc::meru {
namespace {

// Shows a form with the distance per week and the pace or speed to keep, and saves what was
// edited. The check hook parses both fields into distance and rate, and the change passed to
// Update stores them, so saving relies on the check having passed before RunForm returns true. A
// field whose text is unchanged is neither judged nor stored. A failed save brings the form back
// with what was typed; a good one ends with a message that also takes in how the journal entry
// went.
constexpr std::string_view kTitle = "W E E K L Y   G O A L";
constexpr std::string_view kKeys =
    " F1 Help   Esc Cancel   Tab ↓ Next   ↑ Back   ◄─┘ Next field; in the last: Save";
// DrawKeyBar cuts a longer bar without a word, so the length is checked when compiling.
static_assert(screen::TextColumns(kKeys) <= 80);  // DrawKeyBar pads it to the width
constexpr int kNameRow = 3;
constexpr int kLabelColumn = 5;
constexpr int kFieldColumn = 30;
constexpr int kUnitColumn = 42;
constexpr int kDistanceRow = 6;
constexpr int kRateRow = 8;
constexpr int kNoteRow = 11;
constexpr std::string_view kDistanceLabel = "Distance per week";
constexpr std::string_view kPaceLabel = "Pace";
constexpr std::string_view kSpeedLabel = "Speed";
constexpr std::string_view kPaceUnit = "minutes per ";
constexpr std::string_view kPaceHint = "  (8:30 or 8.5)";
constexpr std::string_view kSpeedUnit = " per hour";
constexpr std::string_view kNote = "A blank or 0 sets no goal for that figure.";
constexpr int kDistanceWidth = 10;
constexpr int kRateWidth = 10;

constexpr std::array<std::string_view, 27> kHelp{
    "The weekly goal is what weekstat tracks",
    "the week against: the distance to cover",
    "in the week and the average to keep.",
    "",
    "Runners and walkers give a pace: the",
    "minutes per mile or kilometre, typed as",
    "minutes and seconds (8:30) or as",
    "decimal minutes (8.5 is the same). Cy-",
    "clers give a speed: miles or kilometres",
    "per hour.",
    "",
    "Each figure goes up to 999.9, the most",
    "weekstat shows; a pace up to 999:54.",
    "",
    "A blank or 0 sets no goal. When evlog",
    "begins a new week, the goal of the week",
    "just ended goes with it to the previous",
    "week, and this goal stays in force.",
    "",
    "Figures typed on entering a field",
    "replace the goal it shows; a cursor key",
    "first edits it instead.",
    "",
    "Enter in the last field saves; Esc",
    "leaves without saving.",
    "",
    "",
};
static_assert(screen::EveryLineFitsIn(kHelp, kHelpTextWidth));

// Leaves the contents of the two fields to RunForm. The help hook calls it too, to restore what
// the help box covered.
void Draw(MeruState& s, const frame::ParticipantRecord& r) {
  DrawScreen(s, kTitle);
  auto& ui = s.ui;
  screen::PrintBytes(ui, kNameRow, kLabelColumn, frame::DisplayName(r), ValueColor(s));
  const std::string unit(frame::UnitPlural(r.UnitsCode));
  screen::Print(ui, kDistanceRow, kLabelColumn, kDistanceLabel, BackgroundColor(s));
  screen::Print(ui, kDistanceRow, kUnitColumn, unit, BackgroundColor(s));
  if (frame::IsCycler(r.ActivityCode)) {
    screen::Print(ui, kRateRow, kLabelColumn, kSpeedLabel, BackgroundColor(s));
    screen::Print(ui, kRateRow, kUnitColumn, unit + std::string(kSpeedUnit), BackgroundColor(s));
  } else {
    screen::Print(ui, kRateRow, kLabelColumn, kPaceLabel, BackgroundColor(s));
    screen::Print(ui, kRateRow, kUnitColumn,
                  std::string(kPaceUnit) + std::string(frame::UnitSingular(r.UnitsCode)) +
                      std::string(kPaceHint),
                  BackgroundColor(s));
  }
  screen::Print(ui, kNoteRow, kLabelColumn, kNote, BackgroundColor(s));
  DrawKeyBar(s, kKeys);
}

// What is wrong with the figures typed, in words; empty when the goal can be saved. A figure left
// as it was is not checked: it keeps its stored value.
std::string Problem(const frame::ParticipantRecord& r, bool distance_changed,
                    std::optional<float> distance, bool rate_changed, std::optional<float> rate) {
  const bool cycler = frame::IsCycler(r.ActivityCode);
  const std::string unit(frame::UnitPlural(r.UnitsCode));
  // The distance is judged before the rate, and each figure first for being readable and then for
  // its size, since the size test needs the value.
  if (distance_changed && !distance) return "Type the distance as a number, such as 25 or 12.5.";
  if (distance_changed && !ShownByWeekstat(*distance)) {
    return "The distance can be at most " + std::string(kLargestGoal) + " " + unit +
           ": weekstat shows no more.";
  }
  if (rate_changed && !rate) {
    return cycler ? "Type the speed as a number, such as 15 or 15.5."
                  : "Type the pace as minutes:seconds (8:30) or as minutes (8.5).";
  }
  if (rate_changed && !ShownByWeekstat(*rate)) {
    return cycler ? "The speed can be at most " + std::string(kLargestGoal) + " " + unit +
                        " per hour: weekstat shows no more."
                  : "The pace can be at most " + std::string(kLargestGoal) + " minutes per " +
                        std::string(frame::UnitSingular(r.UnitsCode)) + ": weekstat shows no more.";
  }
  return "";
}

}  // namespace

void WeeklyGoalScreen(MeruState& s, int n) {
  // A copy taken on entry: its unit and activity decide the labels and how the rate is read until
  // the screen is left, even if the file changes meanwhile.
  const frame::ParticipantRecord r = s.Record(n);
  const bool cycler = frame::IsCycler(r.ActivityCode);
  // The texts as first shown are kept to tell which field was edited. Comparing texts rather than
  // numbers keeps a stored value from being replaced by what its own text reads as.
  const std::vector<Field> before{
      TextField{kDistanceRow, kFieldColumn, kDistanceWidth, DecimalCharacters,
                DecimalText(r.WeekGoalDistance)},
      TextField{kRateRow, kFieldColumn, kRateWidth, cycler ? DecimalCharacters : PaceCharacters,
                cycler ? DecimalText(r.WeekGoalRate) : PaceText(r.WeekGoalRate)}};
  std::vector<Field> fields = before;
  auto text = [&](size_t i) { return std::get<TextField>(fields[i]).text; };
  auto changed = [&](size_t i) { return text(i) != std::get<TextField>(before[i]).text; };
  // Set by the check hook and read when saving, so they live outside both.
  std::optional<float> distance, rate;
  FormHooks hooks;
  hooks.help = [&] {
    ShowHelpBox(s, kHelp);
    Draw(s, r);
  };
  hooks.check = [&]() -> std::optional<int> {
    distance = ParseDecimal(text(0));
    rate = cycler ? ParseDecimal(text(1)) : ParsePace(text(1));
    const std::string problem = Problem(r, changed(0), distance, changed(1), rate);
    if (problem.empty()) return std::nullopt;
    s.Fail(problem);
    DrawMessage(s);
    // The field to go back to, in the order Problem tests them: a distance of 25 with a speed
    // changed to 1200 gives 1, while a distance changed to 1200 gives 0 whatever the rate holds.
    return changed(0) && !(distance && ShownByWeekstat(*distance)) ? 0 : 1;
  };
  Draw(s, r);
  int first = 0;
  SaveResult result;
  // Stays so unless the record is written, as the callback that sets it runs after the write.
  auto journaled = frame::journal::Appended::kMissed;
  for (;;) {
    if (!RunForm(s.ui, fields, FieldColor(s), hooks, first)) return;
    // A figure left as it was keeps its stored value exactly.
    result = s.Update(
        n,
        [&](frame::ParticipantRecord& record) {
          // The value is taken only for a changed field, which the check requires to be readable;
          // for an unchanged one it may be missing.
          if (changed(0)) record.WeekGoalDistance = *distance;
          if (changed(1)) record.WeekGoalRate = *rate;
        },
        [&](const frame::ParticipantRecord& record) {
          journaled = JournalChange(s, n, record, frame::journal::Kind::kWeeklyGoal);
        });
    if (result.saved) break;
    // The reason is stored before the file is looked at again, and ReloadQuietly leaves it
    // standing where Reload could replace it.
    s.Fail(result.message);
    // The figures around the goal are shown as the file holds them now.
    s.ReloadQuietly();
    DrawMessage(s);
    DrawKeyBar(s, kKeys);
    // The typed text is still in fields, so the form reopens on the last one, where Enter tries
    // the save again.
    first = 1;
  }
  // A failure here has its own message, which the closing text would overwrite.
  if (!s.Reload()) return;
  // A record can be saved and still come with a disk error, so this is asked only after the loop
  // has ended with a save.
  if (result.disk_error) {
    SayDiskError(s, "Weekly goal saved, but the disk reported an error: check the disk.",
                 journaled);
  } else {
    SayDone(s, "Weekly goal saved", journaled);
  }
}

}  // namespace rwc::meru
