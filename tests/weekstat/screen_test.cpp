// The weekly screen run whole on the headless PC: drawing, the pointer, showing days and the
// whole week, the bars' refreshes, Clear, and the repaints after help and menu.
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/golden.h"
#include "tests/weekstat/fixture.h"
#include "weekstat/weekly_screen.h"

namespace rwc::weekstat {
namespace {

using Event = platform::HeadlessDevice::Event;

// The start of each opening pause of a bar refresh (a full one-second wait).
std::vector<double> OpeningPauses(const platform::HeadlessDevice& device) {
  std::vector<double> starts;
  for (const auto& e : device.events()) {
    // The exact comparison with 1.0 leaves out a pause that a key cut short, since such a wait is
    // recorded with the shorter time it really took.
    if (e.kind == Event::kWait && e.seconds == 1.0) starts.push_back(e.start);
  }
  return starts;
}

// Adds up the seconds of all recorded events, whatever their kind, so a test can check the total
// pacing of a bar refresh against a sum worked out by hand.
double PacedSeconds(const platform::HeadlessDevice& device) {
  double seconds = 0;
  for (const auto& e : device.events()) seconds += e.seconds;
  return seconds;
}

// Keys a hundred seconds apart, so that no key ends an opening pause early.
void KeysApart(WeekstatBench& bench, std::initializer_list<platform::Key> keys) {
  // The first key comes at 100 and the nth at n times 100, so an expected pause start names the
  // key that caused it: 200 means the second key.
  double at = 0;
  for (const auto key : keys) bench.device.PressAt(at += 100, key);
}

// Gives the 1-based screen row with the arrow in column 2, or 0 when there is none. The rows
// passed in must hold at least 25 entries, as the loop indexes up to 24.
int PointerRow(const std::vector<std::string>& rows) {
  for (int row = 1; row <= 25; ++row) {
    if (testing::Columns(rows[static_cast<size_t>(row - 1)], 2, 1) == "►") return row;
  }
  return 0;
}

TEST(WeeklyScreen, DrawnFromTheRecord) {
  struct Case {
    char activity;
    char units;
    std::string golden;
  };
  const Case cases[] = {
      {'r', 'm', "weekly_screen_runner_miles.txt"},
      {'w', 'k', "weekly_screen_walker_kilometres.txt"},
      {'c', 'k', "weekly_screen_cycler_kilometres.txt"},
      {'c', 'm', "weekly_screen_cycler_miles.txt"},
  };
  for (const auto& c : cases) {
    auto record = WeekRunner();
    record.ActivityCode = c.activity;
    record.UnitsCode = c.units;
    WeekstatBench bench(record);
    bench.Press({kEsc});
    bench.RunToEnd();
    // RowsAt(n) is the screen after n keys have been handled, so index 0 is the first drawing,
    // before Esc.
    EXPECT_GOLDEN(testing::ScreenText(bench.RowsAt(0)), c.golden);
  }
}

TEST(WeeklyScreen, ColorsByClassAndMonochromeBars) {
  WeekstatBench bench(WeekRunner(), "3");
  bench.Press({kEsc});
  bench.RunToEnd();
  const auto roles = frame::FillColorRoles('3');
  const auto& console = bench.console;
  EXPECT_EQ(platform::Attr(7, 0), console.At(1, 2).attr);  // class "a" switches
  EXPECT_EQ(platform::Attr(roles[9], roles[14]), console.At(3, 34).attr);
  EXPECT_EQ(platform::Attr(roles[5], roles[14]), console.At(10, 4).attr);
  // The pointer starts on row 8, so this label has the pointed-at role 8, while the Monday label
  // on row 10 above has the plain role 5.
  EXPECT_EQ(platform::Attr(roles[8], roles[14]), console.At(8, 4).attr);
  // The bar area stays 7 on 0 even under color class 3, so it must not be drawn from the roles
  // table.
  EXPECT_EQ(platform::Attr(7, 0), console.At(23, 22).attr);
  EXPECT_EQ(platform::Attr(7, 0), console.At(25, 2).attr);  // the key bar
}

TEST(PrevWeekDateText, TwoDigitMonthAndDayAndAPaddedOneDigitYear) {
  struct Case {
    int16_t month, day, year;
    const char* text;
  };
  // Month and day are zero-filled to two places. Only a one-digit year is widened to four, so 5
  // gives 0005 and 0 gives 0000, while 89 and 123 stay as they are. A minus sign takes up one of
  // the two places, so -1 gets no zero.
  const Case cases[] = {{3, 7, 1990, "03-07-1990"},
                        {0, 0, 0, "00-00-0000"},
                        {12, 25, 5, "12-25-0005"},
                        {1, 2, 89, "01-02-89"},
                        {-1, 10, 123, "-1-10-123"}};
  for (const auto& c : cases) {
    frame::ParticipantRecord record;
    record.PrevWeekEndMonth = c.month;
    record.PrevWeekEndDay = c.day;
    record.PrevWeekEndYear = c.year;
    EXPECT_EQ(c.text, PrevWeekDateText(record));
  }
}

TEST(WeeklyScreen, PointerWrapsOverAllAndSkipsRowNine) {
  WeekstatBench bench(WeekRunner());
  const platform::Key steps[] = {kUp, kDown, kDown, Plain('H'), Plain('P'), kDown, kUp};
  // Starting on row 8 (All), Up wraps to 16 (Sunday) and Down wraps back to 8. The next Down goes
  // to 10, skipping 9. Plain H and P move like Up and Down.
  const int rows[] = {16, 8, 10, 8, 10, 11, 10};
  for (const auto key : steps) bench.device.Press(key);
  bench.Press({kEsc});
  bench.RunToEnd();
  EXPECT_EQ(8, PointerRow(bench.RowsAt(0)));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    // The screen after step i is at i + 1, because index 0 is the drawing before any key.
    EXPECT_EQ(rows[i], PointerRow(bench.RowsAt(i + 1)));
  }
  const auto roles = frame::FillColorRoles('1');
  EXPECT_EQ(platform::Attr(roles[8], roles[14]), bench.console.At(10, 4).attr);
  EXPECT_EQ(platform::Attr(roles[5], roles[14]), bench.console.At(11, 4).attr);
  // The pointer visited row 11 and went back to 10, so its old cell must be blank again and the
  // label must be back in its plain color.
  EXPECT_EQ(" ", bench.Text(11, 2, 1));
  EXPECT_EQ("  │Tuesday  │", bench.Text(11, 1, 13));
}

TEST(WeeklyScreen, EnterTwiceOnMondayShowsAndCountsItOnce) {
  WeekstatBench bench(WeekRunner());
  KeysApart(bench, {kDown, kEnter, kEnter, kEsc});
  bench.RunToEnd();
  // The second Enter on a day already shown must leave the whole screen alone. Adding Monday again
  // would turn the Actual distance from 3.0 into 6.0.
  EXPECT_EQ(bench.RowsAt(2), bench.RowsAt(3));
  const auto& shown = bench.RowsAt(3);
  EXPECT_EQ(" ►│Monday   │   3.0 │   0  25  30  │   8.5  │M│   4.0 │   0  36   0  │   9.0  │ ",
            shown[9]);
  EXPECT_EQ("  │  Actual │   3.0 │   0  25  30  │   8.5  │││   4.0 │   0  36   0  │   9.0  │ ",
            shown[16]);
  // The distance variance is actual less goal: 3.0 - 25.0 = -22.0 on the left and 4.0 - 20.0 =
  // -16.0 on the right.
  EXPECT_EQ("  │ Variance│ -22.0 │              │  +0.0  │││ -16.0 │              │  +0.0  │ ",
            shown[19]);
  // A block stands for five percent, with a part block rounded up: 12 % is 2.4 and draws three, 20
  // % draws exactly four.
  EXPECT_EQ("               Goal: ███                     │   Goal: ████                     ",
            shown[22]);
  EXPECT_EQ("                             12 %            │                  20 %            ",
            shown[23]);
  // One refresh: 3 blocks on the left, 4 on the right, with sound off.
  EXPECT_EQ(std::vector<double>{200}, OpeningPauses(bench.device));
  // The 0.3 and 0.4 are the blocks at a tenth of a second each. Only the left side opens with the
  // full second, which is why a refresh of both sides gives one entry in OpeningPauses. The total
  // is 3.2 + 4.1 = 7.3 seconds.
  EXPECT_NEAR((1 + 0.3 + 1.8 + 0.1) + (1.8 + 0.4 + 1.8 + 0.1), PacedSeconds(bench.device), 1e-9);
  const auto roles = frame::FillColorRoles('1');
  // Column 15 lies in the -22.0 and column 40 in the +0.0, so a zero variance must not take the
  // color of a negative one.
  EXPECT_EQ(platform::Attr(roles[6], roles[14]), bench.console.At(20, 15).attr);
  EXPECT_EQ(platform::Attr(roles[10], roles[14]), bench.console.At(20, 40).attr);
}

TEST(WeeklyScreen, MondayThenAllRefreshesTheBarsAfterMondayAndAfterSunday) {
  WeekstatBench bench(WeekRunner());
  KeysApart(bench, {kDown, kEnter, kUp, kEnter, kEnter, kEsc});
  bench.RunToEnd();
  const auto& shown = bench.RowsAt(4);
  const std::vector<std::string> days = {
      "  │Monday   │   3.0 │   0  25  30  │   8.5  │M│   4.0 │   0  36   0  │   9.0  │ ",
      "  │Tuesday  │   5.0 │   0  40   0  │   8.0  │T│   0.0 │   0   0   0  │   0.0  │ ",
      "  │Wednesday│   2.0 │   0  18   0  │   9.0  │W│   6.0 │   0  55   0  │   9.2  │ ",
      "  │Thursday │   6.2 │   0  52  10  │   8.4  │T│   3.0 │   0  27   0  │   9.0  │ ",
      "  │Friday   │   0.0 │   0  30   0  │   0.0  │F│   0.0 │   0   0   0  │   0.0  │ ",
      "  │Saturday │  10.0 │   1  25   0  │   8.5  │S│   8.0 │   1  15   0  │   9.4  │ ",
      "  │Sunday   │   4.0 │   0  34   0  │   8.5  │S│   2.0 │   0  19   0  │   9.5  │ ",
  };
  // Index 9 is screen row 10, Monday. The rows start with blanks because the pointer is still on
  // All.
  for (size_t d = 0; d < days.size(); ++d) EXPECT_EQ(days[d], shown[9 + d]);
  // Friday's half hour without distance counts in the screen's Actual time.
  EXPECT_EQ("  │  Actual │  30.2 │   4  44  40  │   9.4  │││  23.0 │   3  32   0  │   9.2  │ ",
            shown[16]);
  // The rate variance runs the other way from the distance: goal less actual, so 8.5 - 9.4 = -0.9,
  // and a slower rate comes out negative.
  EXPECT_EQ("  │ Variance│  +5.2 │              │  -0.9  │││  +3.0 │              │  -0.2  │ ",
            shown[19]);
  // Past 100 % the bar is twenty blocks, a gap and then the excess. 30.2 of 25 is 121 %, leaving
  // 21 % over, yet a single extra block is drawn.
  EXPECT_EQ("               Goal: ████████████████████ █  │   Goal: ████████████████████ █   ",
            shown[22]);
  EXPECT_EQ("                            121 %            │                 115 %            ",
            shown[23]);
  // The second Enter on All changes nothing.
  EXPECT_EQ(bench.RowsAt(4), bench.RowsAt(5));
  // Enter on All at 400 opens one refresh for the whole week, not one for each day, and the Enter
  // at 500 opens none.
  EXPECT_EQ((std::vector<double>{200, 400}), OpeningPauses(bench.device));
  const double monday = (1 + 0.3 + 1.8 + 0.1) + (1.8 + 0.4 + 1.8 + 0.1);
  // Each side is paced for its twenty full blocks, 2.0 seconds; the extra block adds no time.
  const double week = (1 + 2.0 + 1.8 + 0.1) + (1.8 + 2.0 + 1.8 + 0.1);
  EXPECT_NEAR(monday + week, PacedSeconds(bench.device), 1e-9);
}

TEST(WeeklyScreen, ClearThenWednesdayShowsOnlyWednesday) {
  WeekstatBench bench(WeekRunner());
  // Up from the menu's opening choice lands on Clear, and Enter at 400 runs it. The three Downs
  // then go from row 8 by way of 10 and 11 to 12, Wednesday.
  KeysApart(bench, {kEnter, kF2, kUp, kEnter, kDown, kDown, kDown, kEnter, kEsc});
  bench.RunToEnd();
  const auto& cleared = bench.RowsAt(4);
  EXPECT_EQ(bench.RowsAt(0), cleared);  // the pointer stays on All
  const auto& shown = bench.RowsAt(8);
  for (int row = 10; row <= 16; ++row) {
    // Wednesday's own row is checked separately below; the other six days must look as they did
    // before anything was shown.
    if (row == 12) continue;
    EXPECT_EQ(bench.RowsAt(0)[static_cast<size_t>(row - 1)].substr(3),
              shown[static_cast<size_t>(row - 1)].substr(3));
  }
  EXPECT_EQ(" ►│Wednesday│   2.0 │   0  18   0  │   9.0  │W│   6.0 │   0  55   0  │   9.2  │ ",
            shown[11]);
  EXPECT_EQ("  │  Actual │   2.0 │   0  18   0  │   9.0  │││   6.0 │   0  55   0  │   9.2  │ ",
            shown[16]);
  EXPECT_EQ("               Goal: ██                      │   Goal: ██████                   ",
            shown[22]);
  EXPECT_EQ("                              8 %            │                  30 %            ",
            shown[23]);
  // Only the two Enters that show days, at 100 and 800, open a refresh. Clearing and moving the
  // pointer do not.
  EXPECT_EQ((std::vector<double>{100, 800}), OpeningPauses(bench.device));
}

TEST(WeeklyScreen, HelpAndEscRepaintWhatTheBoxCovered) {
  WeekstatBench bench(WeekRunner());
  // Two days are shown first, so closing the help has to bring back their figures and not just the
  // empty frame. The Down pressed inside the help must not move the day pointer.
  bench.Press({kDown, kEnter, kDown, kEnter, kDown, kDown, kF1, kDown, kEsc, kEsc});
  bench.RunToEnd();
  const auto& before = bench.RowsAt(6);
  EXPECT_EQ(13, PointerRow(before));
  const auto& help = bench.RowsAt(7);
  EXPECT_EQ("║ This screen has two sides. The left side ║", testing::Columns(help[2], 1, 44));
  EXPECT_EQ(before, bench.RowsAt(9));
}

TEST(WeeklyScreen, OptionHelpInsideTheMenuThenBackToTheScreen) {
  WeekstatBench bench(WeekRunner());
  bench.Press({kDown, kEnter, kF2, kDown, kF1, kEsc, kEsc, kEsc});
  bench.RunToEnd();
  const auto& screen = bench.RowsAt(2);
  const auto& help = bench.RowsAt(5);
  EXPECT_EQ("║ Clear option:                            ║", testing::Columns(help[2], 1, 44));
  EXPECT_EQ("╚══════════════════════════════════════════╝", testing::Columns(help[13], 1, 44));
  const auto& menu_again = bench.RowsAt(6);
  EXPECT_EQ("► . Clear", testing::Columns(menu_again[3], 62, 9));
  // The help box reached down to row 14, so these rows show that what it covered was put back
  // while the menu was still open.
  for (int row = 7; row <= 16; ++row) {
    EXPECT_EQ(screen[static_cast<size_t>(row - 1)], menu_again[static_cast<size_t>(row - 1)]);
  }
  EXPECT_EQ(screen, bench.RowsAt(7));
}

TEST(WeeklyScreen, NoGoalMeansNoVarianceCellAndNoBar) {
  struct Case {
    float goal_distance;
    float goal_rate;
    const char* variance_row;
    const char* track_row;
  };
  // Each goal is handled by itself. Without a distance goal the bar gives way to the No Goal text
  // and the distance variance is blank; without a rate goal only the rate variance goes, since the
  // bar measures distance.
  const Case cases[] = {
      {0.0f, 8.5f,
       "  │ Variance│       │              │  +0.0  │││ -16.0 │              │  +0.0  │ ",
       "               Goal:       No  Goal          │   Goal: ████                     "},
      {25.0f, 0.0f,
       "  │ Variance│ -22.0 │              │        │││ -16.0 │              │  +0.0  │ ",
       "               Goal: ███                     │   Goal: ████                     "},
  };
  for (const auto& c : cases) {
    auto record = WeekRunner();
    record.WeekGoalDistance = c.goal_distance;
    record.WeekGoalRate = c.goal_rate;
    WeekstatBench bench(record);
    KeysApart(bench, {kDown, kEnter, kEsc});
    bench.RunToEnd();
    EXPECT_EQ(c.variance_row, bench.RowsAt(2)[19]);
    EXPECT_EQ(c.track_row, bench.RowsAt(2)[22]);
  }
}

TEST(WeeklyScreen, AKeyDuringTheOpeningPauseEndsItAndIsHandledAfterTheBars) {
  WeekstatBench bench(WeekRunner());
  bench.Press({kDown, kEnter});
  bench.device.PressAt(0.25, kEsc);
  bench.RunToEnd();
  ASSERT_FALSE(bench.device.events().empty());
  const auto& pause = bench.device.events().front();
  EXPECT_EQ(Event::kWait, pause.kind);
  EXPECT_DOUBLE_EQ(0.25, pause.seconds);
  // Only the opening pause is shortened: the full 7.3 seconds less 0.75 is 6.55. The Esc is kept
  // until both bars are finished, and then it leaves the screen.
  EXPECT_NEAR(0.25 + (0.3 + 1.8 + 0.1) + (1.8 + 0.4 + 1.8 + 0.1), bench.device.Now(), 1e-9);
  EXPECT_EQ("meru", bench.launcher.started().at(0));
}

TEST(WeeklyScreen, DamagedFiguresNeitherCrashNorSpillPastTheEdge) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  auto record = WeekRunner();
  record.Week[0] = {kNaN, 1e30f, -5.0f, 1e30f};
  record.Week[1] = {1e30f, 0, 1e30f, 0};
  record.Week[2] = {-3.0f, -1.0f, -10.0f, 0};
  record.PrevWeek[0] = {-1e30f, kNaN, 0, 0};
  // A tiny goal that is not zero does not count as no goal, so the percentage is worked out with
  // an enormous quotient.
  record.WeekGoalDistance = 1e-30f;
  record.WeekGoalRate = kNaN;
  record.PrevWeekGoalDistance = -1e30f;
  record.PrevWeekEndYear = -32768;
  WeekstatBench bench(record);
  // The damaged record is taken through showing, help, Clear, showing again and the print dialog,
  // so each of these meets the bad figures.
  bench.Press({kEnter, kF1, kEsc, kF2, kUp, kEnter, kEnter, kF2, kEnter});
  bench.Type("12311999");
  bench.Press({kEnter, kEsc});
  bench.RunToEnd();
  const auto& shown = bench.RowsAt(1);
  // A row equal to its own first 80 columns has nothing beyond the right edge.
  for (const auto& row : shown) EXPECT_EQ(row, testing::Columns(row, 1, 80));
  EXPECT_EQ("  NaN ", testing::Columns(shown[9], 15, 6));
  // A number too wide for its cell starts with a percent sign and is cut off at the cell's edge.
  EXPECT_EQ("%1", testing::Columns(shown[9], 23, 2));
  EXPECT_EQ(66u, bench.printer.lines().size());
  // The date typed in the print dialog must reach the stored record even when the other figures
  // are unusable.
  const auto stored = bench.ReadRecord(2);
  EXPECT_EQ(12, stored.WeekEndMonth);
  EXPECT_EQ(31, stored.WeekEndDay);
  EXPECT_EQ(1999, stored.WeekEndYear);
}

// A window of 24 rows shows the screen without its top bar: help, the options menu, the print
// dialog and the day and week pointers must all live below it.
TEST(ShortWindow, NothingButTheTopBarIsLost) {
  WeekstatBench bench(WeekRunner());
  bench.device.KeepSnapshots(true);
  bench.device.SetWindow(24, 80);
  bench.Press({kDown, kEnter, kF1, kEsc, kF2, kDown, kF1, kEsc, kEsc});
  bench.PrintReport("03141990").Press(kEsc);
  bench.RunToEnd();
  // Makes sure the report was really printed, so that the check below covers the print dialog too.
  EXPECT_FALSE(bench.printer.lines().empty());
  EXPECT_EQ(testing::LostInAShortWindow(bench.device), std::vector<std::string>{});
  const auto& window = bench.device.snapshots().front();
  ASSERT_EQ(window.size(), 24u);
  // The window's last row is screen row 25, so the 24 visible rows are 2 to 25 and only row 1 is
  // cut off.
  EXPECT_EQ(window[23], bench.RowAt(0, 25));
}

}  // namespace
}  // namespace rwc::weekstat
