// The lifetime screen: its layout and colours, the year and event tables, the chart with its
// tones and waits, the chart's state across help, menu and Clear, and the help texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "frame/data_files.h"
#include "platform/device.h"
#include "screen/conventions.h"
#include "tests/lifestat/session.h"
#include "tests/support/golden.h"

namespace rwc::lifestat::test {
namespace {

using Event = platform::HeadlessDevice::Event;

std::vector<std::string> Rows(const std::vector<std::string>& screen, int first, int last) {
  // Rows are numbered from 1 and both ends are included: rows 22 to 24 are the elements 21 to 23.
  return {screen.begin() + first - 1, screen.begin() + last};
}

frame::ParticipantRecord WithYears(double current, double previous) {
  frame::ParticipantRecord record = FixtureRunner();
  record.CurYearDistance = current;
  record.PrevYearDistance = previous;
  return record;
}

// The tones and waits of one chart of the given number of segments.
std::vector<Event> ChartEvents(int segments, bool sound) {
  const double tick = platform::kTickSeconds;
  // The opening pause comes first whether or not there is sound. The last field stays 0
  // throughout, because ExpectEvents does not compare start times.
  std::vector<Event> events{{Event::kWait, 0, 1.0, 0}};
  // With sound a step is a tone of the given number of ticks; without it, each step is a wait of
  // 0.1 second whatever its tick count.
  const auto step = [&](double frequency, double ticks) {
    if (sound) {
      events.push_back({Event::kTone, frequency, ticks * tick, 0});
    } else {
      events.push_back({Event::kWait, 0, 0.1, 0});
    }
  };
  // A segment with sound is two tones, 1 + 0.9 = 1.9 ticks in all. Silent, it is a single wait, so
  // the second event must not be added.
  for (int i = 0; i < segments; ++i) {
    step(1500, 1);
    if (sound) events.push_back({Event::kTone, 32000, 0.9 * tick, 0});
  }
  for (int i = 0; i < 18; ++i) step(32000, 0.4);
  step(1200, 1);
  return events;
}

// From the first tone or wait to the end of the last.
double Duration(const std::vector<Event>& events) {
  // This includes any gap between events, which Sum leaves out. The list must not be empty, as
  // front() and back() need an element.
  return events.back().start + events.back().seconds - events.front().start;
}

double Sum(const std::vector<Event>& events) {
  double seconds = 0;
  // Only the lengths are added, so the long waits for the next key between two charts do not
  // count.
  for (const Event& event : events) seconds += event.seconds;
  return seconds;
}

void ExpectEvents(const std::vector<Event>& actual, const std::vector<Event>& expected) {
  // ASSERT leaves this helper when the counts differ, before the loop could index past the end of
  // the shorter list.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "event " << i);
    EXPECT_EQ(actual[i].kind, expected[i].kind);
    EXPECT_EQ(actual[i].frequency, expected[i].frequency);
    EXPECT_NEAR(actual[i].seconds, expected[i].seconds, 1e-9);
  }
}

TEST(LifetimeScreen, LayoutMatchesTheGoldenScreen) {
  Session session(FixtureRunner());
  session.Press(kEsc);
  session.RunToEnd();
  EXPECT_GOLDEN(testing::ScreenText(session.FinalRows()), "lifetime_screen.txt");
  EXPECT_FALSE(session.console.cursor().visible);
}

// lifestat only reads rwc.db2: a file that may not be written (a shared folder, a copied CD) is
// shown as any other.
TEST(LifetimeScreen, AReadOnlyRwcDb2IsShownAsAnyOther) {
  Session session(FixtureRunner());
  ASSERT_EQ(::chmod(session.File("rwc.db2").c_str(), 0444), 0);
  session.Press(kEsc);
  // The superuser may write a file whatever its mode bits say, so the run has to be made as an
  // ordinary user for mode 0444 to mean anything.
  testing::AsAnOrdinaryUser([&] { session.RunToEnd(); });
  EXPECT_GOLDEN(testing::ScreenText(session.FinalRows()), "lifetime_screen.txt");
}

// The colours of every cell in each colour set, monochrome ("3") included, against the golden
// colour screens.
TEST(LifetimeScreen, ColorsMatchTheGoldenColorScreens) {
  for (const std::string color_set : {"1", "2", "3"}) {
    SCOPED_TRACE("colour set " + color_set);
    Session session(WithYears(412.5, 0), {.color_set = color_set});
    session.Press(kEsc);
    session.RunToEnd();
    EXPECT_GOLDEN(testing::ScreenColors(session.console),
                  "lifetime_screen_colours_" + color_set + ".txt");
  }
}

TEST(LifetimeScreen, TablesInStoredOrderWithEmptySlots) {
  frame::ParticipantRecord record = FixtureRunner();
  // A current year of 0 is printed as 0 beside "Current", whereas a year of 0 in the table leaves
  // its cell blank.
  record.CurYear = 0;
  Session session(record);
  session.Press(kEsc);
  session.RunToEnd();
  // Slot 3 is higher than slot 1 and still shown last; empty slots keep their key cell blank.
  EXPECT_EQ(session.FinalText(15, 11, 18), " 1989 │    1022.0 ");
  EXPECT_EQ(session.FinalText(17, 11, 18), "      │       0.0 ");
  // The stored 1310.25 is rounded to one decimal for the screen.
  EXPECT_EQ(session.FinalText(19, 11, 18), " 1987 │    1310.3 ");
  EXPECT_EQ(session.FinalText(15, 43, 31), " 05-06-1989 │   26.2 │  3 │ 41 ");
  // The stored 2.6 is shown as a whole number, rounded to 3 and not cut to 2.
  EXPECT_EQ(session.FinalText(17, 43, 31), " 10-14-1990 │   13.1 │  3 │  5 ");
  EXPECT_EQ(session.FinalText(19, 43, 31), "            │    0.0 │  0 │  0 ");
  EXPECT_EQ(session.FinalText(6, 46, 13), "Current  0   ");
  EXPECT_EQ(session.FinalText(8, 46, 13), "Previous 1989");
}

TEST(LifetimeScreen, AMonthAndDayOfNineAreShownAs09OnTheScreenAndThePage) {
  frame::ParticipantRecord record = FixtureRunner();
  record.StartMonth = 9;
  record.StartDay = 9;
  record.LongEvents[0].Month = 9;
  record.LongEvents[0].Day = 9;
  Session session(record);
  session.PrintReport().Press(kEsc);
  session.RunToEnd();
  EXPECT_EQ(session.FinalText(8, 9, 10), "09-09-1988");
  EXPECT_EQ(session.FinalText(15, 44, 10), "09-09-1989");
  // Body lines 10 (the start date) and 30 (the first event) below the six-line top margin.
  const auto& page = session.printer.lines();
  // substr counts from 0, so the start date begins in column 50 of the page and the event date in
  // column 27.
  EXPECT_EQ(page.at(6 + 10 - 1).substr(49, 10), "09-09-1988");
  EXPECT_EQ(page.at(6 + 30 - 1).substr(26, 10), "09-09-1989");
}

TEST(Chart, RatioOneAndAQuarterThenClear) {
  Session session(WithYears(1250, 1000));
  session.Press(kEnter).Press(kF2).Press(kUp).Press(kEnter).Press(kEsc);
  session.RunToEnd();
  EXPECT_EQ(session.TextAt(1, 23, 30, 42), Bar(20) + " █");
  EXPECT_EQ(session.TextAt(1, 24, 46, 5), "125 %");
  // Clear empties the bar, removes the marker, shows 0 % and repaints what the menu covered.
  EXPECT_EQ(session.FinalRows(), session.RowsAt(0));
  EXPECT_GOLDEN(testing::ScreenColors(session.console), "lifetime_chart_cleared_colours_1.txt");
}

TEST(Chart, MarkerAndSegmentsInColorAndMonochrome) {
  struct Look {
    std::string color_set;
    std::string_view segment;
  };
  for (const Look& look : {Look{"1", "██"}, Look{"3", "░░"}}) {
    SCOPED_TRACE("colour set " + look.color_set);
    Session session(WithYears(1250, 1000), {.color_set = look.color_set});
    session.Press(kEnter).Press(kEsc);
    session.RunToEnd();
    EXPECT_EQ(session.FinalText(23, 30, 42), Bar(20, look.segment) + " █");
    EXPECT_GOLDEN(testing::ScreenColors(session.console),
                  "lifetime_chart_colours_" + look.color_set + ".txt");
  }
}

TEST(Chart, TonesAndWaitsOnTheVirtualClock) {
  struct Pacing {
    std::string sound;
    double current;
    int segments;
    double seconds;
  };
  const double tick = platform::kTickSeconds;
  // One segment stands for 5 % and a started one counts in full: 450 / 1000 gives 9, 60 / 1000
  // gives 6 % and so 2, and 1250 / 1000 stops at 20. Silent, 20 segments take 1 + 2.0 + 1.8 + 0.1
  // = 4.9 seconds.
  const Pacing cases[] = {
      {"0", 1250, 20, 1 + 2.0 + 1.8 + 0.1},
      {"0", 450, 9, 1 + 0.9 + 1.8 + 0.1},
      {"1", 1250, 20, 1 + 20 * 1.9 * tick + 18 * 0.4 * tick + tick},
      {"1", 60, 2, 1 + 2 * 1.9 * tick + 18 * 0.4 * tick + tick},
      // Any other switch value is silent.
      {"2", 1250, 20, 1 + 2.0 + 1.8 + 0.1},
  };
  for (const Pacing& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sound " << c.sound << ", " << c.current << " / 1000");
    Session session(WithYears(c.current, 1000), {.sound = c.sound});
    session.Press(kEnter).Press(kEsc);
    session.RunToEnd();
    ExpectEvents(session.device.events(), ChartEvents(c.segments, c.sound == "1"));
    // ExpectEvents has checked each length; the total from first start to last end also shows that
    // no time passes between the events.
    EXPECT_NEAR(Duration(session.device.events()), c.seconds, 1e-9);
  }
}

TEST(Chart, AKeyEndsTheOpeningPauseAndWaitsForTheLoop) {
  Session session(WithYears(1250, 1000));
  session.Press(kEnter);
  session.device.PressAt(0.25, kEsc);
  session.RunToEnd();
  std::vector<Event> expected = ChartEvents(20, false);
  // Only the pause is cut short, to 0.25 second. The early Esc stays pending while the chart is
  // drawn to its end, and so the percentage is on the final screen.
  expected.front().seconds = 0.25;
  ExpectEvents(session.device.events(), expected);
  EXPECT_EQ(session.FinalText(24, 46, 5), "125 %");
}

// Enter draws the chart once; a template paint or Clear lets it draw again, the menu's Esc
// does not.
TEST(Chart, EnterAgainDrawsOnlyAfterClearPrintOrHelp) {
  struct Script {
    std::string_view name;
    std::vector<platform::Key> keys;
    int charts;
  };
  const Script scripts[] = {
      {"Enter twice", {kEnter, kEnter}, 1},
      {"menu closed with Esc", {kEnter, kF2, kEsc, kEnter}, 1},
      {"unknown keys",
       {kEnter, platform::Extended(platform::keys::kF3), platform::Plain('x'), kEnter},
       1},
      {"Clear", {kEnter, kF2, kUp, kEnter, kEnter}, 2},
      {"help", {kEnter, kF1, kEsc, kEnter}, 2},
      {"option help", {kEnter, kF2, kF1, kEsc, kEsc, kEnter}, 2},
      {"cancelled print", {kEnter, kF2, kEnter, kEsc, kEnter}, 2},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    Session session(WithYears(1250, 1000));
    for (const platform::Key key : script.keys) session.Press(key);
    session.Press(kEsc);
    session.RunToEnd();
    // One silent chart of 20 segments takes 4.9 seconds, so two come to 9.8. A sum is needed here
    // because the charts are separated by the waits for keys.
    EXPECT_NEAR(Sum(session.device.events()), script.charts * 4.9, 1e-9);
  }
}

TEST(Chart, HelpKeepsTheBarAndEnterDrawsItAgainWithSound) {
  Session session(WithYears(1250, 1000), {.sound = "1"});
  session.Press(kEnter).Press(kF1).Press(kEsc).Press(kEnter).Press(kEsc);
  session.RunToEnd();
  // Keys: 0 Enter, 1 F1, 2 Esc in the help box, 3 Enter, 4 Esc.
  EXPECT_EQ(Rows(session.RowsAt(3), 22, 24), Rows(session.RowsAt(1), 22, 24));
  // Help covers the upper rows, which come back as they were before the chart, while rows 22 to 24
  // keep the drawn bar.
  EXPECT_EQ(Rows(session.RowsAt(3), 1, 21), Rows(session.RowsAt(0), 1, 21));
  EXPECT_EQ(session.RowsAt(3)[24], session.RowsAt(0)[24]);
  // The second drawing is a full one with its own opening pause, so the expected list is the same
  // chart twice over.
  std::vector<Event> twice = ChartEvents(20, true);
  const std::vector<Event> once = twice;
  twice.insert(twice.end(), once.begin(), once.end());
  ExpectEvents(session.device.events(), twice);
  EXPECT_EQ(session.FinalText(23, 30, 42), Bar(20) + " █");
}

TEST(Chart, ZeroPreviousYearShowsTheCaptionAndEnterDoesNothing) {
  for (const char units : {'m', 'k'}) {
    frame::ParticipantRecord record = WithYears(412.5, 0);
    record.UnitsCode = units;
    Session session(record, {.sound = "1"});
    session.Press(kEnter).Press(kEsc);
    session.RunToEnd();
    // Both captions are 22 characters long, and with nine blanks on either side they fill the
    // bar's 40 columns.
    EXPECT_EQ(session.FinalText(23, 30, 40),
              std::string(9, ' ') +
                  (units == 'k' ? "No Previous Year Kmtrs" : "No Previous Year Miles") +
                  std::string(9, ' '));
    EXPECT_EQ(session.FinalRows(), session.RowsAt(0));
    // An empty list means that Enter did not even start the opening pause.
    EXPECT_TRUE(session.device.events().empty());
  }
}

std::string HelpLine(std::string_view text) {
  std::string line(text);
  // The text is padded to 40 columns; with a border and a blank on each side a help line is 44
  // columns wide, the width read from the screen.
  line.resize(40, ' ');
  return "║ " + line + " ║";
}

TEST(Help, WholeTextScrollsThroughItsSections) {
  struct Window {
    int downs;  // Down presses since the previous window
    int row;
    std::string_view text;
  };
  const Window windows[] = {
      {0, 3, "This screen displays significant dates"},
      {24, 3, "Automatic updating:"},
      {22, 3, "Options:"},
      {14, 3, "Print option:"},
      // The last window shows lines 85 to 96; lines 97 and 98 are never shown.
      {30, 9, "Clear option:"},
      {0, 14, "the screen."},
  };
  Session session(FixtureRunner());
  session.Press(kF1);
  for (const Window& w : windows) session.Press(kDown, w.downs);
  session.Press(kEsc).Press(kEsc);
  session.RunToEnd();
  // F1 is key 0, and RowsAt(1) is the screen on which key 1 was read. After n presses of Down the
  // screen to look at is therefore 1 + n.
  size_t key = 1;
  for (const Window& w : windows) {
    key += static_cast<size_t>(w.downs);
    SCOPED_TRACE(std::string(w.text));
    EXPECT_EQ(session.TextAt(key, w.row, 1, 44), HelpLine(w.text));
  }
}

TEST(Help, OptionSectionsAndTheMenuAfterwards) {
  Session session(WithYears(1250, 1000));
  session.Press(kEnter).Press(kF2).Press(kDown).Press(kF1).Press(kEsc);
  session.Press(kUp).Press(kF1).Press(kEsc).Press(kEsc).Press(kEsc);
  session.RunToEnd();
  // Keys: 0 Enter, 1 F2, 2 Down, 3 F1, 4 Esc (help), 5 Up, 6 F1, 7 Esc (help), 8 Esc (menu),
  // 9 Esc.
  const std::string_view clear_text[] = {
      "Clear option:",
      "",
      "Executing this option will clear the",
      "displayed percentage from the Percent",
      "Tracking Bar located at the bottom of",
      "the screen.",
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(session.TextAt(4, 3 + i, 1, 44), HelpLine(clear_text[i]));
  }
  // The six lines of this section fit, so the border follows directly in row 9 and has no scroll
  // mark. The longer Print section fills rows 3 to 14 and has the mark in its border.
  EXPECT_EQ(session.TextAt(4, 9, 1, 44), "╚" + screen::Repeat("═", 42) + "╝");
  // Back in the menu with the pointer unchanged, the bar as it was.
  EXPECT_EQ(session.TextAt(5, 4, 62, 9), "► . Clear");
  EXPECT_EQ(Rows(session.RowsAt(5), 22, 24), Rows(session.RowsAt(1), 22, 24));
  EXPECT_EQ(session.TextAt(7, 3, 1, 44), HelpLine("Print option:"));
  EXPECT_EQ(session.TextAt(7, 15, 1, 44),
            "╚" + screen::Repeat("═", 15) + "[ ↑↓ Scroll ]" + screen::Repeat("═", 14) + "╝");
  // The menu's Esc repaints the top rows and leaves the chart.
  EXPECT_EQ(session.FinalRows(), session.RowsAt(1));
}

// A window of 24 rows shows the screen without its top bar: help, the options menu and the print
// dialog must all live below it.
TEST(ShortWindow, NothingButTheTopBarIsLost) {
  Session session(WithChart());
  session.device.KeepSnapshots(true);
  session.device.SetWindow(24, 80);
  session.Press({kF1, kEsc, kF2, kDown, kF1, kEsc, kEsc});
  session.PrintReport().Press(kEsc);
  session.RunToEnd();
  // Without a printed page the dialog might not have been passed through, and the check for lost
  // text would prove less.
  EXPECT_FALSE(session.printer.lines().empty());
  EXPECT_EQ(testing::LostInAShortWindow(session.device), std::vector<std::string>{});
  const auto& window = session.device.snapshots().front();
  ASSERT_EQ(window.size(), 24u);
  // The 24-row window leaves out row 1 of the screen, so its last row, index 23, is row 25, the
  // key bar.
  EXPECT_EQ(window[23], session.RowAt(0, 25));
}

}  // namespace
}  // namespace rwc::lifestat::test
