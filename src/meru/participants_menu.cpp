// The Participants Menu: every record of rwc.db2 with its number, name, activity and unit.
#include <array>
#include <string_view>

#include "frame/record.h"
#include "meru/help_box.h"
#include "meru/screens.h"
#include "platform/key.h"
#include "screen/number_format.h"

namespace rwc::meru {
namespace {

// Runs the participant list as one key loop over the shared MeruState. A key either moves the
// pointed record, opens help or a form, or ends the screen with the pointed number, or with
// nothing on Esc. Record numbers start at 1, and the list scrolls only at drawing time, when the
// first shown record is adjusted to the pointer. Moving the pointer repaints the rows and the
// count line, while help and the forms are followed by a full repaint.
constexpr std::string_view kTitle = "P A R T I C I P A N T S   M E N U";
constexpr std::string_view kKeys =
    " F1 Help   Esc Quit   A Add   E View/Edit   ↑↓ PgUp PgDn Home End   ◄─┘ Choose";
static_assert(screen::TextColumns(kKeys) <= 80);  // DrawKeyBar pads it to the width
constexpr int kHeadingRow = 3;
struct Heading {
  int column;
  std::string_view text;
};
constexpr std::array<Heading, 4> kHeadings{
    {{5, "No."}, {11, "Participant"}, {38, "Activity"}, {48, "Unit"}}};
constexpr int kRuleRow = 4;
constexpr int kFirstRow = 5;
// Also the PgUp and PgDn step. The list fills rows 5 to 20 and the lower rule row 21; one more row
// would put that rule on kCountRow.
constexpr int kWindow = 16;
constexpr int kLowerRuleRow = kFirstRow + kWindow;
constexpr int kCountRow = 22;
constexpr int kPointerColumn = 3;
constexpr int kNumberColumn = 4;  // four digits, right-aligned
constexpr int kNameColumn = 11;
constexpr int kActivityColumn = 38;
constexpr int kUnitColumn = 48;
constexpr int kLineWidth = 76;
constexpr std::string_view kNoParticipants = "No participants yet: press A to add the first one.";
constexpr std::string_view kNoFile =
    "There is no rwc.db2 yet: press A to add the first participant.";

constexpr std::array<std::string_view, 22> kHelp{
    "The Participants Menu lists everyone in",
    "the participant file rwc.db2, with the",
    "record number, name, activity and unit.",
    "",
    "Move the pointer with Up and Down, PgUp",
    "and PgDn, Home and End. Enter opens the",
    "Functions Menu of the participant: log",
    "an event, weekly and lifetime",
    "statistics, the weekly goal, a new year",
    "and the display settings.",
    "",
    "A adds a participant at the end of the",
    "file. E shows the pointed participant",
    "for viewing and editing: the names, the",
    "activity, the unit, the date on which",
    "the lifetime log started and the",
    "current year.",
    "",
    "Esc leaves meru.",
    "",
    "Esc closes this help.",
    "",
};
static_assert(screen::EveryLineFitsIn(kHelp, kHelpTextWidth));

// Blanks the whole line first, so a shorter name leaves no tail of the record shown there before
// and the pointed colour spans the full width. A number past the last record leaves the row blank.
void DrawLine(MeruState& s, int row, int n) {
  auto& ui = s.ui;
  const bool pointed = n == s.pointed;
  const auto attr = pointed ? PointedColor(s) : BackgroundColor(s);
  screen::Blanks(ui, row, kPointerColumn, kLineWidth, attr);
  if (n > s.Count()) return;
  // Record returns a copy, which this reference keeps alive to the end of the function.
  const auto& record = s.Record(n);
  if (pointed) screen::Print(ui, row, kPointerColumn, screen::kPointer, attr);
  screen::Print(ui, row, kNumberColumn, screen::FormatNumber("####", static_cast<int16_t>(n)),
                attr);
  screen::PrintBytes(ui, row, kNameColumn, frame::DisplayName(record), attr);
  screen::Print(ui, row, kActivityColumn, frame::ActivityTitle(record.ActivityCode), attr);
  screen::Print(ui, row, kUnitColumn, frame::UnitPlural(record.UnitsCode), attr);
}

// Scrolls no further than needed. With list_top 1 and pointed 17, 17 >= 1 + 16, so list_top
// becomes 2 and the window shows 2 to 17.
void KeepPointerShown(MeruState& s) {
  if (s.pointed < s.list_top) s.list_top = s.pointed;
  if (s.pointed >= s.list_top + kWindow) s.list_top = s.pointed - kWindow + 1;
  if (s.list_top < 1) s.list_top = 1;
}

void DrawList(MeruState& s) {
  KeepPointerShown(s);
  for (int i = 0; i < kWindow; ++i) DrawLine(s, kFirstRow + i, s.list_top + i);
  auto& ui = s.ui;
  screen::Blanks(ui, kCountRow, 1, 80, BackgroundColor(s));
  if (s.Count() == 0) {
    // MeruState::Open sets missing for a file of zero bytes too, so that case also gets kNoFile.
    screen::Print(ui, kCountRow, 5, s.participants.missing ? kNoFile : kNoParticipants,
                  HeadingColor(s));
  } else {
    const std::string where = "Participant " +
                              screen::IntegerText(static_cast<int32_t>(s.pointed)) + " of " +
                              screen::IntegerText(static_cast<int32_t>(s.Count()));
    screen::Print(ui, kCountRow, 5, where, BackgroundColor(s));
  }
}

void Draw(MeruState& s) {
  DrawScreen(s, kTitle);
  auto& ui = s.ui;
  for (const auto& heading : kHeadings) {
    screen::Print(ui, kHeadingRow, heading.column, heading.text, HeadingColor(s));
  }
  screen::Print(ui, kRuleRow, kPointerColumn, screen::Repeat("─", kLineWidth), BackgroundColor(s));
  screen::Print(ui, kLowerRuleRow, kPointerColumn, screen::Repeat("─", kLineWidth),
                BackgroundColor(s));
  DrawList(s);
  DrawKeyBar(s, kKeys);
}

// Without a saved number the pointer stays put. Only pointed changes here, so a Draw must follow
// to scroll the record into view.
void AfterForm(MeruState& s, std::optional<int> saved) {
  if (saved) s.pointed = *saved;
}

}  // namespace

std::optional<int> ParticipantsMenu(MeruState& s) {
  namespace keys = platform::keys;
  Draw(s);
  for (;;) {
    const platform::Key key = screen::WaitKey(s.ui);
    // Clearing only once a key arrives keeps a message on screen until then.
    ClearMessage(s);
    // Taken afresh for each key, as a form may have changed the list.
    const int count = s.Count();
    // Menus go by the key code alone, as on the PC: "H" moves up like Up, ";" opens help.
    switch (key.code) {
      case keys::kUp:
        if (s.pointed > 1) --s.pointed;
        break;
      case keys::kDown:
        if (s.pointed < count) ++s.pointed;
        break;
      case keys::kPgUp:
        s.pointed = std::max(1, s.pointed - kWindow);
        break;
      case keys::kPgDn:
        // The outer max matters for an empty list: min(0, 1 + 16) gives 0, which is raised to 1.
        // With 20 records, PgDn from 10 stops at 20.
        s.pointed = std::max(1, std::min(count, s.pointed + kWindow));
        break;
      case keys::kHome:
        s.pointed = 1;
        break;
      case keys::kEnd:
        s.pointed = std::max(1, count);
        break;
      case keys::kF1:
        ShowHelpBox(s, kHelp);
        Draw(s);
        continue;
      case keys::kEsc:
        return std::nullopt;
      case keys::kEnter:
        // An empty list still has pointed at 1 or so, hence the test: the caller must not receive
        // the number of a record that does not exist.
        if (count > 0) return s.pointed;
        s.Fail("There is no participant to choose yet: press A to add one.");
        DrawMessage(s);
        continue;
      default:
        // The letters, unlike the cases above, count only as plain characters: an extended key
        // whose code equals 'A' must not open the form.
        if (key.extended) continue;
        if (key.code == 'a' || key.code == 'A') {
          AfterForm(s, ParticipantForm(s, std::nullopt));
          Draw(s);
        } else if (key.code == 'e' || key.code == 'E') {
          if (count > 0) {
            AfterForm(s, ParticipantForm(s, s.pointed));
            Draw(s);
          } else {
            s.Fail("There is no participant to view or edit yet: press A to add one.");
            DrawMessage(s);
          }
        }
        continue;
    }
    // Reached only by the movement keys; the other branches return, or continue after doing their
    // own drawing.
    DrawList(s);
  }
}

}  // namespace rwc::meru
