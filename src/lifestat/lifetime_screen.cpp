// The lifetime statistics screen: its template, the value positions, the chart and the key loop.
#include "lifestat/lifetime_screen.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "lifestat/lifetime_help.h"
#include "platform/key.h"
#include "screen/conventions.h"
#include "screen/number_format.h"
#include "screen/pacing.h"

namespace rwc::lifestat {

namespace {

using screen::Attr;
using screen::TemplateLine;
namespace keys = platform::keys;

// Rows 1 to 24. "XXXXX" is where the unit label goes.
constexpr std::array<TemplateLine, 24> kLifetimeTemplate = {{
    {'a', " F1-Help            L I F E T I M E    S T A T I S T I C S          F2-Options  "},
    {'b', "                                    :                                           "},
    {'b', "                                                                                "},
    {'c', "               Lifetime                      Last 2 Years       XXXXX           "},
    {'c', "      ┌────────────┬───────────┐           ┌───────────────┬───────────┐        "},
    {'c', "      │   Started  │   XXXXX   │           │ Current       │           │        "},
    {'c', "      ├────────────┼───────────┤           ├───────────────┼───────────┤        "},
    {'c', "      │            │           │           │ Previous      │           │        "},
    {'c', "      └────────────┴───────────┘           └───────────────┴───────────┘        "},
    {'c', "                                                                                "},
    {'c', "           Highest 3 Years                        Longest 3 Events              "},
    {'c', "         ┌──────┬───────────┐            ┌────────────┬────────┬────┬────┐      "},
    {'c', "         │ Year │    XXXXX  │            │   Date     │ XXXXX  │ Hrs│ Min│      "},
    {'c', "         ├──────┼───────────┤            ├────────────┼────────┼────┼────┤      "},
    {'c', "         │      │           │            │            │        │    │    │      "},
    {'c', "         ├──────┼───────────┤            ├────────────┼────────┼────┼────┤      "},
    {'c', "         │      │           │            │            │        │    │    │      "},
    {'c', "         ├──────┼───────────┤            ├────────────┼────────┼────┼────┤      "},
    {'c', "         │      │           │            │            │        │    │    │      "},
    {'c', "         └──────┴───────────┘            └────────────┴────────┴────┴────┘      "},
    {'c', "                                                                                "},
    {'d', "                                        Current Year XXXXX                      "},
    {'d', "        Previous Year XXXXX:                                                    "},
    {'d', "                                                                                "},
}};

// Box-drawing characters take several bytes in UTF-8 but one column on screen, so the check counts
// columns. PaintTemplateRow relies on full rows: printing one from column 1 wipes whatever stood
// there, and a short row would leave old cells at its right end.
static_assert(screen::EveryLineFills(kLifetimeTemplate, 80),
              "a template row is not 80 columns wide");

constexpr std::string_view kKeyBar =
    "    Esc-Prev Menu                                                               ";
static_assert(screen::TextColumns(kKeyBar) == 80);
// The Enter symbol goes here and the word three columns further on: with 67, " Percent " takes
// columns 70 to 78.
constexpr int kKeyBarEnterColumn = 67;
constexpr std::string_view kKeyBarEnter = " Percent ";

// Where the labels go into the template rows.
struct Insert {
  // Both count from 1: row 4 is element 3 of the template, and column 1 is the first character of
  // its text.
  int row, column;
};
constexpr Insert kActivityTitleAt{2, 31};
constexpr Insert kDisplayNameAt{2, 39};
// Each pair is the first X of a placeholder. The label is printed over it, so it has to cover five
// columns or some of the X's stay visible.
constexpr std::array<Insert, 6> kUnitLabelAt = {
    {{4, 65}, {6, 24}, {13, 22}, {13, 57}, {22, 54}, {23, 23}}};
constexpr Insert kCurYearAt{6, 55};
constexpr Insert kPrevYearAt{8, 55};

// Where the values go.
constexpr Insert kStartDateAt{8, 9};
constexpr Insert kLifetimeDistanceAt{8, 22};
constexpr Insert kCurYearDistanceAt{6, 62};
constexpr Insert kPrevYearDistanceAt{8, 62};
// Both lower tables use these rows, slot 0 at 15. Rows 16 and 18 between them hold the separator
// lines.
constexpr std::array<int, 3> kSlotRows = {15, 17, 19};
constexpr int kTopYearColumn = 12;
constexpr int kTopYearDistanceColumn = 19;
constexpr int kEventDateColumn = 44;
constexpr int kEventDistanceColumn = 57;
constexpr int kEventHoursColumn = 66;
constexpr int kEventMinutesColumn = 71;
// The patterns have to fit between the box walls: nine columns from 22 end at 30, inside the
// lifetime box.
constexpr std::string_view kYearDistancePattern = "#######.#";
constexpr std::string_view kYearPattern = "####";
constexpr std::string_view kEventDistancePattern = "####.#";
constexpr std::string_view kEventTimePattern = "##";

// The Percent Tracking Bar.
constexpr int kBarRow = 23;
constexpr int kBarColumn = 30;
// The bar covers columns 30 to 69. A segment is two columns wide, so twenty fill it, the last
// starting at 30 + 2 * 19 = 68. The marker at 71 stands outside it, after one free column.
constexpr int kBarWidth = 40;
constexpr int kCaptionColumn = 39;
constexpr int kMarkerColumn = 71;
constexpr int kPercentRow = 24;
constexpr int kPercentColumn = 46;
constexpr std::string_view kPercentPattern = "###";
constexpr std::string_view kPercentSign = " %";
constexpr std::string_view kSegment = "██";
constexpr std::string_view kMonoSegment = "░░";
constexpr std::string_view kMarker = "█";
constexpr int kLastBlockPauses = 18;
constexpr int kTopRows = 6;
// Rows 22 to 24 hold the bar with its labels and the percentage. A repaint that keeps the chart
// stops before this row.
constexpr int kFirstBarRow = 22;

Attr ClassColor(const screen::Ui& ui, char code) {
  switch (code) {
    case 'a':
      return ui.RoleOrMono(screen::kBarColors);
    case 'c':
      return ui.Role(screen::kLabelColors);
    default:  // 'b' and 'd'
      return ui.Role(screen::kHeadingColors);
  }
}
Attr ValueColor(const screen::Ui& ui) {
  return ui.Role(screen::kValueColors);
}
// The empty bar is blanked in this colour. ChartColor below draws the segments and the caption
// that stand on it.
Attr TrackColor(const screen::Ui& ui) {
  return ui.RoleOrMono(screen::kChartTrackColors);
}
Attr ChartColor(const screen::Ui& ui) {
  return ui.RoleOrMono(screen::kTrackColors);
}
Attr MarkerColor(const screen::Ui& ui) {
  return ui.Role(screen::kStandOutColors);
}
Attr PercentColor(const screen::Ui& ui) {
  return ui.Role(screen::kHeadingColors);
}

}  // namespace

// The callbacks set here capture this, so the object has to stay at one address for as long as the
// hosts may call them. frame_ and record_ are references, so the frame has to outlive the screen.
LifetimeScreen::LifetimeScreen(frame::FrameState& frame)
    : frame_(frame), ui_(screen::Ui::From(frame)), record_(frame.record) {
  help_.text = LifetimeHelpText();
  help_.repaint_after_help = [this] {
    PaintLifetimeTemplate();
    PaintLifetimeValues();
  };
  // Item 1 prints and any other item clears the bar. Printing gets the full repaint as its
  // callback; clearing touches only the bar, so the top rows are enough afterwards.
  menu_host_.execute_option = [this](int item) {
    if (item == 1) {
      PrintLifetimeReport(ui_, frame_, report_, [this] { PaintWholeScreen(); });
    } else {
      ClearPercentBar();
      RepaintLifetimeTop();
    }
  };
  // The lower rows and ChartShown are left alone here, so a chart already drawn stays on screen.
  menu_host_.restore_after_menu = [this] { RepaintLifetimeTop(); };
}

// The plain bar goes first because it fills the whole row; printed later, it would wipe the Enter
// symbol and its word.
void LifetimeScreen::PaintKeyBar() {
  screen::KeyBar(ui_, kKeyBar, true);
  const Attr attr = ClassColor(ui_, 'a');
  screen::Print(ui_, 25, kKeyBarEnterColumn, screen::kEnterSymbol, attr);
  screen::Print(ui_, 25, kKeyBarEnterColumn + 3, kKeyBarEnter, attr);
}

// Takes a row from 1 to 24, prints its 80 columns and then lays the labels over the placeholders.
// Values standing in the row are wiped as well, so the caller has to print them again.
void LifetimeScreen::PaintTemplateRow(int row) {
  const TemplateLine& line = kLifetimeTemplate[static_cast<size_t>(row - 1)];
  const Attr attr = ClassColor(ui_, line.code);
  screen::Print(ui_, row, 1, line.text, attr);
  if (row == kActivityTitleAt.row) {
    screen::Print(ui_, row, kActivityTitleAt.column, frame::ActivityTitle(record_.ActivityCode),
                  attr);
    screen::PrintBytes(ui_, row, kDisplayNameAt.column, frame_.display_name, attr);
  }
  // The search doesn't stop at the first match, because row 13 has two labels, at columns 22 and
  // 57.
  for (const Insert& at : kUnitLabelAt) {
    if (at.row == row) screen::Print(ui_, row, at.column, UnitLabel(record_), attr);
  }
  if (row == kCurYearAt.row) {
    screen::Print(ui_, row, kCurYearAt.column, screen::IntegerText(record_.CurYear), attr);
  }
  if (row == kPrevYearAt.row) {
    screen::Print(ui_, row, kPrevYearAt.column, screen::IntegerText(record_.PrevYear), attr);
  }
}

// ChartShown is cleared even when the bar is kept, so Enter after help draws the chart again over
// the one still showing.
void LifetimeScreen::PaintLifetimeTemplate() {
  ChartShown = false;
  PaintKeyBar();
  for (int row = 1; row <= static_cast<int>(kLifetimeTemplate.size()); ++row) {
    // The flag is only read here. PaintLifetimeValues needs it too and is the one that resets it.
    if (row == kFirstBarRow && KeepBarOnRedraw()) break;
    PaintTemplateRow(row);
  }
}

// Expects a freshly painted template: a missing date or a zero year is skipped, not blanked, so an
// old value would stay in its cell.
void LifetimeScreen::PaintLifetimeValues() {
  const Attr attr = ValueColor(ui_);
  auto put = [&](Insert at, const std::string& text) {
    screen::Print(ui_, at.row, at.column, text, attr);
  };
  if (auto date = ScreenDate(record_.StartMonth, record_.StartDay, record_.StartYear)) {
    put(kStartDateAt, *date);
  }
  put(kLifetimeDistanceAt, screen::FormatNumber(kYearDistancePattern, record_.LifetimeDistance));
  put(kCurYearDistanceAt, screen::FormatNumber(kYearDistancePattern, record_.CurYearDistance));
  put(kPrevYearDistanceAt, screen::FormatNumber(kYearDistancePattern, record_.PrevYearDistance));
  for (size_t slot = 0; slot < kSlotRows.size(); ++slot) {
    const frame::TopYear& top = record_.TopYears[slot];
    const int row = kSlotRows[slot];
    // An unused slot keeps an empty year cell, but its distance is still printed.
    if (top.Year != 0) put({row, kTopYearColumn}, screen::FormatNumber(kYearPattern, top.Year));
    put({row, kTopYearDistanceColumn}, screen::FormatNumber(kYearDistancePattern, top.Distance));
  }
  for (size_t slot = 0; slot < kSlotRows.size(); ++slot) {
    const frame::LongEvent& event = record_.LongEvents[slot];
    const int row = kSlotRows[slot];
    if (auto date = ScreenDate(event.Month, event.Day, event.Year)) {
      put({row, kEventDateColumn}, *date);
    }
    put({row, kEventDistanceColumn}, screen::FormatNumber(kEventDistancePattern, event.Distance));
    put({row, kEventHoursColumn}, screen::FormatNumber(kEventTimePattern, event.Hours));
    put({row, kEventMinutesColumn}, screen::FormatNumber(kEventTimePattern, event.Minutes));
  }
  // Ends the cycle that F1 starts: the template painter stopped after row 21, and the bar is left
  // alone here too. Resetting the flag makes the next ordinary repaint empty the bar again.
  if (KeepBarOnRedraw()) {
    KeepBarOnRedraw() = false;
    return;
  }
  ResetPercentBar();
}

// Expects a bar its caller has just blanked, since the caption is printed on top of it. The
// caption appears only when the previous year's distance is zero, so there is nothing to measure
// the current year against.
void LifetimeScreen::EmptyBarWithCaption() {
  if (record_.PrevYearDistance == 0) {
    screen::Print(ui_, kBarRow, kCaptionColumn, NoPreviousYearCaption(record_), ChartColor(ui_));
  }
  // The percent sign is written here and not by ChartCurrentYear, which replaces just the three
  // digits in front of it.
  screen::Print(ui_, kPercentRow, kPercentColumn,
                screen::FormatNumber(kPercentPattern, int16_t{0}) + std::string(kPercentSign),
                PercentColor(ui_));
}

// The marker column isn't touched: the repaint of row 23 before this call has already wiped it.
// ClearPercentBar has no such repaint and blanks the marker itself.
void LifetimeScreen::ResetPercentBar() {
  screen::Blanks(ui_, kBarRow, kBarColumn, kBarWidth, TrackColor(ui_));
  EmptyBarWithCaption();
}

// Runs once per bar: ChartShown blocks further Enter keys until the template is repainted or the
// bar cleared. When ComputeChart returns false, the screen and ChartShown stay as they are.
void LifetimeScreen::ChartCurrentYear() {
  if (ChartShown) return;
  if (!ComputeChart(record_.CurYearDistance, record_.PrevYearDistance, chart_)) return;
  ChartShown = true;
  screen::OpeningPause(ui_);
  const std::string_view segment = ui_.Mono() ? kMonoSegment : kSegment;
  // Three segments start at columns 30, 32 and 34 and fill the bar up to 35. The loop sets no
  // limit of its own, so it relies on ChartSegments being at most 20.
  for (int i = 0; i < chart_.ChartSegments; ++i) {
    screen::Print(ui_, kBarRow, kBarColumn + 2 * i, segment, ChartColor(ui_));
    screen::Pace(ui_, screen::PaceStep::kAfterBlock);
  }
  for (int i = 0; i < kLastBlockPauses; ++i) screen::Pace(ui_, screen::PaceStep::kAfterLastBlock);
  if (chart_.over_100) screen::Print(ui_, kBarRow, kMarkerColumn, kMarker, MarkerColor(ui_));
  // The figure comes after the bar and the pauses, so the old percentage stands until the bar has
  // finished growing.
  screen::Print(ui_, kPercentRow, kPercentColumn,
                screen::FormatNumber(kPercentPattern, chart_.ChartPercent), PercentColor(ui_));
  screen::Pace(ui_, screen::PaceStep::kAfterPercent);
}

void LifetimeScreen::ClearPercentBar() {
  // Lets the next Enter draw the chart again.
  ChartShown = false;
  screen::Blanks(ui_, kBarRow, kBarColumn, kBarWidth, TrackColor(ui_));
  // The marker's cell goes back to the colour of its template row.
  screen::Blanks(ui_, kBarRow, kMarkerColumn, 1, ClassColor(ui_, 'd'));
  EmptyBarWithCaption();
}

void LifetimeScreen::RepaintLifetimeTop() {
  PaintKeyBar();
  for (int row = 1; row <= kTopRows; ++row) PaintTemplateRow(row);
  const Attr attr = ValueColor(ui_);
  // Printing template row 6 has just wiped this distance, so it has to follow the loop.
  screen::Print(ui_, kCurYearDistanceAt.row, kCurYearDistanceAt.column,
                screen::FormatNumber(kYearDistancePattern, record_.CurYearDistance), attr);
  screen::Print(ui_, kPrevYearDistanceAt.row, kPrevYearDistanceAt.column,
                screen::FormatNumber(kYearDistancePattern, record_.PrevYearDistance), attr);
}

// The template must come first, since its rows would overwrite the values.
void LifetimeScreen::PaintWholeScreen() {
  PaintLifetimeTemplate();
  PaintLifetimeValues();
}

void LifetimeScreen::Run() {
  PaintWholeScreen();
  for (;;) {
    const platform::Key key = screen::WaitKey(ui_);
    switch (key.code) {
      case keys::kF1:
        // Set before the viewer runs, because the repaint after help reads it in both painters to
        // spare the bar.
        KeepBarOnRedraw() = true;
        screen::ShowHelpText(ui_, help_);
        break;
      case keys::kF2:
        screen::OptionsMenu(ui_, menu_, menu_host_, help_);
        break;
      case keys::kEnter:
        ChartCurrentYear();
        break;
      case keys::kEsc:
        return;
      default:
        break;
    }
  }
}

}  // namespace rwc::lifestat
