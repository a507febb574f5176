// The record-event screen: its template, the week, day and event areas with their boxes and the
// repaint after a box has closed.
#include <array>

#include "evlog/recorder.h"
#include "platform/cp437.h"
#include "screen/number_format.h"

namespace rwc::evlog {
namespace {

using screen::Attr;
using screen::Print;
namespace keys = platform::keys;

constexpr std::string_view kTopBar =
    "   F1-Help                                                          F2-Options  ";
constexpr std::string_view kIdleLegend =
    "                     Esc-Prev Menu              Ctrl+Right                      ";
constexpr std::string_view kAreaLegend =
    "   Esc                     Ctrl+Right    Up   Down                              ";
constexpr std::string_view kEventLegend =
    "  Esc               Ctrl+Right      Tab         Left       Right      ◄─┘ Enter ";
static_assert(screen::EveryLineFills(std::array{kTopBar, kIdleLegend, kAreaLegend, kEventLegend},
                                     80));

// Row and column of the template's first cell. With 19 lines of 62 columns it covers rows 4 to 22
// and columns 11 to 72, and the fixed positions below are screen positions that must agree with
// its text: "[ ] Add" is the ninth line, offset 5, hence row 12, column 16.
constexpr int kTemplateRow = 4;
constexpr int kTemplateColumn = 11;
// Colour codes: "a" heading, "b" title box, "c" rule, "d" label, "e" marked (see TemplateColors).
constexpr screen::TemplateLine kRecordScreenTemplate[] = {
    {'a', "██████████████████████████████████████████████████████████████"},
    {'b', " ┌──────────────────────────────────────────────────────────┐ "},
    {'b', " │                    Record a                              │ "},
    {'b', " │                    :                                     │ "},
    {'b', " └──────────────────────────────────────────────────────────┘ "},
    {'c', "══════════════════════════════════════════════════════════════"},
    {'d', "                                                              "},
    {'d', "   Weekly accumulation          Distance        Time          "},
    {'d', "     [ ] Add                     Miles       Hrs/Mins/Secs    "},
    {'d', "     [ ] Begin                ───────────   ───────────────   "},
    {'e', "                                                              "},
    {'d', "                                                              "},
    {'d', "                                                              "},
    {'d', "            FOR:                                              "},
    {'d', "              . Monday             . Friday                   "},
    {'d', "              . Tuesday            . Saturday                 "},
    {'d', "              . Wednesday          . Sunday                   "},
    {'d', "              . Thursday                                      "},
    {'d', "                                                              "},
};
static_assert(screen::EveryLineFills(kRecordScreenTemplate, 62));

// One day as it stands on the screen, with the index under which the recorder's state keeps it.
struct DayEntry {
  int row;
  int column;  // 1 left, 2 right
  int16_t index;
  std::string_view label;
};
// Entry i - 1 must hold the day with index i, since ChosenDay looks a day up by position. The
// order is Monday to Sunday, down the left column and on into the right one.
constexpr DayEntry kDayTable[] = {
    {18, 1, 1, ". Monday     "}, {19, 1, 2, ". Tuesday    "}, {20, 1, 3, ". Wednesday  "},
    {21, 1, 4, ". Thursday   "}, {18, 2, 5, ". Friday  "},    {19, 2, 6, ". Saturday"},
    {20, 2, 7, ". Sunday  "},
};
// Where the labels start, indexed by DayEntry::column - 1. The pointer stands two columns further
// left, at 23 or 44.
constexpr int kDayLabelColumn[] = {25, 46};

// The border cells of an area's box, all four edges included. The borders lie on cells that are
// blank in the template, which is what lets EraseAreaBoxes remove a box with blanks alone; keep to
// that when moving a box or changing the template.
struct AreaBox {
  Area area;
  int top, bottom, left, right;
};
constexpr AreaBox kAreaBoxes[] = {
    {Area::kWeek, 10, 14, 12, 34},
    {Area::kEvent, 10, 15, 39, 71},
    {Area::kDay, 16, 22, 21, 57},
};

constexpr int kUnitLabelRow = 12;
constexpr int kUnitLabelColumn = 42;

// The participant in the title box: the activity word after "Record a", the activity name and
// the display name.
constexpr int kActivityVerbRow = 6, kActivityVerbColumn = 42;
constexpr int kNameRow = 7, kActivityTitleColumn = 27, kDisplayNameColumn = 35;

// The week choice: Add on row 12, Begin on row 13.
constexpr int kAddRow = 12, kBeginRow = 13, kWeekMarkColumn = 16;

// Around the template: the pattern on rows 2 to 24, the shadow left of and below the template.
constexpr int kPatternFirstRow = 2, kPatternLastRow = 24;
// A CP437 byte, passed to the console's Fill as it is, unlike the UTF-8 strings given to Print.
constexpr uint8_t kPattern = 177;  // ▒
constexpr int kShadowColumn = 9, kShadowFirstRow = 5, kShadowLastRow = 22, kShadowSideWidth = 2;
constexpr int kShadowBottomRow = 23, kShadowBottomWidth = 60;
constexpr Attr kShadow{0, 0};
constexpr Attr kCleared{7, 0};

// Code 'd' has no case of its own and takes the default, as would a code that is not listed.
Attr TemplateColors(const screen::Ui& ui, char code) {
  switch (code) {
    case 'a':
      return ui.Role(screen::kEmphasisColors);
    case 'b':
      return ui.Role(screen::kBoxColors);
    case 'c':
      return ui.Role(screen::kRuleColors);
    case 'e':
      return ui.Role(screen::kMarkedColors);
    default:
      return ui.Role(screen::kLabelColors);
  }
}

// The week and day choices are held once, in the recorder's state; where their markings stand
// follows from them. An index outside the week stands for Sunday, as in posting.
bool Begins(const Recorder& rec) {
  return rec.state.BeginWeek;
}
// Returns a reference into the constant day table, so it stays valid when DayIndex changes
// afterwards. An index of 0 or 8, for instance, gives the entry for Sunday and never reads outside
// the table.
const DayEntry& ChosenDay(const Recorder& rec) {
  const int index = rec.state.DayIndex >= 1 && rec.state.DayIndex <= 7 ? rec.state.DayIndex : 7;
  return kDayTable[index - 1];
}

// Draws a single day and leaves the others alone, so whoever moves the choice must first draw the
// old day unmarked. The blank printed for an unmarked day is what removes its pointer.
void DrawDay(Recorder& rec, const DayEntry& day, bool marked) {
  const int column = kDayLabelColumn[day.column - 1];
  const Attr attr = rec.ui.Role(marked ? screen::kMarkedColors : screen::kLabelColors);
  Print(rec.ui, day.row, column - 2, marked ? screen::kPointer : " ", attr);
  Print(rec.ui, day.row, column, day.label, attr);
}

// Writes both lines every time, so one call both sets the new mark and clears the old one.
void DrawWeekMarking(Recorder& rec) {
  const bool add = !Begins(rec);
  Print(rec.ui, kAddRow, kWeekMarkColumn, add ? "[∙] Add" : "[ ] Add",
        rec.ui.Role(add ? screen::kMarkedColors : screen::kLabelColors));
  Print(rec.ui, kBeginRow, kWeekMarkColumn, add ? "[ ] Begin" : "[∙] Begin",
        rec.ui.Role(add ? screen::kLabelColors : screen::kMarkedColors));
}

// Draws the border only and leaves the area's contents as they are. For the week area n is 34 - 12
// - 1 = 21, the cells between the two corners.
void DrawAreaBox(Recorder& rec, Area area) {
  for (const auto& box : kAreaBoxes) {
    if (box.area != area) continue;
    const int n = box.right - box.left - 1;
    const Attr attr = rec.ui.Role(screen::kMarkedColors);
    Print(rec.ui, box.top, box.left, "┌" + screen::Repeat("─", n) + "╖", attr);
    for (int row = box.top + 1; row < box.bottom; ++row) {
      Print(rec.ui, row, box.left, "│", attr);
      Print(rec.ui, row, box.right, "║", attr);
    }
    Print(rec.ui, box.bottom, box.left, "╘" + screen::Repeat("═", n) + "╝", attr);
  }
  // Remembered so that PaintRecordScreen can draw the same box again after a help page has covered
  // it.
  rec.state.ActiveArea = area;
}

// A value greater than 0 at its field's start, without the sign blank.
void DrawValue(Recorder& rec, int field, const std::string& text) {
  // Indexed from 0 for the distance to 3 for the seconds, while EventArea numbers the same fields
  // from 1 to 4.
  const auto& place = kEventFieldTable[field];
  screen::PrintBytes(rec.ui, place.row, place.column, text.substr(1), FieldColors(rec));
}

// A zero is not drawn, so after a repaint a field holding 0 looks the same as one left empty. The
// fields must have been blanked beforehand, as DrawInputAreas does, because a short value does not
// cover a longer one.
void DrawValues(Recorder& rec) {
  const auto& s = rec.state;
  if (s.EventDistance > 0) DrawValue(rec, 0, screen::NumberText(s.EventDistance));
  if (s.EventHours > 0) DrawValue(rec, 1, screen::NumberText(s.EventHours));
  if (s.EventMinutes > 0) DrawValue(rec, 2, screen::NumberText(s.EventMinutes));
  if (s.EventSeconds > 0) DrawValue(rec, 3, screen::NumberText(s.EventSeconds));
}

// Sets the choices back to Add and Monday and draws the screen afresh.
void DrawRecordScreen(Recorder& rec) {
  rec.state.BeginWeek = false;
  rec.state.DayIndex = 1;
  rec.state.RecorderStatus = Status::kNone;
  rec.ui.console.Clear(kCleared);
  PaintRecordScreen(rec);
}

// After a cancelled verification: the same screen with the choices and values kept.
void RedrawAfterCancel(Recorder& rec) {
  // Without this the old kCancel would still stand when the event area is next left, and AreaCycle
  // would take that for another cancelled verification.
  rec.state.RecorderStatus = Status::kNone;
  rec.ui.console.Clear(kCleared);
  PaintRecordScreen(rec);
}

// The loop the week and day areas share: F1 shows the area's help page and F2 the unit menu,
// Ctrl+Right leaves for the next area and Esc for the idle screen; every other key goes to
// own_key. after_menu puts back what the unit menu covered of the area.
template <typename OwnKey, typename AfterMenu>
void AreaLoop(Recorder& rec, Area area, HelpPage help, OwnKey own_key, AfterMenu after_menu) {
  screen::KeyBar(rec.ui, kAreaLegend, false);
  DrawAreaBox(rec, area);
  for (;;) {
    const uint8_t code = screen::WaitKey(rec.ui).code;
    switch (code) {
      case keys::kF1:
        // The help pages end with a repaint of rows 2 to 24, area box included, so just the two
        // bars remain to be put back.
        ShowHelp(rec, help);
        DrawTopBar(rec);
        screen::KeyBar(rec.ui, kAreaLegend, false);
        break;
      case keys::kF2:
        UnitMenu(rec);
        screen::KeyBar(rec.ui, kAreaLegend, false);
        after_menu();
        break;
      case keys::kCtrlRight:
        // AreaCycle goes on to the next area only when it finds this value. Esc below leaves the
        // kNone that AreaCycle set beforehand, and that ends the cycle.
        rec.state.FieldExitKey = FieldExit::kCtrlRight;
        DrawTopBar(rec);
        return;
      case keys::kEsc:
        DrawTopBar(rec);
        return;
      default:
        own_key(code);
        break;
    }
  }
}

void WeekArea(Recorder& rec) {
  AreaLoop(
      rec, Area::kWeek, HelpPage::kWeek,
      [&](uint8_t code) {
        // With two choices, Up and Down do the same thing: each switches to the other one.
        if (code != keys::kUp && code != keys::kDown) return;
        rec.state.BeginWeek = !rec.state.BeginWeek;
        DrawWeekMarking(rec);
      },
      [] {});
}

// Down runs Monday ... Sunday and round to Monday (down the left column, then the right one); Up
// the other way.
void MoveDay(Recorder& rec, int step) {
  // An index outside the week counts as Sunday here too: from 0, Down goes to Monday and Up to
  // Saturday, and the state holds a valid index afterwards.
  const DayEntry& from = ChosenDay(rec);
  DrawDay(rec, from, false);
  // The + 7 keeps the left side of % from going negative, which in C++ would give a negative
  // remainder. Up from Monday is (1 - 1 - 1 + 7) % 7 + 1 = 7, Sunday; Down from Sunday is (7 - 1 +
  // 1 + 7) % 7 + 1 = 1, Monday.
  rec.state.DayIndex = static_cast<int16_t>((from.index - 1 + step + 7) % 7 + 1);
  DrawDay(rec, ChosenDay(rec), true);
}

void DayArea(Recorder& rec) {
  auto mark_current = [&] { DrawDay(rec, ChosenDay(rec), true); };
  AreaLoop(
      rec, Area::kDay, HelpPage::kDay,
      [&](uint8_t code) {
        if (code == keys::kDown) {
          MoveDay(rec, 1);
        } else if (code == keys::kUp) {
          MoveDay(rec, -1);
        } else {
          mark_current();
        }
      },
      mark_current);
}

// Runs the four fields in turn, the distance first and then hours, minutes and seconds. When the
// last one is left with Tab or filled, the outer loop draws the box and legend again and starts
// over at the distance.
void EventArea(Recorder& rec) {
  for (;;) {
    DrawAreaBox(rec, Area::kEvent);
    DrawEventLegend(rec);
    for (int field = 1; field <= 4; ++field) {
      const FieldExit exit = field == 1 ? DistanceField(rec) : TimeField(rec, field);
      switch (exit) {
        case FieldExit::kNext:
        case FieldExit::kFull:
          // Goes on to the next field: inside the switch, continue belongs to the for loop.
          continue;
        case FieldExit::kEnter:
          // FieldExitKey is still the kNone set by AreaCycle, so VerifyAndPost takes this as an
          // ordinary event and not a reversing one.
          VerifyAndPost(rec);
          return;
        case FieldExit::kCtrlR:
          // Must be set before the call, because VerifyAndPost reads FieldExitKey to learn that
          // the entry is a reversing one.
          rec.state.FieldExitKey = FieldExit::kCtrlR;
          VerifyAndPost(rec);
          return;
        case FieldExit::kCtrlRight:
          rec.state.FieldExitKey = FieldExit::kCtrlRight;
          return;
        case FieldExit::kEsc:
        case FieldExit::kNone:  // the recorder's fields give none of these
        case FieldExit::kPrevious:
        case FieldExit::kHelp:
          return;
      }
    }
  }
}

// Week, day, event and round again while each area is left with Ctrl+Right. True once posted.
bool AreaCycle(Recorder& rec) {
  auto& s = rec.state;
  do {
    EraseAreaBoxes(rec);
    // Cleared before each area, so that a Ctrl+Right from the area before cannot be taken for this
    // one's exit.
    s.FieldExitKey = FieldExit::kNone;
    WeekArea(rec);
    EraseAreaBoxes(rec);
    if (s.FieldExitKey != FieldExit::kCtrlRight) return false;
    s.FieldExitKey = FieldExit::kNone;
    DayArea(rec);
    EraseAreaBoxes(rec);
    if (s.FieldExitKey != FieldExit::kCtrlRight) return false;
    s.FieldExitKey = FieldExit::kNone;
    EventArea(rec);
    screen::HideCursor(rec.ui);
    // The status tells a posted event from a cancelled one; FieldExitKey cannot, since it is kNone
    // or kCtrlR in both cases. After a cancel the loop condition therefore fails and the
    // participant is back at the idle screen with the typed values kept.
    if (s.RecorderStatus == Status::kUpdate) return true;
    if (s.RecorderStatus == Status::kCancel) RedrawAfterCancel(rec);
  } while (s.FieldExitKey == FieldExit::kCtrlRight);
  return false;
}

}  // namespace

// Puts back count cells of the template as they were first drawn, from a screen position that must
// lie inside the template, rows 4 to 22 and columns 11 to 72. Markings, values and the unit label
// are not part of it and have to be drawn again by the caller where they were covered.
void TemplateCells(Recorder& rec, int row, int column, int count) {
  const auto& line = kRecordScreenTemplate[row - kTemplateRow];
  // Converted first because the cut is made by cells: in CP437 a cell is one byte, while a frame
  // character takes several in UTF-8. Row 12, column 16 and count 7 take 7 bytes from offset 5 of
  // the ninth line, "[ ] Add".
  const std::string cells = platform::cp437::FromUtf8(line.text);
  screen::PrintBytes(
      rec.ui, row, column,
      cells.substr(static_cast<size_t>(column - kTemplateColumn), static_cast<size_t>(count)),
      TemplateColors(rec.ui, line.code));
}

void DrawTopBar(Recorder& rec) {
  Print(rec.ui, 1, 1, kTopBar, rec.ui.Role(screen::kBarColors));
}

void DrawEventLegend(Recorder& rec) {
  screen::KeyBar(rec.ui, kEventLegend, false);
}

void DrawIdleLegend(Recorder& rec) {
  screen::KeyBar(rec.ui, kIdleLegend, false);
}

void DrawUnitLabel(Recorder& rec) {
  Print(rec.ui, kUnitLabelRow, kUnitLabelColumn, UnitLabel(rec.state.EventUnit),
        rec.ui.Role(screen::kLabelColors));
}

screen::Attr FieldColors(const Recorder& rec) {
  return rec.ui.RoleOrMono(screen::kInputAreaColors);
}

void DrawInputAreas(Recorder& rec) {
  for (const auto& area : kInputAreas) {
    screen::Blanks(rec.ui, area.row, area.column, area.width, FieldColors(rec));
  }
}

// Rebuilds rows 2 to 24 from the recorder's state without changing any choice or value, so it can
// follow anything that covered the screen. Rows 1 and 25 are left to the caller. The order
// matters: each step draws over the one before.
void PaintRecordScreen(Recorder& rec) {
  auto& ui = rec.ui;
  for (int row = kPatternFirstRow; row <= kPatternLastRow; ++row) {
    ui.console.Fill(row, 1, kPattern, platform::kColumns, ui.Role(screen::kBarColors));
  }
  for (int row = kShadowFirstRow; row <= kShadowLastRow; ++row) {
    screen::Blanks(ui, row, kShadowColumn, kShadowSideWidth, kShadow);
  }
  screen::Blanks(ui, kShadowBottomRow, kShadowColumn, kShadowBottomWidth, kShadow);
  screen::DrawTemplate(ui, kRecordScreenTemplate, kTemplateRow, kTemplateColumn, TemplateColors);
  // Comes after the template, whose own text reads Miles whatever unit is chosen.
  DrawUnitLabel(rec);
  DrawInputAreas(rec);
  Print(ui, kActivityVerbRow, kActivityVerbColumn, ActivityVerbCells(rec.activity),
        ui.Role(screen::kBoxColors));
  Print(ui, kNameRow, kActivityTitleColumn, frame::ActivityTitle(rec.activity),
        ui.Role(screen::kBoxColors));
  screen::PrintBytes(ui, kNameRow, kDisplayNameColumn, rec.participant,
                     ui.Role(screen::kBoxColors));
  DrawWeekMarking(rec);
  DrawDay(rec, ChosenDay(rec), true);
  if (rec.state.ActiveArea != Area::kNone) DrawAreaBox(rec, rec.state.ActiveArea);
  // Last, because DrawInputAreas has blanked the fields the values stand in.
  DrawValues(rec);
}

// Blanks the borders of all the boxes, whichever one is showing, so a caller need not know which
// area was active. What stands inside them is not touched.
void EraseAreaBoxes(Recorder& rec) {
  const Attr attr = rec.ui.Role(screen::kErasedAreaColors);
  for (const auto& box : kAreaBoxes) {
    const int width = box.right - box.left + 1;
    screen::Blanks(rec.ui, box.top, box.left, width, attr);
    screen::Blanks(rec.ui, box.bottom, box.left, width, attr);
    for (int row = box.top + 1; row < box.bottom; ++row) {
      screen::Blanks(rec.ui, row, box.left, 1, attr);
      screen::Blanks(rec.ui, row, box.right, 1, attr);
    }
  }
  rec.state.ActiveArea = Area::kNone;
}

// Runs the screen from a fresh start until an event is posted, returning true, or Esc is pressed
// on the idle screen, returning false.
bool RecordEventScreen(Recorder& rec) {
  auto& s = rec.state;
  screen::HideCursor(rec.ui);
  // Zeroed before the first drawing, which would otherwise show values left in the state. A
  // cancelled verification does not pass here again, and so keeps what was typed.
  s.EventDistance = 0;
  s.EventHours = 0;
  s.EventMinutes = 0;
  s.EventSeconds = 0;
  DrawRecordScreen(rec);
  for (;;) {
    // Both bars are drawn on each pass because help leaves its own on rows 1 and 25, and the areas
    // leave their legend.
    DrawTopBar(rec);
    screen::KeyBar(rec.ui, kIdleLegend, false);
    switch (screen::WaitKey(rec.ui).code) {
      case keys::kF1:
        ShowHelp(rec, HelpPage::kGeneral);
        break;
      case keys::kF2:
        UnitMenu(rec);
        break;
      case keys::kCtrlRight:
        if (AreaCycle(rec)) return true;
        break;
      case keys::kEsc:
        screen::HideCursor(rec.ui);
        return false;
      default:
        break;
    }
  }
}

}  // namespace rwc::evlog
