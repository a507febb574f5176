// The lifetime figures as the participant sees and prints them: the year percentages at their
// rounding edges, the unit and activity labels, and damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/lifestat/session.h"

namespace rwc::lifestat::test {
namespace {

// Body line n of a page printed with the default six-line top margin.
std::string PrintedLine(const Session& session, int n) {
  return session.printer.lines().at(static_cast<size_t>(6 + n - 1));
}

// The caller passes the number already padded to its five places, since the whole printed line is
// compared.
std::string PercentLine(std::string_view percent) {
  return std::string(31, ' ') + "Current to Previous: " + std::string(percent) + " %";
}

// One row of the table: the two distances put into the record, and what the chart and the report
// should make of them. The two round separately, so their percentages are given apart.
struct YearRatio {
  double current, previous;
  int segments;              // 0: no chart
  std::string_view percent;  // row 24, columns 46-50
  bool marker;
  std::string_view report;  // "###.#" on the report
};

TEST(YearPercentages, ChartAndReportFromTheYearDistances) {
  // In these rows a segment stands for five of the whole percent shown, rounded up and kept
  // between 1 and 20: 45 gives 9, 6 gives 2, and 0 still gives 1. The marker goes by the rounded
  // figure too: 1004 / 1000 shows 100 % without it, 1006 / 1000 shows 101 % with it.
  const YearRatio cases[] = {
      {450, 1000, 9, " 45 %", false, " 45.0"},
      {1, 3, 7, " 33 %", false, " 33.3"},
      {2, 3, 14, " 67 %", false, " 66.7"},
      {5, 100, 1, "  5 %", false, "  5.0"},
      {6, 100, 2, "  6 %", false, "  6.0"},
      {994, 1000, 20, " 99 %", false, " 99.4"},
      {1004, 1000, 20, "100 %", false, "100.4"},
      {1006, 1000, 20, "101 %", true, "100.6"},
      {1250, 1000, 20, "125 %", true, "125.0"},
      {1, 1000, 1, "  0 %", false, "  0.1"},
      // SINGLE r and r' with a double product: 1 / 200 stays at 0, 35 / 1000 at 3.
      {1, 200, 1, "  0 %", false, "  0.5"},
      {35, 1000, 1, "  3 %", false, "  3.5"},
      {105, 1000, 2, " 10 %", false, " 10.5"},
      {1000, 1000, 20, "100 %", false, "100.0"},
      // A negative year: the percentage is negative and one segment is drawn.
      {-100, 1000, 1, " -9 %", false, "-10.0"},
      {100, -1000, 1, " -9 %", false, "-10.0"},
  };
  for (const YearRatio& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.current << " / " << c.previous);
    frame::ParticipantRecord record = FixtureRunner();
    record.CurYearDistance = c.current;
    record.PrevYearDistance = c.previous;
    Session session(record);
    // Enter draws the chart, so screen 1 is the one to look at; screen 0 is the one before any
    // key.
    session.Press(kEnter).PrintReport().Press(kEsc);
    session.RunToEnd();
    EXPECT_EQ(session.TextAt(1, 23, 30, 40), Bar(c.segments));
    EXPECT_EQ(session.TextAt(1, 24, 46, 5), c.percent);
    EXPECT_EQ(session.TextAt(1, 23, 71, 1), c.marker ? "█" : " ");
    EXPECT_EQ(PrintedLine(session, 41), PercentLine(c.report));
  }
}

TEST(YearPercentages, AZeroYearGivesNoChartAndZeroOnTheReport) {
  struct Zero {
    double current, previous;
    std::string_view bar;
  };
  // The previous year decides the message: with both years at zero it still appears, while a zero
  // current year alone leaves the bar blank. The texts fill all 40 columns, so remains of a chart
  // would show.
  const Zero cases[] = {
      {500, 0, "         No Previous Year Miles         "},
      {0, 1000, "                                        "},
      {0, 0, "         No Previous Year Miles         "},
  };
  for (const Zero& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.current << " / " << c.previous);
    frame::ParticipantRecord record = FixtureRunner();
    record.CurYearDistance = c.current;
    record.PrevYearDistance = c.previous;
    Session session(record, {.sound = "1"});
    session.Press(kEnter).PrintReport().Press(kEsc);
    session.RunToEnd();
    EXPECT_EQ(session.TextAt(1, 23, 30, 40), c.bar);
    EXPECT_EQ(session.TextAt(1, 24, 46, 5), "  0 %");
    // Enter must leave the screen exactly as it was when there is nothing to chart.
    EXPECT_EQ(session.RowsAt(1), session.RowsAt(0));
    EXPECT_TRUE(session.device.events().empty());
    EXPECT_EQ(PrintedLine(session, 41), PercentLine("  0.0"));
  }
}

TEST(Labels, UnitAndActivityCodes) {
  struct Codes {
    char units, activity;
    std::string_view title, label;
  };
  // Only the lower-case 'k' gives kilometres, and any activity here but 'r' and 'w' is titled as a
  // cycler, the capital 'R' included.
  const Codes cases[] = {
      {'m', 'r', "Runner", "Miles"}, {' ', 'w', "Walker", "Miles"}, {'K', 'c', "Cycler", "Miles"},
      {'k', 'x', "Cycler", "Kmtrs"}, {'k', ' ', "Cycler", "Kmtrs"}, {'k', 'R', "Cycler", "Kmtrs"},
  };
  for (const Codes& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "units '" << c.units << "' activity '" << c.activity << "'");
    frame::ParticipantRecord record = FixtureRunner();
    record.UnitsCode = c.units;
    record.ActivityCode = c.activity;
    // Without a previous year the message on row 23 appears, which carries the unit label as well.
    record.PrevYearDistance = 0;
    Session session(record);
    session.PrintReport().Press(kEsc);
    session.RunToEnd();
    const std::string label(c.label);
    // The titles are all six letters long, so the width is fixed: 6 + 2 + a name filled to 25
    // makes 33.
    EXPECT_EQ(session.FinalText(2, 31, 33),
              std::string(c.title) + ": Smith, Joanna" + std::string(12, ' '));
    // Both labels have five letters, so they fit the same places whichever unit is used.
    for (const auto& [row, column] :
         {std::pair{4, 65}, {6, 24}, {13, 22}, {13, 57}, {22, 54}, {23, 23}}) {
      EXPECT_EQ(session.FinalText(row, column, 5), label) << "row " << row << " column " << column;
    }
    EXPECT_EQ(session.FinalText(23, 39, 22), "No Previous Year " + label);
    // Distances are shown as stored: the label alone changes.
    EXPECT_EQ(session.FinalText(8, 22, 9), "  12345.7");
    // substr counts from 0, unlike the screen columns, and throws if the line is shorter than the
    // start position.
    EXPECT_EQ(PrintedLine(session, 3).substr(33, 8), std::string(c.title) + ": ");
    EXPECT_EQ(PrintedLine(session, 11),
              std::string(31, ' ') + "Lifetime " + label + "  :     12,345.7");
    EXPECT_EQ(PrintedLine(session, 19).substr(34, 14), "Year    " + label + " ");
    EXPECT_EQ(PrintedLine(session, 28).substr(29, 17), "Date       " + label + " ");
    EXPECT_EQ(PrintedLine(session, 38),
              std::string(31, ' ') + "Current  Year " + label + ":    412.5");
    EXPECT_EQ(PrintedLine(session, 39),
              std::string(31, ' ') + "Previous Year " + label + ":      0.0");
  }
}

// Damaged records take the same paths: a number too wide for its pattern spills with "%", a
// step whose result does not fit a 16-bit integer or a SINGLE keeps the value held before, and
// the session goes on to its end.
TEST(DamagedRecords, EveryKeyStillWorks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  struct Damage {
    std::string_view name;
    std::function<void(frame::ParticipantRecord&)> damage;
    std::string_view bar_row_percent;  // row 24 from column 46 after Enter
    int segments;
    std::string_view lifetime;    // row 8 from column 22
    std::string_view start_date;  // row 8 from column 9, up to the lifetime distance
  };
  // A kept value shows in different places. 400 / 1 is a ratio that fits, so the bar is full at 20
  // segments, but its 40000 percent is beyond 32767 and the figure stays 0. Where the ratio itself
  // cannot be held it stays 0 and one segment is drawn.
  const Damage cases[] = {
      {"percentage beyond 16 bits keeps 0",
       [](auto& r) { r.CurYearDistance = 400, r.PrevYearDistance = 1; }, "  0 %", 20, "  12345.7",
       "03-01-1988"},
      {"ratio beyond SINGLE keeps r = 0",
       [](auto& r) {
         // The quotient is too large even for a double, so it cannot fit a SINGLE either.
         r.CurYearDistance = 1e300, r.PrevYearDistance = 1e-300;
         r.LifetimeDistance = 1e300;
       },
       "  0 %", 1, "  %1E+300", "03-01-1988"},
      {"not a number",
       [&](auto& r) {
         r.CurYearDistance = nan, r.LifetimeDistance = nan;
         r.LongEvents[0].Hours = nanf, r.TopYears[0].Distance = nan;
       },
       "  0 %", 1, "      NaN", "03-01-1988"},
      {"wide and negative values spill",
       [](auto& r) {
         // The ratio, about -3.3 million, fits a SINGLE, but the percentage does not fit 16 bits
         // and stays 0; being negative it draws one segment.
         r.CurYearDistance = -5e6, r.PrevYearDistance = 1.5;
         r.LifetimeDistance = -123456789.0;
         // The spilled date is longer than its place. Columns 9 to 21 hold 13 characters,
         // "%-32768-%3276", and the lifetime distance covers the rest from column 22.
         r.StartMonth = -32768, r.StartDay = 32767, r.StartYear = -32768;
         r.LongEvents[2] = {32767, -1, 99, -123456.0, 1e20f, -1e20f};
         r.TopYears[1] = {-32768, 1e15};
       },
       "  0 %", 1, "%-123456789.0", "%-32768-%3276"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    frame::ParticipantRecord record = FixtureRunner();
    c.damage(record);
    Session session(record);
    // Goes through the chart, the other keys and the printout in one session, so a damaged value
    // that stopped any step would keep the session from its end.
    session.Press(kEnter).Press(kF1).Press(kEsc).Press(kEnter);
    session.PrintReport().Press(kF2).Press(kUp).Press(kEnter).Press(kEsc);
    session.RunToEnd();
    EXPECT_EQ(session.TextAt(1, 24, 46, 5), c.bar_row_percent);
    EXPECT_EQ(session.TextAt(1, 23, 30, 40), Bar(c.segments));
    EXPECT_EQ(session.TextAt(0, 8, 22, static_cast<int>(c.lifetime.size())), c.lifetime);
    EXPECT_EQ(session.TextAt(0, 8, 9, static_cast<int>(c.start_date.size())), c.start_date);
    // The page keeps its 66 lines: values that spill make a line longer but do not add one.
    EXPECT_EQ(session.printer.lines().size(), 66u);
  }
}

}  // namespace
}  // namespace rwc::lifestat::test
