// The weekly statistics screen: its template, positions and colours, the day pointer, showing
// days, the Actual and Variance rows, the goal area, repaints after help and menu, and Clear.
#include "weekstat/weekly_screen.h"

#include "screen/conventions.h"
#include "screen/number_format.h"
#include "weekstat/weekly_help.h"

namespace rwc::weekstat {
namespace {

using platform::Attr;
using platform::Key;
using screen::Print;
using screen::TemplateLine;

// Colour classes: "a" the top bar and key bar, "b" headings, "c" the tables.
constexpr std::array<TemplateLine, 24> kWeeklyTemplate = {{
    {'a', " F1-Help                W E E K L Y   S T A T I S T I C S           F2-Options  "},
    {'b', "                                                                                "},
    {'b', "                                       :                                        "},
    {'c', "            ┌───────────────────────────────┬┬┬───────────────────────────────┐ "},
    {'c', "            │         Current  Week         │││Previous Week Ended:           │ "},
    {'c', "            ├───────┬──────────────┬────────┤│├───────┬──────────────┬────────┤ "},
    {'c', "            │       │     Time     │xxxxxxx │││       │     Time     │xxxxxxx │ "},
    {'c', "   All      │ XXXXX │  Hrs Min Sec │xxx xxxx│││ XXXXX │  Hrs Min Sec │xxx xxxx│ "},
    {'c', "  ┌─────────┼───────┼──────────────┼────────┤│├───────┼──────────────┼────────┤ "},
    {'c', "  │Monday   │       │              │        │M│       │              │        │ "},
    {'c', "  │Tuesday  │       │              │        │T│       │              │        │ "},
    {'c', "  │Wednesday│       │              │        │W│       │              │        │ "},
    {'c', "  │Thursday │       │              │        │T│       │              │        │ "},
    {'c', "  │Friday   │       │              │        │F│       │              │        │ "},
    {'c', "  │Saturday │       │              │        │S│       │              │        │ "},
    {'c', "  │Sunday   │       │              │        │S│       │              │        │ "},
    {'c', "  │  Actual │       │              │        │││       │              │        │ "},
    {'c', "  │  Goal   │       │              │        │││       │              │        │ "},
    {'c', "  ├─────────┼───────┼──────────────┼────────┤│├───────┼──────────────┼────────┤ "},
    {'c', "  │ Variance│       │              │        │││       │              │        │ "},
    {'c', "  └─────────┴───────┴──────────────┴────────┴┼┴───────┴──────────────┴────────┘ "},
    {'c', "                                             │                                  "},
    {'c', "                                             │                                  "},
    {'c', "                                             │                                  "},
}};
// After help only the left part is repainted: rows 1-3 whole, rows 4-16 up to this column.
constexpr int kLeftRepaintRows = 16;
// Column 46 is the strip of day letters between the two tables. The previous week's table, from
// column 47 on, is left alone.
constexpr int kLeftRepaintWidth = 46;

constexpr std::string_view kKeyBar =
    "    Esc-Prev Menu                 Up     Down                                   ";
constexpr int kSelectColumn = 67;
constexpr std::string_view kSelectAction = " Select ";

constexpr int kTitleRow = 3, kTitleColumn = 34, kNameColumn = 42;
// The date has exactly the ten columns 69-78 between the heading "Previous Week Ended:" and the
// table's right border, enough for mm-dd-yyyy.
constexpr int kDateRow = 5, kDateColumn = 69;
constexpr int kCaptionRow = 7, kUnitRow = 8;
// Pairs like this one hold the current week's column first and the previous week's second; the
// loops over side use 0 and 1 to pick them.
constexpr std::array<int, 2> kRateColumns = {37, 71};
constexpr std::array<int, 2> kUnitColumns = {15, 49};

constexpr int kPointerColumn = 2, kLabelColumn = 4;
constexpr std::string_view kPointer = "►";
constexpr std::array<std::string_view, 8> kDayLabels = {
    "All", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
};

// The figure cells of a table row, current week first; the previous week's lie 34 columns on.
struct Cell {
  int column;
  // The length of the pattern is also the width of the cell, which ClearDisplay uses to blank it.
  std::string_view pattern;
};
// Distance, for example, stands at column 15 for the current week and at 15 + 34 = 49 for the
// previous one.
constexpr int kPrevWeekOffset = 34;
constexpr Cell kDistanceCell{15, "###.#"};
constexpr Cell kHoursCell{23, "###"};
constexpr Cell kMinutesCell{28, "##"};
constexpr Cell kSecondsCell{32, "##"};
constexpr Cell kRateCell{38, "###.#"};
// ShowDay fills its array of figures in this same order and pairs the two by index, so a change
// here needs the same change there.
constexpr std::array<Cell, 5> kFigureCells = {kDistanceCell, kHoursCell, kMinutesCell, kSecondsCell,
                                              kRateCell};
constexpr int kActualRow = 17, kGoalRow = 18, kVarianceRow = 20;
constexpr std::string_view kVariancePattern = "+###.#";
// One column left of the distance and rate cells at 15 and 38, because the pattern begins with a
// sign. The digits then line up with those of the rows above.
constexpr int kDistanceVarianceColumn = 14, kRateVarianceColumn = 37;

constexpr int kBarCaptionRow = 22;
constexpr std::array<int, 2> kBarCaptionColumns = {22, 56};
constexpr int kTrackRow = 23;
constexpr std::array<int, 2> kGoalWordColumns = {16, 50};
constexpr std::string_view kGoalWord = "Goal:";
constexpr std::array<int, 2> kTrackColumns = {22, 56};
constexpr int kTrackWidth = 20;
constexpr std::array<int, 2> kMarkColumns = {43, 77};
// The eight characters sit in the middle of the 20 column track: 22 + (20 - 8) / 2 = 28.
constexpr std::array<int, 2> kNoGoalColumns = {28, 62};
constexpr std::string_view kNoGoal = "No  Goal";
constexpr int kPercentRow = 24;
// These two lie 35 columns apart, not 34, so kPrevWeekOffset cannot be used to get from one to the
// other.
constexpr std::array<int, 2> kPercentColumns = {28, 63};
constexpr std::string_view kPercentPattern = "####";
constexpr std::string_view kPercentSign = " %";

// Widths are counted in columns, not bytes, since the box characters take several bytes each. A
// line that is too short would leave remains of an earlier screen at the right edge.
static_assert(screen::EveryLineFills(kWeeklyTemplate, 80) && screen::TextColumns(kKeyBar) == 80,
              "every template line fills the 80 columns");

// The first count characters of a UTF-8 text.
std::string_view Leading(std::string_view utf8, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // In UTF-8 each byte after the first of a character has the bits 10 at the top. Only first
    // bytes are counted, so "│" with its three bytes counts as one.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      // The cut is made where the next character begins, never inside one.
      if (seen == count) return utf8.substr(0, i);
      ++seen;
    }
  }
  return utf8;
}

// Turns the template's class letters into screen colours; DrawTemplate receives it as a callback.
// Any letter other than a or b gets the label colours, which is how c is handled.
Attr ClassColors(const screen::Ui& ui, char code) {
  switch (code) {
    case 'a':
      return ui.RoleOrMono(screen::kBarColors);
    case 'b':
      return ui.Role(screen::kHeadingColors);
    default:
      return ui.Role(screen::kLabelColors);
  }
}

std::string_view DayLabel(int pointer_row) {
  // Day rows run from 10 to 16, so row 10 gives index 1, Monday, and row 16 gives index 7, Sunday.
  return pointer_row == kAllRow ? kDayLabels[0] : kDayLabels[static_cast<size_t>(pointer_row - 9)];
}

}  // namespace

// The screen and the printed report both take their words from here, so the two agree on units and
// on speed or pace.
UnitTexts UnitTextsFor(const frame::ParticipantRecord& record) {
  const bool kilometres = frame::InKilometres(record.UnitsCode);
  UnitTexts texts;
  texts.unit_word = kilometres ? "Kmtrs" : "Miles";
  texts.left_bar_caption = kilometres ? "Current Week Kmtrs" : "Current Week Miles";
  texts.right_bar_caption = kilometres ? "Previous Week Kmtrs" : "Previous Week Miles";
  // The captions follow the rule the averages are computed by: speed for cyclers, else pace.
  if (frame::IsCycler(record.ActivityCode)) {
    // The blanks on both sides bring the text to seven columns, the width of "Minutes", so that
    // the template's xxxxxxx is covered completely.
    texts.rate_caption = kilometres ? " Kmtrs " : " Miles ";
    texts.rate_unit = "per Hour";
  } else {
    texts.rate_caption = "Minutes";
    texts.rate_unit = kilometres ? "per Kmtr" : "per Mile";
  }
  return texts;
}

std::string PrevWeekDateText(const frame::ParticipantRecord& record) {
  std::string year = screen::IntegerText(record.PrevWeekEndYear);
  // A year of one digit is brought to four, so 0 shows as "0000". Longer years are printed as they
  // are.
  if (year.size() == 1) year = "000" + year;
  return screen::TwoDigits(record.PrevWeekEndMonth) + "-" +
         screen::TwoDigits(record.PrevWeekEndDay) + "-" + year;
}

WeeklyScreen::WeeklyScreen(frame::FrameState& frame) : frame_(frame), ui_(screen::Ui::From(frame)) {
  help_.text = WeeklyHelpText();
  // The callback holds a pointer to this screen, so the object must stay at its address for as
  // long as help_ may call it.
  help_.repaint_after_help = [this] { RepaintAfterHelp(); };
}

void WeeklyScreen::Run() {
  // The state is cleared before drawing, and the goal area is painted last because the template
  // covers the goal row and the bar rows with blanks.
  ResetWeeklyDisplay();
  DrawWeeklyScreen();
  PaintGoalArea();
  screen::MenuHost menu_host;
  menu_host.execute_option = [this](int item) {
    // Item 1 prints; any other item clears the figures. After clearing, only the top rows need
    // repainting, as ClearDisplay handles the cells itself.
    if (item == 1) {
      PrintWeeklyReport();
    } else {
      ClearDisplay();
      RepaintTopRows();
    }
  };
  menu_host.restore_after_menu = [this] { RepaintTopRows(); };
  for (;;) {
    const Key key = screen::WaitKey(ui_);
    switch (key.code) {
      case platform::keys::kF1:
        // Has to be set before the help opens: the repaint that follows calls ShowDay, which reads
        // the flag to know that it must not add the days again.
        help_.RedrawAfterHelp = true;
        screen::ShowHelpText(ui_, help_);
        break;
      case platform::keys::kF2:
        screen::OptionsMenu(ui_, menu_, menu_host, help_);
        break;
      case platform::keys::kUp:
        MovePointer(false);
        break;
      case platform::keys::kDown:
        MovePointer(true);
        break;
      case platform::keys::kEnter:
        if (state_.PointerRow == kAllRow) {
          ShowAllDays();
        } else {
          // The pointer row less 9 is the day number, 1 for Monday to 7 for Sunday.
          ShowDay(state_.PointerRow - 9);
        }
        break;
      case platform::keys::kEsc:
        return;
      default:
        break;
    }
  }
}

// Changes the state only and paints nothing. The callers draw or blank the screen themselves, and
// both must happen, since DayPending has to match what the tables show.
void WeeklyScreen::ResetWeeklyDisplay() {
  state_.sums = ActualSums{};
  state_.BarPending = false;
  // Days shown one at a time each refresh the bars. ShowAllDays turns this off and need not turn
  // it back on, because no day is pending after it until the next reset.
  state_.BarEachDay = true;
  state_.DayPending.fill(true);
}

void WeeklyScreen::DrawKeyBar() {
  // The bar is drawn first, since it fills the whole row and would otherwise cover the Select
  // entry added at column 67.
  screen::KeyBar(ui_, kKeyBar, true);
  Print(ui_, 25, kSelectColumn, std::string(screen::kEnterSymbol) + std::string(kSelectAction),
        ClassColors(ui_, 'a'));
}

void WeeklyScreen::PrintTitleAndName() {
  Print(ui_, kTitleRow, kTitleColumn, frame::ActivityTitle(frame_.record.ActivityCode),
        ClassColors(ui_, 'b'));
  screen::PrintBytes(ui_, kTitleRow, kNameColumn, frame_.display_name, ClassColors(ui_, 'b'));
}

void WeeklyScreen::DrawWeeklyScreen() {
  const auto& record = frame_.record;
  const UnitTexts texts = UnitTextsFor(record);
  DrawKeyBar();
  // The template goes down before the texts, which then replace its placeholders. It also blanks
  // any figures left in the tables.
  screen::DrawTemplate(ui_, kWeeklyTemplate, 1, 1, ClassColors);
  PrintTitleAndName();
  Print(ui_, kDateRow, kDateColumn, PrevWeekDateText(record), ClassColors(ui_, 'c'));
  const Attr labels = ui_.Role(screen::kLabelColors);
  for (size_t side = 0; side < 2; ++side) {
    Print(ui_, kCaptionRow, kRateColumns[side], texts.rate_caption, labels);
    Print(ui_, kUnitRow, kUnitColumns[side], texts.unit_word, labels);
    Print(ui_, kUnitRow, kRateColumns[side], texts.rate_unit, labels);
  }
  // The row must be set first, as DrawPointer paints wherever PointerRow points.
  state_.PointerRow = kAllRow;
  DrawPointer(true);
}

// Paints the goals and puts the bars in their starting state: empty tracks and 0 percent. It does
// not look at the sums, so it belongs after a reset.
void WeeklyScreen::PaintGoalArea() {
  const auto& record = frame_.record;
  const UnitTexts texts = UnitTextsFor(record);
  const Attr heading = ui_.Role(screen::kHeadingColors);
  const auto goal_cell = [&](const Cell& cell, int offset, float value) {
    Print(ui_, kGoalRow, cell.column + offset, screen::FormatNumber(cell.pattern, value), heading);
  };
  goal_cell(kDistanceCell, 0, record.WeekGoalDistance);
  goal_cell(kRateCell, 0, record.WeekGoalRate);
  goal_cell(kDistanceCell, kPrevWeekOffset, record.PrevWeekGoalDistance);
  goal_cell(kRateCell, kPrevWeekOffset, record.PrevWeekGoalRate);
  Print(ui_, kBarCaptionRow, kBarCaptionColumns[0], texts.left_bar_caption, heading);
  Print(ui_, kBarCaptionRow, kBarCaptionColumns[1], texts.right_bar_caption, heading);
  const std::array<float, 2> goals = {record.WeekGoalDistance, record.PrevWeekGoalDistance};
  for (size_t side = 0; side < 2; ++side) {
    Print(ui_, kTrackRow, kGoalWordColumns[side], kGoalWord, heading);
    screen::Blanks(ui_, kTrackRow, kTrackColumns[side], kTrackWidth,
                   ui_.RoleOrMono(screen::kTrackColors));
    // A distance goal of 0 means that none is set, and the words take the place of the bar. Each
    // week is judged by its own goal.
    if (goals[side] == 0.0f) {
      Print(ui_, kTrackRow, kNoGoalColumns[side], kNoGoal, ui_.RoleOrMono(screen::kTrackColors));
    }
  }
  for (size_t side = 0; side < 2; ++side) {
    Print(ui_, kPercentRow, kPercentColumns[side],
          screen::FormatNumber(kPercentPattern, int16_t{0}) + std::string(kPercentSign), heading);
  }
}

// Takes a day number from 1 to 7 and has two ways of working. Normally it shows a pending day in
// both weeks and adds it to the sums; during the repaint after help it only draws the current
// week's figures again.
void WeeklyScreen::ShowDay(int d) {
  const auto index = static_cast<size_t>(d - 1);
  const int row = 9 + d;
  const bool cycler = frame::IsCycler(frame_.record.ActivityCode);
  const Attr values = ui_.Role(screen::kValueColors);
  const auto print_week = [&](const frame::DaySlot& slot, int offset) {
    const float rate = WeeklyRate(slot.Distance, DayMinutes(slot), cycler, RateContext::kScreenDay);
    // The order has to match kFigureCells. The rate is worked out from the day's distance and time
    // each time, not read from the slot.
    const std::array<float, 5> figures = {slot.Distance, slot.Hours, slot.Minutes, slot.Seconds,
                                          rate};
    for (size_t i = 0; i < kFigureCells.size(); ++i) {
      Print(ui_, row, kFigureCells[i].column + offset,
            screen::FormatNumber(kFigureCells[i].pattern, figures[i]), values);
    }
  };
  if (help_.RedrawAfterHelp) {
    // Repainting after help: only what the box covered, and only days already shown.
    if (state_.DayPending[index]) return;
    // The previous week's figures are outside the repainted part, and the sums already include
    // this day, so neither is touched.
    print_week(frame_.record.Week[index], 0);
    return;
  }
  // A day counts once only. Pressing Enter again on a shown Monday ends here; otherwise its
  // distance would be added to the Actual row a second time.
  if (!state_.DayPending[index]) return;
  print_week(frame_.record.Week[index], 0);
  print_week(frame_.record.PrevWeek[index], kPrevWeekOffset);
  state_.DayPending[index] = false;
  AddShownDay(frame_.record, d, state_.sums);
  // Both rows are computed from the sums, so they must follow AddShownDay. The Actual row
  // therefore covers just the days shown so far.
  PaintActualRow();
  PaintVarianceRow();
  if (state_.BarEachDay) RefreshBars();
}

void WeeklyScreen::ShowAllDays() {
  // Switched off before the loop, so that the bars move once to the final total instead of after
  // each of up to seven days.
  state_.BarEachDay = false;
  for (const bool pending : state_.DayPending) {
    // Remembers whether there is anything new to show. When all days are already on the screen,
    // the flag stays false and the bars are left as they are.
    if (pending) state_.BarPending = true;
  }
  for (int d = 1; d <= 7; ++d) ShowDay(d);
  if (state_.BarPending) {
    state_.BarPending = false;
    RefreshBars();
  }
}

void WeeklyScreen::PaintActualRow() {
  const bool cycler = frame::IsCycler(frame_.record.ActivityCode);
  const Attr heading = ui_.Role(screen::kHeadingColors);
  const auto paint = [&](float distance, float minutes, TimeSplit& split, int offset) {
    // The split is written into a member, not a local, because a part that does not fit in 16 bits
    // keeps its previous value and so needs one to keep.
    SplitMinutes(minutes, split);
    // The average is taken over the summed distance and time, not over the daily rates. For a
    // pace, 2 miles in 20 minutes and 1 mile in 16 give 36 / 3 = 12, not the 13 between 10 and 16.
    const float rate = WeeklyRate(distance, minutes, cycler, RateContext::kScreenActual);
    const auto at = [&](const Cell& cell) { return cell.column + offset; };
    Print(ui_, kActualRow, at(kDistanceCell), screen::FormatNumber(kDistanceCell.pattern, distance),
          heading);
    Print(ui_, kActualRow, at(kHoursCell), screen::FormatNumber(kHoursCell.pattern, split.hours),
          heading);
    Print(ui_, kActualRow, at(kMinutesCell),
          screen::FormatNumber(kMinutesCell.pattern, split.minutes), heading);
    Print(ui_, kActualRow, at(kSecondsCell),
          screen::FormatNumber(kSecondsCell.pattern, split.seconds), heading);
    Print(ui_, kActualRow, at(kRateCell), screen::FormatNumber(kRateCell.pattern, rate), heading);
  };
  paint(state_.sums.ActualDistance, state_.sums.ActualMinutes, actual_split_, 0);
  paint(state_.sums.PrevActualDistance, state_.sums.PrevActualMinutes, prev_actual_split_,
        kPrevWeekOffset);
}

void WeeklyScreen::PaintVarianceRow() {
  const auto& record = frame_.record;
  const auto& sums = state_.sums;
  const bool cycler = frame::IsCycler(record.ActivityCode);
  const auto paint = [&](int column, float value) {
    // Only values below 0 get the emphasis colours; an exact 0 is coloured like a gain.
    const Attr attr =
        value < 0.0f ? ui_.Role(screen::kEmphasisColors) : ui_.Role(screen::kStandOutColors);
    Print(ui_, kVarianceRow, column, screen::FormatNumber(kVariancePattern, value), attr);
  };
  // A cell without a goal keeps what it shows.
  if (record.WeekGoalDistance != 0.0f) {
    paint(kDistanceVarianceColumn, DistanceVariance(sums.ActualDistance, record.WeekGoalDistance));
  }
  // The four goals are tested separately, so a week with a distance goal but no rate goal still
  // gets its distance variance.
  if (record.WeekGoalRate != 0.0f) {
    paint(kRateVarianceColumn,
          RateVariance(sums.ActualDistance, sums.ActualMinutes, record.WeekGoalRate, cycler));
  }
  if (record.PrevWeekGoalDistance != 0.0f) {
    paint(kDistanceVarianceColumn + kPrevWeekOffset,
          DistanceVariance(sums.PrevActualDistance, record.PrevWeekGoalDistance));
  }
  if (record.PrevWeekGoalRate != 0.0f) {
    paint(kRateVarianceColumn + kPrevWeekOffset,
          RateVariance(sums.PrevActualDistance, sums.PrevActualMinutes, record.PrevWeekGoalRate,
                       cycler));
  }
}

// Passes on the sums as they stand now, so it must run after the days have been added. Both weeks
// are refreshed together.
void WeeklyScreen::RefreshBars() {
  const auto& record = frame_.record;
  const auto& sums = state_.sums;
  screen::RefreshTrackingBars(
      ui_,
      screen::TrackingBarInputs{sums.ActualDistance, record.WeekGoalDistance,
                                sums.PrevActualDistance, record.PrevWeekGoalDistance},
      bar_percents_);
}

// Paints the marker and the label on the current PointerRow, or takes the highlight away when
// pointed is false. It does not move anything.
void WeeklyScreen::DrawPointer(bool pointed) {
  const Attr attr = pointed ? ui_.Role(screen::kValueColors) : ui_.Role(screen::kLabelColors);
  Print(ui_, state_.PointerRow, kPointerColumn, pointed ? kPointer : " ", attr);
  Print(ui_, state_.PointerRow, kLabelColumn, DayLabel(state_.PointerRow), attr);
}

void WeeklyScreen::MovePointer(bool down) {
  // The old row has to be cleared while PointerRow still names it.
  DrawPointer(false);
  if (down) {
    // Moving down from Sunday wraps to All. The step from All to Monday is a case of its own
    // because the table's rule lies between them, so adding 1 would land on it.
    state_.PointerRow = state_.PointerRow == kSundayRow ? kAllRow
                        : state_.PointerRow == kAllRow
                            ? kMondayRow
                            : static_cast<int16_t>(state_.PointerRow + 1);
  } else {
    // The mirror image: up from All goes to Sunday, and up from Monday jumps over the rule to All.
    state_.PointerRow = state_.PointerRow == kAllRow ? kSundayRow
                        : state_.PointerRow == kMondayRow
                            ? kAllRow
                            : static_cast<int16_t>(state_.PointerRow - 1);
  }
  DrawPointer(true);
}

void WeeklyScreen::RepaintAfterHelp() {
  const UnitTexts texts = UnitTextsFor(frame_.record);
  DrawKeyBar();
  for (int row = 1; row <= kLeftRepaintRows; ++row) {
    const auto& line = kWeeklyTemplate[static_cast<size_t>(row - 1)];
    // Cut by characters, not bytes, since these rows are full of box characters.
    const std::string_view text = row <= 3 ? line.text : Leading(line.text, kLeftRepaintWidth);
    Print(ui_, row, 1, text, ClassColors(ui_, line.code));
  }
  // The template rows just drawn have put blanks over the title and name, so these are printed
  // again; the left captions below need the same.
  PrintTitleAndName();
  const Attr labels = ui_.Role(screen::kLabelColors);
  Print(ui_, kCaptionRow, kRateColumns[0], texts.rate_caption, labels);
  Print(ui_, kUnitRow, kUnitColumns[0], texts.unit_word, labels);
  Print(ui_, kUnitRow, kRateColumns[0], texts.rate_unit, labels);
  // With RedrawAfterHelp still set, this redraws the figures of the days already shown and skips
  // the pending ones.
  for (int d = 1; d <= 7; ++d) ShowDay(d);
  // The labels were just repainted in plain colours, so the marker has to be drawn again on its
  // row.
  DrawPointer(true);
  // Must come after the ShowDay calls. If it stayed set, Enter on a pending day would return
  // without showing it.
  help_.RedrawAfterHelp = false;
}

void WeeklyScreen::RepaintTopRows() {
  DrawKeyBar();
  // Six rows end above the caption and unit rows, so those texts survive. Title, name and date lie
  // within the six and are printed again below.
  screen::DrawTemplate(ui_, std::span(kWeeklyTemplate).first(6), 1, 1, ClassColors);
  PrintTitleAndName();
  Print(ui_, kDateRow, kDateColumn, PrevWeekDateText(frame_.record), ClassColors(ui_, 'c'));
}

// Empties the figures on the screen and the running sums; the record itself is not changed. The
// pointer stays where it is, and every day can be shown again.
void WeeklyScreen::ClearDisplay() {
  ResetWeeklyDisplay();
  const Attr values = ui_.Role(screen::kValueColors);
  // Runs from Monday through the Actual row and stops before the goal row, whose values stay
  // valid.
  for (int row = kMondayRow; row <= kActualRow; ++row) {
    for (const int offset : {0, kPrevWeekOffset}) {
      for (const auto& cell : kFigureCells) {
        screen::Blanks(ui_, row, cell.column + offset, static_cast<int>(cell.pattern.size()),
                       values);
      }
    }
  }
  for (const int column :
       {kDistanceVarianceColumn, kRateVarianceColumn, kDistanceVarianceColumn + kPrevWeekOffset,
        kRateVarianceColumn + kPrevWeekOffset}) {
    // All four variance cells are blanked, because PaintVarianceRow skips a cell without a goal
    // and would not clean it up.
    screen::Blanks(ui_, kVarianceRow, column, static_cast<int>(kVariancePattern.size()), values);
  }
  const std::array<float, 2> goals = {frame_.record.WeekGoalDistance,
                                      frame_.record.PrevWeekGoalDistance};
  for (size_t side = 0; side < 2; ++side) {
    screen::Blanks(ui_, kTrackRow, kTrackColumns[side], kTrackWidth,
                   ui_.RoleOrMono(screen::kTrackColors));
    // The cell beside the track holds the mark of a bar beyond 100 percent.
    screen::Blanks(ui_, kTrackRow, kMarkColumns[side], 1, ui_.Role(screen::kLabelColors));
    // Blanking the track also removed these words, so they are put back for a week without a
    // distance goal.
    if (goals[side] == 0.0f) {
      Print(ui_, kTrackRow, kNoGoalColumns[side], kNoGoal, ui_.RoleOrMono(screen::kTrackColors));
    }
  }
  for (size_t side = 0; side < 2; ++side) {
    // The percent returns to 0, as PaintGoalArea shows it at the start.
    Print(ui_, kPercentRow, kPercentColumns[side],
          screen::FormatNumber(kPercentPattern, int16_t{0}) + std::string(kPercentSign),
          ui_.Role(screen::kHeadingColors));
  }
}

}  // namespace rwc::weekstat
