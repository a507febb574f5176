// The Functions Menu of one participant: the three programs, the weekly goal, a new year and the
// display settings, with the participant's goal and years below.
#include <array>
#include <string_view>

#include "frame/record.h"
#include "meru/gear.h"
#include "meru/goal.h"
#include "meru/help_box.h"
#include "meru/launch.h"
#include "meru/records.h"
#include "meru/screens.h"
#include "platform/key.h"
#include "screen/number_format.h"

namespace rwc::meru {
namespace {

constexpr std::string_view kTitle = "F U N C T I O N S   M E N U";
constexpr std::string_view kKeys =
    " F1 Help   Esc Participants Menu   ↑↓ Move   1-9 Choose   ◄─┘ Choose";

// Names what an entry does, apart from where it stands: FunctionsMenu goes from the chosen number
// through kEntries to one of these.
enum class Function {
  kLog,
  kWeekly,
  kLifetime,
  kGoal,
  kNewYear,
  kDisplay,
  kHistory,
  kImport,
  kGear
};
struct Entry {
  Function function;
  std::string_view text;  // starts with the digit that chooses it
};
// An entry's place here sets its row in the box and, plus one, its value in functions_item. The
// digit in the text is matched separately by EntryOfDigit, so digits and places should be kept in
// step.
constexpr std::array<Entry, 9> kEntries{{{Function::kLog, "1. Log an Event"},
                                         {Function::kWeekly, "2. Weekly Statistics"},
                                         {Function::kLifetime, "3. Lifetime Statistics"},
                                         {Function::kGoal, "4. Weekly Goal"},
                                         {Function::kNewYear, "5. Begin a New Year"},
                                         {Function::kDisplay, "6. Display"},
                                         {Function::kHistory, "7. History"},
                                         {Function::kImport, "8. Import"},
                                         {Function::kGear, "9. Gear"}}};
constexpr int kCount = static_cast<int>(kEntries.size());

// The entry, from 1, that a typed digit chooses; 0 for none.
int EntryOfDigit(uint8_t code) {
  // The digit is compared with the first character of each text: '4' meets "4. Weekly Goal" at
  // index 3 and gives 4. Counting from 1 leaves 0 free to mean that nothing was chosen.
  for (int i = 0; i < kCount; ++i) {
    if (kEntries[static_cast<size_t>(i)].text.front() == code) return i + 1;
  }
  return 0;
}
static_assert(screen::TextColumns(kKeys) <= 80);  // DrawKeyBar pads it to the width

constexpr int kNameRow = 3;
constexpr int kKindRow = 4;
constexpr int kLabelColumn = 5;
constexpr int kValueColumn = 20;
constexpr int kBoxTop = 6;
constexpr int kBoxColumn = 25;
constexpr int kBoxInner = 30;
constexpr int kEntryColumn = 29;
constexpr int kPointerColumn = 27;
constexpr int kFirstEntryRow = kBoxTop + 1;

// The figures follow the box after a blank row, however many entries it holds, and end above the
// message line (row 23; in a 24-row window every row is one higher, the message line too).
constexpr int kFirstFigureRow = kFirstEntryRow + kCount + 2;

struct Label {
  int row;
  std::string_view text;
};
// With nine entries the first figure row is 7 + 9 + 2 = 18 and the last is 22, the lowest the
// assertion below allows. A tenth entry would move the last to 23 and stop the build.
constexpr std::array<Label, 5> kFigureLabels{{{kFirstFigureRow, "Weekly goal"},
                                              {kFirstFigureRow + 1, "Current year"},
                                              {kFirstFigureRow + 2, "Previous year"},
                                              {kFirstFigureRow + 3, "Lifetime"},
                                              {kFirstFigureRow + 4, "Started"}}};
static_assert(kFigureLabels.back().row < 23, "the figures must end above the message line");

constexpr std::array<std::string_view, 43> kHelp{
    "The Functions Menu works on the chosen",
    "participant.",
    "",
    "Log an Event starts evlog, which",
    "records a run, walk or ride on a day of",
    "the current week, or begins a new week.",
    "Weekly Statistics starts weekstat: this",
    "week and last week side by side, with",
    "the weekly goal. Lifetime Statistics",
    "starts lifestat. Each of them comes",
    "back to this menu when you leave it.",
    "",
    "Weekly Goal sets the distance to cover",
    "each week and the pace (runners and",
    "walkers) or speed (cyclers) to keep.",
    "",
    "Begin a New Year, at the end of a year,",
    "makes the current year the previous one",
    "and starts the next at zero; the year",
    "just ended joins the three highest",
    "years when it beats the lowest of them.",
    "",
    "Display chooses the colours and whether",
    "the programs play their sounds.",
    "",
    "History lists every event posted since",
    "the history began, charts the last 26",
    "weeks and adds up months and years.",
    "",
    "Import posts the activities of a",
    "watch's, a bike computer's or a phone",
    "app's files (FIT, TCX, GPX) on the days",
    "they happened, each once.",
    "",
    "Gear keeps the shoes and bikes and how",
    "far each has gone, and says when the",
    "current gear is due to be retired.",
    "",
    "Move with Up and Down and choose with",
    "Enter, or press the entry's number.",
    "Esc goes back to the Participants Menu.",
    "",
    "",
};
// A help line wider than the box's text stops the build here.
static_assert(screen::EveryLineFitsIn(kHelp, kHelpTextWidth));

// Distance and rate are set independently, and 0 means not set: both 0 gives "none", a rate alone
// gives "no distance at ...", and a distance alone ends after its unit.
std::string GoalText(const frame::ParticipantRecord& r) {
  if (r.WeekGoalDistance == 0 && r.WeekGoalRate == 0) return "none";
  std::string text = r.WeekGoalDistance == 0 ? std::string("no distance")
                                             : DecimalText(r.WeekGoalDistance) + " " +
                                                   std::string(frame::UnitPlural(r.UnitsCode));
  if (r.WeekGoalRate != 0) {
    // WeekGoalRate holds a speed for cyclers and a pace for the others, so the activity decides
    // both how the number is formatted and whether the unit is plural ("per hour") or singular
    // ("minutes per").
    if (frame::IsCycler(r.ActivityCode)) {
      text += " at " + DecimalText(r.WeekGoalRate) + " " +
              std::string(frame::UnitPlural(r.UnitsCode)) + " per hour";
    } else {
      text += " at " + PaceText(r.WeekGoalRate) + " minutes per " +
              std::string(frame::UnitSingular(r.UnitsCode));
    }
  }
  return text;
}

// Month 0 alone marks a missing date, whatever day and year hold.
std::string DateText(int16_t month, int16_t day, int16_t year) {
  if (month == 0) return "no date";
  return screen::TwoDigits(month) + "-" + screen::TwoDigits(day) + "-" + screen::IntegerText(year);
}

// item counts from 0, while functions_item counts from 1, so callers subtract one. Drawing an
// entry unpointed prints a blank over the old pointer and restores the box colours; a move is
// therefore two calls, old entry off and new entry on, without redrawing the screen.
void DrawPointer(MeruState& s, int item, bool pointed) {
  const auto box = s.ui.Role(screen::kBoxColors);
  const int row = kFirstEntryRow + item;
  screen::Print(s.ui, row, kPointerColumn, pointed ? screen::kPointer : " ",
                pointed ? s.ui.Role(screen::kPointedColors) : box);
  screen::Print(s.ui, row, kEntryColumn, kEntries[static_cast<size_t>(item)].text,
                pointed ? s.ui.Role(screen::kPointedColors) : box);
}

// The record is fetched at each call, so the figures show what a screen opened from the menu has
// just changed. n must be an existing record.
void Draw(MeruState& s, int n) {
  DrawScreen(s, kTitle);
  auto& ui = s.ui;
  const auto& r = s.Record(n);
  screen::PrintBytes(ui, kNameRow, kLabelColumn, frame::DisplayName(r), ValueColor(s));
  screen::Print(ui, kKindRow, kLabelColumn,
                std::string(frame::ActivityTitle(r.ActivityCode)) + ", " +
                    std::string(frame::UnitPlural(r.UnitsCode)) + ", record " +
                    screen::IntegerText(static_cast<int32_t>(n)),
                BackgroundColor(s));
  const auto box = ui.Role(screen::kBoxColors);
  screen::Print(ui, kBoxTop, kBoxColumn, screen::DoubleTop(kBoxInner), box);
  for (int i = 0; i < kCount; ++i) {
    // The box row goes first, because the entry is printed inside the columns it covers.
    screen::Print(ui, kFirstEntryRow + i, kBoxColumn, screen::DoubleSide(kBoxInner), box);
    DrawPointer(s, i, i + 1 == s.functions_item);
  }
  screen::Print(ui, kFirstEntryRow + kCount, kBoxColumn, screen::DoubleBottom(kBoxInner), box);
  for (const auto& label : kFigureLabels) {
    screen::Print(ui, label.row, kLabelColumn, label.text, HeadingColor(s));
  }
  // Paired with kFigureLabels by index: the order here must be the order of the labels there.
  const std::array<std::string, 5> figures{
      GoalText(r),
      screen::IntegerText(r.CurYear) + "   " + DistanceText(r.CurYearDistance, r.UnitsCode),
      screen::IntegerText(r.PrevYear) + "   " + DistanceText(r.PrevYearDistance, r.UnitsCode),
      DistanceText(r.LifetimeDistance, r.UnitsCode),
      DateText(r.StartMonth, r.StartDay, r.StartYear)};
  for (size_t i = 0; i < figures.size(); ++i) {
    screen::Print(ui, kFigureLabels[i].row, kValueColumn, figures[i], ValueColor(s));
  }
  DrawKeyBar(s, kKeys);
}

}  // namespace

// True comes only from StartProgram and ends the menu at once; false means Esc, or that the record
// has gone. The pointed entry lives in s, so the menu opens again on the last choice.
bool FunctionsMenu(MeruState& s, int n) {
  namespace keys = platform::keys;
  // functions_item indexes kEntries and enters the wrap-around below, so a value outside 1 to
  // kCount is brought back to the first entry.
  if (s.functions_item < 1 || s.functions_item > kCount) s.functions_item = 1;
  // Worn-out gear is mentioned when the participant is chosen, after the news of a posting; an
  // error keeps the line to itself.
  if (s.message.empty() || s.message_tone == MeruState::Tone::kInfo) {
    // The warning is added behind an informative message, not put in its place. After an error
    // GearWarning is not even called, which spares reading the gear list and the journal.
    if (auto warning = GearWarning(s, n))
      s.Say(s.message.empty() ? *warning : s.message + " " + *warning);
  }
  Draw(s, n);
  for (;;) {
    const platform::Key key = screen::WaitKey(s.ui);
    // Cleared before the key is acted on, so that a message set by the chosen screen stays until
    // the following key.
    ClearMessage(s);
    int chosen = 0;
    switch (key.code) {
      case keys::kUp:
      case keys::kDown:
        DrawPointer(s, s.functions_item - 1, false);
        // Both directions wrap. With nine entries, Up from 1 gives (1 + 9 - 2) % 9 + 1 = 9, and
        // Down from 9 gives 9 % 9 + 1 = 1.
        s.functions_item = key.code == keys::kUp ? (s.functions_item + kCount - 2) % kCount + 1
                                                 : s.functions_item % kCount + 1;
        DrawPointer(s, s.functions_item - 1, true);
        continue;
      case keys::kHome:
      case keys::kEnd:
        DrawPointer(s, s.functions_item - 1, false);
        s.functions_item = key.code == keys::kHome ? 1 : kCount;
        DrawPointer(s, s.functions_item - 1, true);
        continue;
      case keys::kF1:
        ShowHelpBox(s, kHelp);
        Draw(s, n);
        continue;
      case keys::kEsc:
        return false;
      case keys::kEnter:
        chosen = s.functions_item;
        break;
      default:
        // An extended key's code can equal a digit's, so only plain characters are looked up.
        if (!key.extended) chosen = EntryOfDigit(key.code);
        break;
    }
    if (chosen == 0) continue;
    // Kept before the choice runs, so that a digit moves the pointer too and the redraw afterwards
    // shows it there.
    s.functions_item = chosen;
    switch (kEntries[static_cast<size_t>(chosen - 1)].function) {
      case Function::kLog:
        // On true the menu is left without a redraw. On false it goes on below like the other
        // choices, and whatever message was set is not cleared before the next key.
        if (StartProgram(s, n, kEvlog)) return true;
        break;
      case Function::kWeekly:
        if (StartProgram(s, n, kWeekstat)) return true;
        break;
      case Function::kLifetime:
        if (StartProgram(s, n, kLifestat)) return true;
        break;
      case Function::kGoal:
        WeeklyGoalScreen(s, n);
        break;
      case Function::kNewYear:
        // The dialog is handed the menu's own Draw, so it can restore the screen behind it without
        // knowing the menu.
        NewYearDialog(s, n, [&] { Draw(s, n); });
        break;
      case Function::kDisplay:
        DisplayScreen(s);
        break;
      case Function::kHistory:
        HistoryScreen(s, n);
        break;
      case Function::kImport:
        ImportScreen(s, n);
        break;
      case Function::kGear:
        GearScreen(s, n);
        break;
    }
    // The file may hold fewer records once a choice has run. This has to be tested before Draw,
    // which reads record n.
    if (n > s.Count()) {
      s.Fail("Record " + std::to_string(n) + " is no longer in rwc.db2.");
      return false;
    }
    Draw(s, n);
  }
}

}  // namespace rwc::meru
