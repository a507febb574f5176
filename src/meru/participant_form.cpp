// Adding a participant, and viewing and editing one: names, activity, unit, lifetime start date
// and current year; the figures the programs keep are shown alongside.
#include <array>
#include <filesystem>
#include <string_view>

#include "frame/data_files.h"
#include "frame/record.h"
#include "meru/fields.h"
#include "meru/gear.h"
#include "meru/help_box.h"
#include "meru/records.h"
#include "meru/screens.h"
#include "meru/unit_change.h"
#include "platform/cp437.h"
#include "screen/number_format.h"

namespace rwc::meru {
namespace {

// Runs the form for one participant record, a new one when no record number is given.
// ParticipantForm makes two equal lists of fields from the record, lets RunForm edit one and keeps
// the other as the starting point. Comparing the two shows what the user changed, and this decides
// what is checked and what is written. Save then appends a whole new record or changes just those
// fields of the stored one, and the form comes back until a save succeeds or the user gives up.
constexpr std::string_view kAddTitle = "A D D   A   P A R T I C I P A N T";
constexpr std::string_view kEditTitle = "V I E W / E D I T   A   P A R T I C I P A N T";
constexpr std::string_view kKeys =
    " F1 Help   Esc Cancel   Tab ↓ Next   ↑ Back   ◄─┘ Next field; in the last: Save";
static_assert(screen::TextColumns(kKeys) <= 80);  // DrawKeyBar pads it to the width

struct Label {
  int row, column;
  std::string_view text;
};
constexpr int kLabelColumn = 5;
constexpr int kFieldColumn = 28;
constexpr int kHintColumn = 50;
// Rows 5 to 15 are written again as numbers in kHints, kDateDashes and MakeFields: move a row in
// all of them together.
constexpr std::array<Label, 6> kLabels{{{5, kLabelColumn, "Last name"},
                                        {7, kLabelColumn, "First name"},
                                        {9, kLabelColumn, "Activity"},
                                        {11, kLabelColumn, "Unit"},
                                        {13, kLabelColumn, "Lifetime start date"},
                                        {15, kLabelColumn, "Current year"}}};
constexpr std::array<Label, 6> kHints{{{5, kHintColumn, "up to 20 characters"},
                                       {7, kHintColumn, "up to 15 characters"},
                                       {9, kHintColumn, "R, W or C; Space changes"},
                                       {11, kHintColumn, "M or K; Space changes"},
                                       {13, kHintColumn, "month-day-year; blank: none"},
                                       {15, kHintColumn, "four digits"}}};
// The date takes columns 28 to 37: month at 28, dash at 30, day at 31, dash at 33, year at 34.
constexpr std::array<Label, 2> kDateDashes{
    {{13, kFieldColumn + 2, "-"}, {13, kFieldColumn + 5, "-"}}};
constexpr int kRecordRow = 3;
// DrawFigures prints the values on these same rows, 18 to 21, with the row numbers written out
// there.
constexpr std::array<Label, 4> kFigureLabels{{{18, kLabelColumn, "Lifetime distance"},
                                              {19, kLabelColumn, "Current year distance"},
                                              {20, kLabelColumn, "Previous year"},
                                              {21, kLabelColumn, "Highest years"}}};

// The rwc.cnf of a new data directory: colour set 1 with sound, the colours the demo shows, instead
// of the monochrome screens the programs fall back to without one. Items 1 to 3 as Display
// writes them in a new file.
const std::array<std::string, 5> kNewConfig{"1", "2", "3", "1", "1"};
// Starts with a space because it is added to the end of the message about the saved record.
constexpr std::string_view kNoNewConfig =
    " rwc.cnf could not be written, so the screens stay monochrome: choose the colours with "
    "Display.";

// In the order in which MakeFields lists the activity titles: the index of the chosen title picks
// the code here.
constexpr std::array<char, 3> kActivityCodes{'r', 'w', 'c'};
constexpr std::array<std::string_view, 2> kUnits{"Miles", "Kilometres"};
// Goes with kUnits place by place, so index 1 is both Kilometres and 'k'.
constexpr std::array<char, 2> kUnitCodes{'m', 'k'};

// Positions in the list that MakeFields builds, so both must keep the same order. kActivity and
// kUnit are choice fields, the others text fields; TextOf or IndexOf used on the wrong kind
// throws.
enum FieldIndex { kLast, kFirst, kActivity, kUnit, kMonth, kDay, kYear, kCurYear };

constexpr std::array<std::string_view, 33> kHelp{
    "Type the participant's last name (up to",
    "20 characters) and first name (up to",
    "15). Choose the activity, Runner, Walker",
    "or Cycler, and the unit, Miles or",
    "Kilometres, with their first letter or",
    "Space.",
    "",
    "The lifetime start date is the day on",
    "which the log began, as month, day and",
    "year; leave it blank for none. The",
    "current year is the year that the",
    "current-year distance counts; Begin a",
    "New Year in the Functions Menu moves on",
    "to the next one.",
    "",
    "Tab, Down or Enter go to the next field,",
    "Up to the one before. Enter in the last",
    "field saves; Esc leaves without saving.",
    "",
    "Figures typed on entering a date or",
    "year field replace what it shows (a",
    "cursor key first edits it instead); a",
    "full field moves on to the next one.",
    "",
    "Distances, events and weeks are kept by",
    "evlog and are shown here only. A new",
    "participant is added at the end of",
    "rwc.db2 with every figure at zero and",
    "the previous year one less than the",
    "current year.",
    "",
    "Esc closes this help.",
    "",
};
static_assert(screen::EveryLineFitsIn(kHelp, kHelpTextWidth));

// A code that is not in the list shows as the first choice. The stored code still stays as it is
// unless the user picks another choice, because only changed fields are written back.
int ChoiceIndex(char code, std::span<const char> codes) {
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == code) return static_cast<int>(i);
  }
  return 0;
}

std::string Number(int16_t value, bool blank_for_zero) {
  if (value == 0 && blank_for_zero) return "";
  return screen::IntegerText(value);
}

// A month or day as two digits, as dates are written: 03-15-2019; none for 0.
std::string MonthOrDay(int16_t value) {
  return value == 0 ? "" : screen::TwoDigits(value);
}

// Called once for each form. The copy made of its result is the one edited, so what it puts in a
// field is also what later counts as unchanged.
std::vector<Field> MakeFields(const frame::ParticipantRecord& r, bool adding) {
  std::vector<Field> fields;
  fields.emplace_back(
      TextField{5, kFieldColumn, 20, AnyCharacter, Trimmed({r.LastName.data(), 20})});
  fields.emplace_back(
      TextField{7, kFieldColumn, 15, AnyCharacter, Trimmed({r.FirstName.data(), 15})});
  fields.emplace_back(
      ChoiceField{9,
                  kFieldColumn,
                  6,
                  {frame::ActivityTitle(kActivityCodes[0]), frame::ActivityTitle(kActivityCodes[1]),
                   frame::ActivityTitle(kActivityCodes[2])},
                  ChoiceIndex(r.ActivityCode, kActivityCodes)});
  fields.emplace_back(
      ChoiceField{11,
                  kFieldColumn,
                  10,
                  {kUnits.begin(), kUnits.end()},
                  ChoiceIndex(frame::InKilometres(r.UnitsCode) ? 'k' : 'm', kUnitCodes)});
  fields.emplace_back(TextField{13, kFieldColumn, 2, Digits, MonthOrDay(r.StartMonth)});
  fields.emplace_back(TextField{13, kFieldColumn + 3, 2, Digits, MonthOrDay(r.StartDay)});
  fields.emplace_back(TextField{13, kFieldColumn + 6, 4, Digits, Number(r.StartYear, true)});
  // A new record has no year to show yet, so the form proposes the computer's calendar year. A
  // stored 0 is shown as a figure here, while a start year of 0 is left blank.
  fields.emplace_back(
      TextField{15, kFieldColumn, 4, Digits, Number(adding ? CalendarYear() : r.CurYear, false)});
  return fields;
}

const std::string& TextOf(const std::vector<Field>& fields, int i) {
  return std::get<TextField>(fields[static_cast<size_t>(i)]).text;
}
int IndexOf(const std::vector<Field>& fields, int i) {
  return std::get<ChoiceField>(fields[static_cast<size_t>(i)]).index;
}
// An empty field gives 0, which is how a blank start date is stored. The field's width of four
// digits keeps the result within int16_t: "2019" goes through 2, 20 and 201 to 2019, and 9999 is
// the most.
int16_t Value(const std::vector<Field>& fields, int i) {
  int value = 0;
  for (char c : TextOf(fields, i)) value = value * 10 + (c - '0');
  return static_cast<int16_t>(value);
}

// The month must be 1 to 12, since it indexes the table; Problem checks it before calling.
int DaysIn(int month, int year) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A century year is a leap year only when 400 divides it: 2000 has a February 29, 1900 has none.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

// Which fields differ from what the form started with: only those are written back.
struct Changes {
  // Compare fills these by position, so keep the order the same in both. The three parts of the
  // date share one flag because they are checked and written together.
  bool name_last, name_first, activity, unit, date, cur_year;
};
Changes Compare(const std::vector<Field>& now, const std::vector<Field>& before) {
  return {TextOf(now, kLast) != TextOf(before, kLast),
          TextOf(now, kFirst) != TextOf(before, kFirst),
          IndexOf(now, kActivity) != IndexOf(before, kActivity),
          IndexOf(now, kUnit) != IndexOf(before, kUnit),
          TextOf(now, kMonth) != TextOf(before, kMonth) ||
              TextOf(now, kDay) != TextOf(before, kDay) ||
              TextOf(now, kYear) != TextOf(before, kYear),
          TextOf(now, kCurYear) != TextOf(before, kCurYear)};
}

// The field to correct and why, or nothing.
std::optional<std::pair<int, std::string>> Problem(const std::vector<Field>& f,
                                                   const Changes& changed, bool adding) {
  // A new record has each of these checks made; an existing one is checked only in the fields that
  // were changed, so an odd value already in the file does not stop another field from being
  // saved. A name of spaces alone counts as empty.
  if ((adding || changed.name_last) &&
      Trimmed(TextOf(f, kLast)).find_first_not_of(' ') == std::string::npos) {
    return std::pair{int{kLast}, std::string("Type the participant's last name.")};
  }
  if (adding || changed.date) {
    const bool blank =
        TextOf(f, kMonth).empty() && TextOf(f, kDay).empty() && TextOf(f, kYear).empty();
    // One part filled in is enough to require the whole date: a missing month or day reads as 0
    // and is refused below.
    if (!blank) {
      const int month = Value(f, kMonth), day = Value(f, kDay), year = Value(f, kYear);
      if (month < 1 || month > 12) {
        return std::pair{int{kMonth}, std::string("The month of the start date is 1 to 12.")};
      }
      // The year is checked before the day because the length of February depends on it. Four
      // digits alone are not enough: "0999" has four and is still refused.
      if (TextOf(f, kYear).size() != 4 || year < 1000) {
        return std::pair{int{kYear}, std::string("The year of the start date has four digits.")};
      }
      // With 02-29-2023, DaysIn gives 28 and the day is refused; with 02-29-2024 it gives 29 and
      // the day is accepted.
      if (day < 1 || day > DaysIn(month, year)) {
        return std::pair{int{kDay},
                         "That month has days 1 to " + std::to_string(DaysIn(month, year)) + "."};
      }
    }
  }
  if ((adding || changed.cur_year) &&
      (TextOf(f, kCurYear).size() != 4 || Value(f, kCurYear) < 1000)) {
    return std::pair{int{kCurYear}, std::string("The current year has four digits.")};
  }
  return std::nullopt;
}

// Fields that were not changed keep what r holds. In an update r is the record in the file now, so
// a change made there by another session while the form was open is not undone by old values from
// the screen.
void Apply(const std::vector<Field>& f, const Changes& changed, frame::ParticipantRecord& r) {
  if (changed.name_last) SetName(r.LastName, TextOf(f, kLast));
  if (changed.name_first) SetName(r.FirstName, TextOf(f, kFirst));
  if (changed.activity) r.ActivityCode = kActivityCodes[static_cast<size_t>(IndexOf(f, kActivity))];
  if (changed.unit) r.UnitsCode = kUnitCodes[static_cast<size_t>(IndexOf(f, kUnit))];
  if (changed.date) {
    r.StartMonth = Value(f, kMonth);
    r.StartDay = Value(f, kDay);
    r.StartYear = Value(f, kYear);
  }
  if (changed.cur_year) r.CurYear = Value(f, kCurYear);
}

// The distances are printed as stored, with the name of the record's own unit; a unit newly chosen
// in the form does not show here before it is saved.
void DrawFigures(MeruState& s, const frame::ParticipantRecord& r) {
  auto& ui = s.ui;
  const auto unit = std::string(" ") + std::string(frame::UnitPlural(r.UnitsCode));
  for (const auto& label : kFigureLabels) {
    screen::Print(ui, label.row, label.column, label.text, BackgroundColor(s));
  }
  screen::Print(ui, 18, kFieldColumn, DistanceText(r.LifetimeDistance) + unit, ValueColor(s));
  screen::Print(ui, 19, kFieldColumn, DistanceText(r.CurYearDistance) + unit, ValueColor(s));
  screen::Print(ui, 20, kFieldColumn,
                screen::IntegerText(r.PrevYear) + "   " + DistanceText(r.PrevYearDistance) + unit,
                ValueColor(s));
  std::string tops;
  for (const auto& top : r.TopYears) {
    // Year 0 marks a place among the highest years that is not taken yet.
    if (top.Year == 0) continue;
    tops += screen::IntegerText(top.Year) + " " + DistanceText(top.Distance) + "   ";
  }
  screen::Print(ui, 21, kFieldColumn, tops.empty() ? "none yet" : tops, ValueColor(s));
}

// Draws all but the contents of the fields. Called again whenever a help box or a question has
// covered the form.
void Draw(MeruState& s, std::optional<int> n) {
  DrawScreen(s, n ? kEditTitle : kAddTitle);
  auto& ui = s.ui;
  const std::string record_line =
      n ? "Record " + screen::IntegerText(static_cast<int32_t>(*n)) + " of rwc.db2"
        : std::string("New record, added at the end of rwc.db2");
  screen::Print(ui, kRecordRow, kLabelColumn, record_line, HeadingColor(s));
  for (const auto& label : kLabels) {
    screen::Print(ui, label.row, label.column, label.text, BackgroundColor(s));
  }
  for (const auto& hint : kHints) {
    screen::Print(ui, hint.row, hint.column, hint.text, BackgroundColor(s));
  }
  for (const auto& dash : kDateDashes) {
    screen::Print(ui, dash.row, dash.column, dash.text, BackgroundColor(s));
  }
  // Read from s at each call, so a redraw after a reload shows the newer figures.
  if (n) DrawFigures(s, s.Record(*n));
  DrawKeyBar(s, kKeys);
}

// Makes one attempt to save. A result that is not saved and has no message means that the user
// went back from the question about converting; with a message, it is a failure to report. The two
// flags carry what the final message must add.
SaveResult Save(MeruState& s, std::optional<int> n, const std::vector<Field>& fields,
                const std::vector<Field>& before, bool& converted, bool& gear_kept_unit) {
  SaveResult result;
  if (!n) {
    const auto record = NewParticipant(
        TextOf(fields, kLast), TextOf(fields, kFirst),
        kActivityCodes[static_cast<size_t>(IndexOf(fields, kActivity))],
        kUnitCodes[static_cast<size_t>(IndexOf(fields, kUnit))], Value(fields, kMonth),
        Value(fields, kDay), Value(fields, kYear), Value(fields, kCurYear));
    result = s.Append(record);
  } else {
    // Measured against the form as it opened, not against the file, so these are the user's own
    // changes.
    const Changes changed = Compare(fields, before);
    const char unit = kUnitCodes[static_cast<size_t>(IndexOf(fields, kUnit))];
    const char activity = kActivityCodes[static_cast<size_t>(IndexOf(fields, kActivity))];
    // A new unit or activity relabels the figures stored: ask before saving whether to convert.
    bool convert = false;
    if (changed.unit || changed.activity) {
      const auto answer = AskToConvertFigures(s, *n, unit, activity);
      // The question was drawn over the form, so the form is put back whatever the answer.
      Draw(s, n);
      // No answer is not the same as No: nothing is written, and the unsaved result brings the
      // user back to the form. No saves the new unit or activity with the figures left as they
      // are.
      if (!answer) return result;
      convert = *answer;
    }
    result = s.Update(
        *n,
        [&](frame::ParticipantRecord& r) {
          // From the unit and activity in the file now, so that nothing is converted twice.
          if (convert) {
            // Must come before Apply, which overwrites the unit and activity codes that tell what
            // the figures are in now. A code that was not changed is passed as the file has it, so
            // that side stays the same: with only the unit changed, the activity given is the
            // record's own.
            ConvertFigures(r, changed.unit ? unit : r.UnitsCode,
                           changed.activity ? activity : r.ActivityCode);
          }
          Apply(fields, changed, r);
        },
        // The gear's distances follow the record's unit, converted as its figures were.
        [&](const frame::ParticipantRecord& r) {
          // A gear list that cannot follow does not undo the change of the record; the flag only
          // adds a sentence to the message at the end.
          if (changed.unit && !GearFollowsUnit(s, *n, r.UnitsCode, convert)) gear_kept_unit = true;
        });
    // Set only after a successful save, since the message says that the figures were converted.
    if (result.saved) converted = convert;
  }
  if (!result.saved && !result.message.empty()) {
    s.Fail(result.message);
    // Whatever the file holds now is what the form shows around what was typed.
    s.ReloadQuietly();
  }
  DrawKeyBar(s, kKeys);
  return result;
}

// The first participant has just created rwc.db2: give the new directory its colours too, unless
// it has an rwc.cnf of its own already. False when one was due and could not be written.
bool GiveNewDirectoryColors(MeruState& s) {
  // Without a path the colours cannot be written, and the false leads to the same notice as a
  // failed write.
  const auto path = s.DataPath("rwc.cnf");
  if (!path) return false;
  std::error_code error;
  // Looks at the name itself without following a link, so an rwc.cnf that is a link to a missing
  // file also counts as present and is not replaced.
  if (std::filesystem::exists(std::filesystem::symlink_status(*path, error))) return true;
  // Written with a disk error, the colours are in the file all the same.
  if (frame::ReplaceFile(*path, frame::DisplayConfigLine(kNewConfig)) ==
      frame::WriteResult::kNotWritten)
    return false;
  // Read back from the file and applied at once, so that the next screen drawn has the new
  // colours.
  s.ApplyConfig(frame::ReadDisplayConfig(*path));
  return true;
}

}  // namespace

// Returns the number of the saved record, or nothing when the form was left without saving.
std::optional<int> ParticipantForm(MeruState& s, std::optional<int> n) {
  const bool adding = !n;
  // Noted before the save, because adding the first record creates the file and a later look could
  // no longer tell.
  const bool creates_file = adding && s.participants.missing;
  const frame::ParticipantRecord shown = adding ? frame::ParticipantRecord{} : s.Record(*n);
  // Stays fixed for the whole form, through failed saves and reloads, so that Compare always finds
  // everything typed since the form opened.
  const std::vector<Field> before = MakeFields(shown, adding);
  std::vector<Field> fields = before;
  Draw(s, n);
  FormHooks hooks;
  hooks.help = [&] {
    ShowHelpBox(s, kHelp);
    Draw(s, n);
  };
  // Gives the index of the field to correct, with the reason already on the message line, or
  // nothing when the fields can be saved.
  hooks.check = [&]() -> std::optional<int> {
    if (auto problem = Problem(fields, Compare(fields, before), adding)) {
      s.Fail(problem->second);
      DrawMessage(s);
      return problem->first;
    }
    return std::nullopt;
  };
  SaveResult result;
  bool converted = false;
  bool gear_kept_unit = false;
  int first = 0;
  while (!result.saved) {
    // Leaving the form ends the loop with nothing saved, also after a failed attempt.
    if (!RunForm(s.ui, fields, FieldColor(s), hooks, first)) return std::nullopt;
    result = Save(s, n, fields, before, converted, gear_kept_unit);
    // What was typed stays in the form, to be saved again or given up with Esc.
    DrawMessage(s);
    // After a failed attempt the form opens in its last field, index 7 of 8, where Enter saves
    // again.
    first = static_cast<int>(fields.size()) - 1;
  }
  const int saved = result.number;
  // The colours are written only when this save created rwc.db2. In the other cases this is true,
  // which means there is nothing to report.
  const bool colored = !creates_file || GiveNewDirectoryColors(s);
  // The record is saved even when it cannot be read back, so its number is still returned; the
  // messages below are skipped.
  if (!s.Reload()) return saved;
  const std::string name = platform::cp437::ToUtf8(Trimmed(frame::DisplayName(result.record)));
  // A disk error here still means that the record was written, so the message says what was saved
  // and asks for a check of the disk.
  if (result.disk_error) {
    s.Fail(adding ? "Added as record " + std::to_string(saved) +
                        ", but the disk reported an error: check the disk."
                  : std::string(converted ? "Changes saved, with the figures converted,"
                                          : "Changes saved,") +
                        " but the disk reported an error: check the disk.");
  } else {
    s.Say(adding ? name + " added as record " + std::to_string(saved) + "."
                 : "Changes to " + name +
                       (converted ? " saved, with the figures converted." : " saved."));
  }
  // Built on the message just set, because a new message alone would hide whether the record was
  // saved. The gear notice below is added in the same way, after this one.
  if (!colored) s.Fail(s.message + std::string(kNoNewConfig));
  // The gear list keeps each distance with its unit, so its figures still read right.
  if (gear_kept_unit)
    s.Fail(s.message + " The gear list keeps its old unit: rwc.gea cannot be written.");
  return saved;
}

}  // namespace rwc::meru
