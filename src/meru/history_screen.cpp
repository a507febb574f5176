// The History screen of one participant: the events newest first beside a chart of the last 26
// weeks, and a second page of totals per month and per year; both print as they are shown.
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "frame/calendar.h"
#include "frame/record.h"
#include "meru/gear.h"
#include "meru/help_box.h"
#include "meru/history.h"
#include "meru/history_gear.h"
#include "meru/records.h"
#include "meru/screens.h"
#include "platform/cp437.h"
#include "platform/key.h"
#include "screen/number_format.h"
#include "screen/whole_numbers.h"

namespace rwc::meru {
namespace {

using frame::journal::Entry;
using frame::journal::Kind;
namespace keys = platform::keys;

// Runs one participant's history as a key loop over three pages: the events, the totals by month
// and year, and the distance per gear. HistoryScreen fills a HistoryPage, the state that reading,
// drawing and scrolling share, and then turns keys into a page change, a printout or a call of
// Scroll. The journal is read in growing portions while the events are scrolled, but whole before
// totals are computed, since they need every event. Scroll repaints just the part that moves, so
// Draw must have put the page's frame on the screen before it.
constexpr std::string_view kTitle = "H I S T O R Y";
constexpr std::string_view kEventKeys =
    " F1 Help  Esc Back  ↑↓ PgUp PgDn Home End Scroll  Tab Totals  G Gear  F2 Print";
constexpr std::string_view kTotalKeys = " F1 Help  Esc Back  ←→ Years  Tab Gear  F2 Print";
// Counted in columns because an arrow takes several bytes in UTF-8. This is the longest of the
// three key bars, so the check covers the others too.
static_assert(screen::TextColumns(kEventKeys) <= 80);  // DrawKeyBar pads it to the width
// The gear of each event (G, instead of the chart) and the page of distance per gear (Tab).
constexpr std::string_view kGearKeys = " F1 Help  Esc Back  ↑↓ Scroll  Tab Events  F2 Print";
constexpr std::string_view kGearListTitle = " Events and their gear, newest first ";
constexpr std::string_view kGearHeading = "  Gear";
constexpr std::string_view kGearTotalsTitle = " Distance per gear ";
constexpr int kGearNameWidth = 20;
// With the heading on row 6 these fill rows 7 to 18 and the note falls on row 19, clear of the
// unit line on row 21.
constexpr int kGearRows = 12;

constexpr int kNameRow = 3;
constexpr int kNameColumn = 3;
constexpr int kKindColumn = 52;

// The events box on the left, the chart box on the right, rows 5 to 22.
constexpr int kBoxTop = 5;
constexpr int kBoxBottom = 22;
constexpr int kListLeft = 2;
constexpr int kListInner = 47;
constexpr int kHeadingRow = 6;
constexpr int kFirstEventRow = 7;
// Also the step of PgUp and PgDn, the size of the first read and the surplus Reach asks for, so a
// change here alters how much of the journal is read.
constexpr int kEventRows = 13;  // rows 7 to 19
constexpr int kPositionRow = 20;
constexpr int kUnitRow = 21;
constexpr std::string_view kListTitle = " Events, newest first ";
// The columns of an event line: date, weekday, distance, time, pace or speed, one blank between.
constexpr size_t kDistanceWidth = 8;
constexpr size_t kTimeWidth = 9;
constexpr size_t kRateWidth = 8;
constexpr std::string_view kPaceHeading = "Date       Day Distance      Time     Pace";
constexpr std::string_view kSpeedHeading = "Date       Day Distance      Time    Speed";
constexpr std::string_view kNoEvents = "No events in the history yet.";
constexpr std::string_view kReversal = "reversal";
// A change the history lacked, added at a later start (a correction line).
constexpr std::string_view kCorrection = "missed";
constexpr std::string_view kMoreBelow = ", more below";

constexpr int kChartLeft = 52;
// Must equal kChartWeeks: DrawChart gives week w the column kChartLeft + 1 + w, and one more week
// would run over the right border.
constexpr int kChartInner = 26;  // one column per week
constexpr int kLargestRow = 6;
constexpr int kBarTop = 7;
constexpr int kBarRows = 12;  // rows 7 to 18, two steps per row
constexpr int kAxisRow = 19;
constexpr int kGoalRow = 20;
constexpr int kWeeksRow = 21;
constexpr std::string_view kChartTitle = " Weeks ";
constexpr std::string_view kLargest = "Largest ";
constexpr std::string_view kNoWeeks = "No distance in 26 weeks";
constexpr std::string_view kGoalMark = "─";
constexpr std::string_view kGoalLabel = "─ goal ";
constexpr std::string_view kGoalAbove = "↑ goal ";
constexpr std::string_view kNoGoal = "No weekly goal";
constexpr std::string_view kWeeksLabel = "Monday to Sunday";
constexpr std::string_view kFullBlock = "█";
constexpr std::string_view kHalfBlock = "▄";

// The totals page: a row per month and one for the year, a column per year, the newest on the
// left; Left and Right bring older and newer years.
constexpr std::string_view kTotalsTitle = " Totals per month and year ";
constexpr int kTotalsLeft = 2;
constexpr int kTotalsInner = 76;
constexpr int kYearHeadingRow = 6;
constexpr int kFirstMonthRow = 7;  // January; December on row 18
constexpr int kYearTotalRow = 19;
constexpr int kLabelColumn = 4;
constexpr int kFirstYearColumn = 11;
constexpr int kYearWidth = 9;
// Seven columns of 9 from column 11 end at column 73, inside the box; an eighth would end at 82,
// past the screen's edge.
constexpr size_t kYearColumns = 7;
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kMonthHeading = "Month";
constexpr std::string_view kYearLabel = "Year";
constexpr std::string_view kNoTotals = "No events in the history yet.";
constexpr std::string_view kOlderYears = "→ older years";
constexpr std::string_view kNewerYears = "← newer years";

constexpr std::array<std::string_view, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu",
                                                       "Fri", "Sat", "Sun"};

// The size has to follow the text: more than 34 strings do not compile, and fewer leave empty ones
// at the end.
constexpr std::array<std::string_view, 34> kHelp{
    "History lists the participant's events",
    "as evlog posted them, newest first: the",
    "date, the weekday it was logged for,",
    "the distance, the time and the pace",
    "(runners and walkers) or the speed",
    "(cyclers). Reversing entries show as",
    "reversals with their distance taken off.",
    "",
    "An event's date is the last date on or",
    "before the day it was posted that falls",
    "on the weekday it was logged for.",
    "",
    "The chart shows the distance of each of",
    "the last 26 weeks, Monday to Sunday,",
    "the oldest on the left; the largest week",
    "fills the chart, and the line marks the",
    "weekly goal.",
    "",
    "Tab shows the totals per month and per",
    "year (Left and Right for other years),",
    "Tab again the distance per gear, and",
    "Tab once more the events. G shows the",
    "gear of each event instead of the",
    "chart, and G again the chart.",
    "",
    "Up, Down, PgUp, PgDn, Home and End move",
    "through the list. F2 prints the page as",
    "it is shown. Esc goes back to the",
    "Functions Menu.",
    "",
    "The history is kept in rwc.jnl beside",
    "rwc.db2; events posted before it began",
    "are only in the totals of lifestat.",
    "",
};

// Gives ten characters, such as 03-09-2024. EventLine needs that width to stay under its heading,
// and DrawChart takes the first five for month and day.
std::string DateText(std::chrono::year_month_day date) {
  return screen::TwoDigits(static_cast<int>(unsigned(date.month()))) + "-" +
         screen::TwoDigits(static_cast<int>(unsigned(date.day()))) + "-" +
         screen::IntegerText(static_cast<int32_t>(static_cast<int>(date.year())));
}

// The parts are widened to 64 bits before they are multiplied, and the sign of the sum is dropped:
// -1 hour and -5 minutes give 3900. TimeText and RateText rely on getting no negative count.
int64_t TotalSeconds(const Entry& e) {
  return std::llabs(static_cast<int64_t>(e.hours) * 3600 + static_cast<int64_t>(e.minutes) * 60 +
                    static_cast<int64_t>(e.seconds));
}

// Hours are neither padded nor limited: 3725 gives 1:02:05 and 90000 gives 25:00:00. Zero gives an
// empty text, which leaves the column blank for an entry without a time.
std::string TimeText(int64_t seconds) {
  if (seconds == 0) return "";
  return std::to_string(seconds / 3600) + ":" +
         screen::TwoDigits(static_cast<int>(seconds / 60 % 60)) + ":" +
         screen::TwoDigits(static_cast<int>(seconds % 60));
}

// Pace in minutes and seconds per unit, the seconds rounded to the nearest (ties to even); speed
// in units per hour with one decimal.
std::string RateText(double distance, int64_t seconds, char activity) {
  // Both divisions below need this: the distance divides for the pace, the seconds for the speed.
  if (distance <= 0 || seconds == 0) return "";
  if (frame::IsCycler(activity)) {
    return screen::FormatNumberUnpadded("####.#", distance * 3600.0 / static_cast<double>(seconds));
  }
  // Rounded as a whole before it is split, so the seconds cannot come out as 60: 2398 seconds over
  // 5 units are 479.6, which becomes 480 and prints as 8:00.
  const auto pace =
      static_cast<int64_t>(screen::NearestWhole(static_cast<double>(seconds) / distance));
  return std::to_string(pace / 60) + ":" + screen::TwoDigits(static_cast<int>(pace % 60));
}

// One event as a line of the list, 42 characters under the heading.
std::string EventLine(const Entry& e, char unit, char activity) {
  const double distance = DistanceIn(e, unit);
  const int64_t seconds = TotalSeconds(e);
  // The weekday must be 1 for Monday to 7 for Sunday, as it picks the name directly.
  std::string line = DateText(frame::journal::EventDate(e)) + " " +
                     std::string(kDayNames[static_cast<size_t>(e.weekday - 1)]) + " ";
  line += RightAligned(screen::FormatNumber("######.#", distance), kDistanceWidth) + " ";
  line += RightAligned(TimeText(seconds), kTimeWidth) + " ";
  // Reversals and corrections carry their word in place of a rate. "reversal" fills the 8
  // characters exactly, so a longer word would need a wider column and heading.
  line += RightAligned(e.kind == Kind::kReversal     ? std::string(kReversal)
                       : e.kind == Kind::kCorrection ? std::string(kCorrection)
                                                     : RateText(distance, seconds, activity),
                       kRateWidth);
  return line;
}

// Month totals of all the events as a grid: year, month (1 to 12) -> distance.
struct YearRow {
  int year = 0;
  // An empty slot is a month that MonthTotals did not list. It stays blank in the grid, unlike a
  // month whose distance comes to zero.
  std::array<std::optional<double>, 12> months{};
  double total = 0;
};

// Relies on MonthTotals giving the months of a year next to each other, since a row starts
// whenever the year differs from the last row's. March 2024, January 2024 and December 2023 make
// two rows, with slots 2 and 0 filled in the first and slot 11 in the second.
std::vector<YearRow> YearRows(const std::vector<Entry>& events, char unit) {
  std::vector<YearRow> rows;
  const auto months = MonthTotals(events, unit);
  for (const auto& m : months) {
    if (rows.empty() || rows.back().year != m.year) rows.push_back(YearRow{m.year, {}, 0});
    rows.back().months[static_cast<size_t>(m.month - 1)] = m.distance;
  }
  const auto years = YearTotals(events, unit);
  // Matched by position, not by year. This holds because both lists come from the same events,
  // newest first, so row i and total i belong to the same year.
  for (size_t i = 0; i < rows.size() && i < years.size(); ++i) rows[i].total = years[i].distance;
  return rows;
}

// The state of the open screen. totals and gear_totals choose the page and are not set together;
// with neither set the events show. years and gears are computed when their page is opened, and
// each page has its own first line in top, first_year or first_gear.
struct HistoryPage {
  HistoryPage(MeruState& state, int record_number, std::filesystem::path journal_path)
      : s(state),
        n(record_number),
        journal(std::move(journal_path)),
        unit(frame::InKilometres(state.Record(record_number).UnitsCode) ? 'k' : 'm'),
        activity(state.Record(record_number).ActivityCode),
        today(Today()) {}

  MeruState& s;
  int n;
  std::filesystem::path journal;
  char unit;
  char activity;
  // Taken once when the screen opens, so the weeks ReadHistory adds up and the dates DrawChart
  // writes under them still agree if midnight passes.
  std::chrono::year_month_day today;
  History history;
  size_t top = 0;
  bool totals = false;
  bool gear_totals = false;  // the page of distance per gear
  // Keeps its value while the other pages are open, so Tab back to the events shows the list as it
  // was left.
  bool with_gear = false;    // the list shows each event's gear instead of the chart
  frame::gear::List gear_list;
  std::vector<GearTotal> gears;
  size_t first_gear = 0;
  bool all_read = false;
  std::vector<YearRow> years;
  size_t first_year = 0;

  bool told = false;  // what went wrong in reading is said once

  // Reads the journal again until the list holds wanted events, or all there are.
  void Read(size_t wanted) {
    // Replaces the list instead of adding to it. As the newest event comes first, a longer list of
    // the same journal keeps each event at its index, and top stays valid.
    history = ReadHistory(journal, n, unit, today, wanted);
    all_read = history.complete;
    // Later reads still replace history, but do not repeat the message. An unreadable journal
    // takes precedence over lines that did not parse.
    if (told) return;
    told = !history.error.empty() || history.skipped > 0;
    if (!history.error.empty()) {
      s.Fail("rwc.jnl cannot be read: " + history.error + ".");
    } else if (history.skipped > 0) {
      s.Fail(std::to_string(history.skipped) +
             (history.skipped == 1 ? " line of rwc.jnl does not parse and is left out."
                                   : " lines of rwc.jnl do not parse and are left out."));
    }
  }
  void ReadAll() {
    // Asks for more events than a journal can hold, so no event is left out for want of room. Once
    // all_read is set, a call does nothing.
    if (!all_read) Read(std::numeric_limits<size_t>::max());
  }
  size_t Count() const { return history.events.size(); }
  // Makes sure the list holds the events from top on as far as the list shows them.
  void Reach(size_t wanted) {
    // Reads a screenful more than needed, so that single steps do not each reread the journal.
    // After a first read of 13, Down needs 14; that reads 27, enough for the next 13 steps as
    // well.
    if (!all_read && Count() < wanted) Read(wanted + kEventRows);
  }
};

// The title is printed last because it lies over the top border.
void DrawFrame(MeruState& s, int left, int inner, std::string_view title) {
  const auto attr = BackgroundColor(s);
  screen::Print(s.ui, kBoxTop, left, screen::DoubleTop(inner), attr);
  for (int row = kBoxTop + 1; row < kBoxBottom; ++row) {
    screen::Print(s.ui, row, left, screen::DoubleSide(inner), attr);
  }
  screen::Print(s.ui, kBoxBottom, left, screen::DoubleBottom(inner), attr);
  screen::Print(s.ui, kBoxTop, left + 2, title, HeadingColor(s));
}

void DrawName(HistoryPage& p) {
  const auto& r = p.s.Record(p.n);
  screen::PrintBytes(p.s.ui, kNameRow, kNameColumn, frame::DisplayName(r), ValueColor(p.s));
  screen::Print(p.s.ui, kNameRow, kKindColumn,
                std::string(frame::ActivityTitle(r.ActivityCode)) + ", " +
                    std::string(frame::UnitPlural(r.UnitsCode)),
                BackgroundColor(p.s));
}

// Scroll calls this without redrawing the page, so the rows are blanked first; a list that is
// shorter, or a line that is, would otherwise leave old text standing.
void DrawList(HistoryPage& p) {
  auto& ui = p.s.ui;
  const int column = kListLeft + 2;
  const int inner = p.with_gear ? kTotalsInner : kListInner;
  for (int i = 0; i < kEventRows; ++i) {
    screen::Blanks(ui, kFirstEventRow + i, kListLeft + 1, inner, BackgroundColor(p.s));
  }
  screen::Blanks(ui, kPositionRow, kListLeft + 1, inner, BackgroundColor(p.s));
  if (p.Count() == 0) {
    screen::Print(ui, kFirstEventRow, column, kNoEvents, BackgroundColor(p.s));
    return;
  }
  for (int i = 0; i < kEventRows; ++i) {
    const size_t index = p.top + static_cast<size_t>(i);
    if (index >= p.Count()) break;
    const Entry& e = p.history.events[index];
    std::string line = EventLine(e, p.unit, p.activity);
    if (p.with_gear) {
      // In code page 437 a character is one byte, so cutting at 20 bytes cuts at 20 characters.
      // Cutting the UTF-8 text could split a character.
      std::string gear = platform::cp437::FromUtf8(GearOfEvent(p.gear_list, e));
      if (gear.size() > static_cast<size_t>(kGearNameWidth)) gear.resize(kGearNameWidth);
      line += "  " + platform::cp437::ToUtf8(gear);
    }
    screen::Print(ui, kFirstEventRow + i, column, line,
                  e.kind == Kind::kReversal || e.kind == Kind::kCorrection
                      ? ui.Role(screen::kEmphasisColors)
                      : ValueColor(p.s));
  }
  // The total is known only when the whole journal has been read. With top 13 the line reads
  // "14-26 of 40" when all 40 events are in, and "14-26, more below" before that.
  const size_t last = std::min(p.Count(), p.top + kEventRows);
  const std::string position =
      std::to_string(p.top + 1) + "-" + std::to_string(last) +
      (p.all_read ? " of " + std::to_string(p.Count()) : std::string(kMoreBelow));
  screen::Print(ui, kPositionRow, column, position, BackgroundColor(p.s));
}

// Works in half rows: the largest week fills kBarRows * 2 = 24 of them, and the goal is put on the
// same scale. A largest week of 40 and a goal of 30 give 30 / 40 * 24 = 18. Without a week above
// zero there is no scale, so goal_halves stays 0 and no line is drawn.
void DrawChart(HistoryPage& p) {
  auto& ui = p.s.ui;
  const int column = kChartLeft + 1;
  const auto& weeks = p.history.weeks;
  // max_element on an empty vector returns end(), which must not be read; weeks is empty when no
  // journal was read.
  const double largest = weeks.empty() ? 0 : *std::max_element(weeks.begin(), weeks.end());
  const double goal = static_cast<double>(p.s.Record(p.n).WeekGoalDistance);
  const int goal_halves =
      largest > 0 && goal > 0
          ? static_cast<int>(screen::NearestWhole(goal / largest * kBarRows * 2))
          : 0;
  screen::Print(
      ui, kLargestRow, column,
      largest > 0 ? std::string(kLargest) + DistanceText(largest, p.unit) : std::string(kNoWeeks),
      HeadingColor(p.s));
  const std::vector<int> bars = BarSteps(weeks, kBarRows * 2);
  for (size_t w = 0; w < weeks.size(); ++w) {
    const int halves = bars[w];
    for (int k = 0; k < kBarRows; ++k) {
      // k counts from the bottom while screen rows count down: k 0 is row 18 and k 11 is row 7.
      const int row = kBarTop + kBarRows - 1 - k;
      const int col = column + static_cast<int>(w);
      // A row holds two half steps, so 17 and 18 both give k 8, which is screen row 10. A goal
      // above 24 matches no row.
      const bool goal_cell =
          goal_halves >= 1 && goal_halves <= kBarRows * 2 && k == (goal_halves - 1) / 2;
      // Row k stands for half steps 2k + 1 and 2k + 2. A bar of 5 fills rows 0 and 1 and puts a
      // half block in row 2.
      std::string_view glyph = halves >= 2 * k + 2   ? kFullBlock
                               : halves == 2 * k + 1 ? kHalfBlock
                                                     : " ";
      // Only an unfilled cell takes the mark. Where a bar reaches the goal its block stays, and
      // the heading colour alone carries the line across.
      if (goal_cell && glyph == " ") glyph = kGoalMark;
      screen::Print(ui, row, col, glyph, goal_cell ? HeadingColor(p.s) : ValueColor(p.s));
    }
  }
  // The Monday of the first and of the last week under the ends of the chart.
  const auto monday = frame::MondayOf(std::chrono::sys_days{p.today});
  // The current week is the last of the 26, so the first starts 25 weeks, or 175 days, before this
  // Monday.
  const auto first = std::chrono::year_month_day{monday - std::chrono::days(7 * (kChartWeeks - 1))};
  const auto last = std::chrono::year_month_day{monday};
  const std::string first_text = DateText(first).substr(0, 5);
  const std::string last_text = DateText(last).substr(0, 5);
  screen::Print(ui, kAxisRow, column, first_text, BackgroundColor(p.s));
  screen::Print(ui, kAxisRow, column + kChartInner - static_cast<int>(last_text.size()), last_text,
                BackgroundColor(p.s));
  std::string goal_text;
  if (goal <= 0) {
    goal_text = kNoGoal;
  } else {
    // A goal beyond the largest week has no row in the chart, so the arrow stands in for the line:
    // 50 against a largest week of 40 gives 30, more than 24.
    goal_text = std::string(goal_halves > kBarRows * 2 ? kGoalAbove : kGoalLabel) +
                DistanceText(goal, p.unit);
  }
  screen::Print(ui, kGoalRow, column, goal_text, HeadingColor(p.s));
  screen::Print(ui, kWeeksRow, column, kWeeksLabel, BackgroundColor(p.s));
}

// Frames go on before their contents. with_gear puts one box across the full width in place of the
// list and the chart, and DrawList must follow the same flag, since it decides how wide a row it
// blanks.
void DrawEventsPage(HistoryPage& p) {
  DrawScreen(p.s, kTitle);
  DrawName(p);
  if (p.with_gear) {
    DrawFrame(p.s, kTotalsLeft, kTotalsInner, kGearListTitle);
  } else {
    DrawFrame(p.s, kListLeft, kListInner, kListTitle);
    DrawFrame(p.s, kChartLeft, kChartInner, kChartTitle);
  }
  const int column = kListLeft + 2;
  screen::Print(p.s.ui, kHeadingRow, column,
                std::string(frame::IsCycler(p.activity) ? kSpeedHeading : kPaceHeading) +
                    std::string(p.with_gear ? kGearHeading : ""),
                HeadingColor(p.s));
  const std::string unit_line =
      "In " + std::string(frame::UnitPlural(p.unit)) +
      (frame::IsCycler(p.activity)
           ? "; speed in " + std::string(frame::UnitPlural(p.unit)) + " per hour"
           : "; pace in minutes per " + std::string(frame::UnitSingular(p.unit)));
  screen::Print(p.s.ui, kUnitRow, column, unit_line, BackgroundColor(p.s));
  DrawList(p);
  if (!p.with_gear) DrawChart(p);
  DrawKeyBar(p.s, kEventKeys);
}

// Blanks its whole area first, as Scroll calls it alone: a month without a figure prints nothing
// and would otherwise keep the figure of the year shown there before.
void DrawYears(HistoryPage& p) {
  auto& ui = p.s.ui;
  for (int row = kYearHeadingRow; row <= kYearTotalRow + 1; ++row) {
    screen::Blanks(ui, row, kTotalsLeft + 1, kTotalsInner, BackgroundColor(p.s));
  }
  if (p.years.empty()) {
    screen::Print(ui, kFirstMonthRow, kLabelColumn, kNoTotals, BackgroundColor(p.s));
    return;
  }
  screen::Print(ui, kYearHeadingRow, kLabelColumn, kMonthHeading, HeadingColor(p.s));
  for (size_t m = 0; m < kMonthNames.size(); ++m) {
    screen::Print(ui, kFirstMonthRow + static_cast<int>(m), kLabelColumn, kMonthNames[m],
                  HeadingColor(p.s));
  }
  screen::Print(ui, kYearTotalRow, kLabelColumn, kYearLabel, HeadingColor(p.s));
  for (size_t i = 0; i < kYearColumns; ++i) {
    const size_t index = p.first_year + i;
    if (index >= p.years.size()) break;
    const YearRow& y = p.years[index];
    const int column = kFirstYearColumn + static_cast<int>(i) * kYearWidth;
    // One less than the column step, so the year ends above the last digit of the eight-character
    // figures and a blank separates the columns.
    screen::Print(ui, kYearHeadingRow, column,
                  RightAligned(screen::IntegerText(static_cast<int32_t>(y.year)), kYearWidth - 1),
                  HeadingColor(p.s));
    for (size_t m = 0; m < y.months.size(); ++m) {
      if (!y.months[m]) continue;
      screen::Print(ui, kFirstMonthRow + static_cast<int>(m), column,
                    screen::FormatNumber("##,###.#", *y.months[m]), ValueColor(p.s));
    }
    screen::Print(ui, kYearTotalRow, column, screen::FormatNumber("##,###.#", y.total),
                  ValueColor(p.s));
  }
  std::string more;
  if (p.first_year > 0) more = kNewerYears;
  // With 9 years, first_year 0 gives 7 < 9 and the hint for older years. At 2 the test is 9 < 9,
  // and only the hint for newer ones is left.
  if (p.first_year + kYearColumns < p.years.size()) {
    more += (more.empty() ? "" : "   ") + std::string(kOlderYears);
  }
  screen::Print(ui, kYearTotalRow + 1, kFirstYearColumn, more, BackgroundColor(p.s));
}

void DrawTotalsPage(HistoryPage& p) {
  DrawScreen(p.s, kTitle);
  DrawName(p);
  DrawFrame(p.s, kTotalsLeft, kTotalsInner, kTotalsTitle);
  screen::Print(p.s.ui, kUnitRow, kLabelColumn, "In " + std::string(frame::UnitPlural(p.unit)),
                BackgroundColor(p.s));
  DrawYears(p);
  DrawKeyBar(p.s, kTotalKeys);
}

void DrawGearTotalsPage(HistoryPage& p) {
  DrawScreen(p.s, kTitle);
  DrawName(p);
  DrawFrame(p.s, kTotalsLeft, kTotalsInner, kGearTotalsTitle);
  screen::Print(p.s.ui, kUnitRow, kLabelColumn, "In " + std::string(frame::UnitPlural(p.unit)),
                BackgroundColor(p.s));
  DrawGearTotals(p.s, p.gears, p.first_gear, kYearHeadingRow, kGearRows, kLabelColumn,
                 kTotalsInner);
  DrawKeyBar(p.s, kGearKeys);
}

void Draw(HistoryPage& p) {
  if (p.gear_totals) {
    DrawGearTotalsPage(p);
  } else if (p.totals) {
    DrawTotalsPage(p);
  } else {
    DrawEventsPage(p);
  }
}

// The page as shown, rows 1 to 22, through the PC's printer: code page 437 in characters a printer
// prints, trailing blanks off; the key bar then says where it went, as after the programs'
// reports.
void PrintPage(HistoryPage& p) {
  auto& printer = p.s.machine.printer;
  for (int row = 1; row <= kBoxBottom; ++row) {
    // The text is read back from the screen, so this prints what the last drawing left there.
    // HistoryScreen redraws the page after the help box for the same reason that nothing else
    // should cover it here.
    std::string line = screen::PrintableText(p.s.ui.console.Text(row, 1, platform::kColumns));
    const size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    // A line the printer does not take ends the loop, but EndJob still runs, since the notice is
    // made from its result.
    if (!printer.PrintLine(line)) break;
  }
  screen::ShowPrintNotice(p.s.ui, printer.EndJob());
}

// Each page limits its own first line and repaints only the part that moves. On the events page a
// key without a meaning returns before anything is read or drawn.
void Scroll(HistoryPage& p, uint8_t code) {
  if (p.gear_totals) {
    // 15 gears in 12 rows stop at 3, and 12 or fewer do not scroll. The comparison comes first
    // because the unsigned subtraction would wrap below zero.
    const size_t most = p.gears.size() > kGearRows ? p.gears.size() - kGearRows : 0;
    if (code == keys::kUp && p.first_gear > 0) --p.first_gear;
    if (code == keys::kDown && p.first_gear < most) ++p.first_gear;
    DrawGearTotals(p.s, p.gears, p.first_gear, kYearHeadingRow, kGearRows, kLabelColumn,
                   kTotalsInner);
    return;
  }
  if (p.totals) {
    const size_t count = p.years.size();
    const size_t max_first = count > kYearColumns ? count - kYearColumns : 0;
    if (code == keys::kLeft && p.first_year > 0) --p.first_year;
    if (code == keys::kRight && p.first_year < max_first) ++p.first_year;
    DrawYears(p);
    return;
  }
  // Moved freely here and limited only after Reach, because the largest top allowed depends on how
  // many events have been read by then.
  size_t top = p.top;
  switch (code) {
    case keys::kUp:
      if (top > 0) --top;
      break;
    case keys::kDown:
      ++top;
      break;
    case keys::kPgUp:
      top = top > kEventRows ? top - kEventRows : 0;
      break;
    case keys::kPgDn:
      top += kEventRows;
      break;
    case keys::kHome:
      top = 0;
      break;
    case keys::kEnd:
      // The end is not known before everything is read. Count() lies past the last event and is
      // pulled back below: with 40 events top becomes 27.
      p.ReadAll();
      top = p.Count();
      break;
    default:
      return;
  }
  p.Reach(top + kEventRows);
  const size_t max_top = p.Count() > kEventRows ? p.Count() - kEventRows : 0;
  p.top = std::min(top, max_top);
  DrawList(p);
  // Reach may have read the journal and reported a problem, and this page's frame is not redrawn.
  DrawMessage(p.s);
}

}  // namespace

// Returns only on Esc. The first read asks for just one screenful, which keeps opening quick on a
// long journal. Without a data path the page still opens, with an empty list and an error message.
void HistoryScreen(MeruState& s, int n) {
  const auto journal = s.DataPath(frame::journal::kFileName);
  HistoryPage p(s, n, journal ? *journal : std::filesystem::path());
  if (!journal) {
    s.Fail("Drive B: is not ready: the history cannot be read.");
  } else {
    p.Read(kEventRows);
  }
  // Without a path the gear list stays empty, and GearOfEvent then gives the names as the journal
  // has them.
  if (const auto gear_file = GearPath(s)) p.gear_list = frame::gear::Read(*gear_file);
  Draw(p);
  for (;;) {
    const platform::Key key = screen::WaitKey(s.ui);
    // Cleared before the key is acted on, so a message its reading causes stays until the next
    // key.
    ClearMessage(s);
    // G shows or hides the gear of each event; the Home key shares its code.
    if (!key.extended && (key.code == 'g' || key.code == 'G')) {
      if (p.totals || p.gear_totals) {
        screen::Beep(s.ui);
      } else {
        p.with_gear = !p.with_gear;
        Draw(p);
      }
      continue;
    }
    switch (key.code) {
      case keys::kEsc:
        return;
      case keys::kF1:
        ShowHelpBox(s, kHelp);
        Draw(p);
        break;
      case keys::kF2:
        PrintPage(p);
        break;
      case keys::kTab:
        // The events, the totals per month and year, the distance per gear, and round again.
        if (p.gear_totals) {
          p.gear_totals = false;
        } else if (p.totals) {
          p.totals = false;
          p.gear_totals = true;
          // Needs all events in history. This page is reached only from the totals page, which has
          // called ReadAll; a second way in would have to call it too.
          p.gears = GearTotals(p.gear_list, p.history.events, p.unit);
          p.first_gear = 0;
        } else {
          p.totals = true;
          // Must come before YearRows, which adds up only what history holds. After mere scrolling
          // that would be the newest events alone, and the totals would come out too low.
          p.ReadAll();
          p.years = YearRows(p.history.events, p.unit);
          p.first_year = 0;
        }
        Draw(p);
        break;

      default:
        Scroll(p, key.code);
        break;
    }
  }
}

}  // namespace rwc::meru
