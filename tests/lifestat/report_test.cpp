// The printed lifetime report: the page against its golden copy, the margins, a cancelled
// dialog, a failing printer, and the files left as they were after a session using every key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "tests/lifestat/session.h"
#include "tests/support/golden.h"

namespace rwc::lifestat::test {
namespace {

// What the printer received, each line ended by its CR LF.
std::string PrinterStream(const Session& session) {
  std::string stream;
  for (const std::string& line : session.printer.lines()) stream += line + "\r\n";
  return stream;
}

TEST(LifetimeReport, PageMatchesTheGoldenPage) {
  Session session(FixtureRunner());
  session.PrintReport("03071990").Press(kEsc);
  session.RunToEnd();
  EXPECT_GOLDEN(PrinterStream(session), "lifetime_report.page");
  EXPECT_EQ(session.printer.jobs(), 1);
  // Keys: 0 F2, 1 Enter, 2 the first digit in the dialog.
  EXPECT_EQ(session.TextAt(2, 6, 22, 18), "ENTER CURRENT DATE");
}

// A value too wide for its pattern pushes the next item along only when it runs into that
// item's column; one that ends just before it leaves the next item where it belongs.
TEST(LifetimeReport, SpilledValuesAndTheNextItemsColumn) {
  struct Spill {
    std::string_view name;
    std::function<void(frame::ParticipantRecord&)> damage;
    int line;
    std::string expected;
  };
  // Columns count from 1. The year follows 34 blanks and "%-32768" fills 35 to 41, so the distance
  // keeps its place. In the second case "%-123,456.0" starts at column 40 and ends at 50, and the
  // figure 3 still lands in column 53. In the third, the date fills columns 27 to 44, past column
  // 40 where the distance starts, so the distance and all after it move right.
  const Spill cases[] = {
      {"a year that ends at column 41", [](auto& r) { r.TopYears[1].Year = -32768; }, 22,
       std::string(34, ' ') + "%-32768     0.0"},
      {"an event distance that ends at column 50",
       [](auto& r) { r.LongEvents[1].Distance = -123456.0; }, 31,
       std::string(26, ' ') + "10-14-1990   %-123,456.0  3" + std::string(7, ' ') + " 5"},
      {"a date that runs past the distance's column",
       [](auto& r) { r.LongEvents[0].Month = -32768, r.LongEvents[0].Day = -32768; }, 30,
       std::string(26, ' ') + "-32768--32768-1989     26.2   3   41"},
  };
  for (const Spill& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    frame::ParticipantRecord record = FixtureRunner();
    // The damage has to be done before the Session is built, because its constructor writes the
    // record to the participant file.
    c.damage(record);
    Session session(record);
    session.PrintReport().Press(kEsc);
    session.RunToEnd();
    EXPECT_EQ(session.printer.lines().at(static_cast<size_t>(6 + c.line - 1)), c.expected);
  }
}

TEST(LifetimeReport, TopMarginAndPageLength) {
  struct Layout {
    std::string_view typed;
    size_t top, fill;
  };
  // The digits after the eight of the date fill the top margin and then the page length. "0" gives
  // no margin and 0 + 42 + 24 = 66 lines; "18112" gives a margin of 18 and a page of 112, so 112 -
  // 18 - 42 = 52 lines fill it up.
  const Layout layouts[] = {
      {"03071990", 6, 18},
      {"030719900", 0, 24},
      {"0307199018112", 18, 52},
  };
  const std::string title =
      "                          L I F E T I M E  S T A T I S T I C S                ";
  const std::string rule = std::string(30, ' ') + std::string(33, '-') + std::string(15, ' ');
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(std::string(layout.typed));
    Session session(FixtureRunner());
    session.PrintReport(layout.typed).Press(kEsc);
    session.RunToEnd();
    const auto& lines = session.printer.lines();
    // The count is asserted, not just expected, because the indexes below rely on it. The body is
    // 42 lines long, from the title at index top to the rule at top + 41.
    ASSERT_EQ(lines.size(), layout.top + 42 + layout.fill);
    for (size_t i = 0; i < layout.top; ++i) EXPECT_EQ(lines[i], "") << "margin line " << i;
    EXPECT_EQ(lines[layout.top], title);
    EXPECT_EQ(lines[layout.top + 41], rule);
    for (size_t i = layout.top + 42; i < lines.size(); ++i)
      EXPECT_EQ(lines[i], "") << "fill line " << i;
  }
}

TEST(LifetimeReport, EscInTheDialogPrintsNothingAndRepaints) {
  struct Cancel {
    std::string_view name;
    std::string_view typed;
    std::vector<platform::Key> keys;
  };
  const Cancel cancels[] = {
      {"in the month", "", {}},
      {"in the page length", "03071990", {kTab}},
      {"after a failed check", "13071990", {kEnter}},
  };
  for (const Cancel& cancel : cancels) {
    SCOPED_TRACE(cancel.name);
    Session session(WithChart());
    // Enter draws the chart first, so that the dialog is opened over a screen that differs from
    // the starting one; F2 and Enter then open the dialog.
    session.Press(kEnter).Press(kF2).Press(kEnter);
    session.Type(cancel.typed);
    for (const platform::Key key : cancel.keys) session.Press(key);
    session.Press(kEsc).Press(kEsc);
    session.RunToEnd();
    EXPECT_TRUE(session.printer.lines().empty());
    EXPECT_EQ(session.printer.jobs(), 0);
    // The screen at key 0 had no chart yet. Equality with it shows that leaving the dialog
    // repaints the whole screen and also takes away the chart drawn before.
    EXPECT_EQ(session.FinalRows(), session.RowsAt(0));
  }
}

// The screen as lifestat started, with the notice on the key bar in place of the keys.
void ExpectFirstScreenWithNotice(const Session& session, const std::string& notice) {
  for (size_t row = 0; row < 24; ++row) {
    SCOPED_TRACE(row + 1);
    EXPECT_EQ(session.FinalRows()[row], session.RowsAt(0)[row]);
  }
  // The notice starts in column 5 and blanks fill the row to 80, so any remains of the usual key
  // names would fail the comparison.
  std::string bar = "    " + notice;
  bar.resize(80, ' ');
  EXPECT_EQ(session.FinalRows()[24], bar);
}

TEST(LifetimeReport, AFailingPrinterLosesLinesAndSaysSo) {
  Session session(WithChart());
  session.printer.FailFrom(10);
  session.Press(kEnter).PrintReport().Press(kEsc);
  session.RunToEnd();
  EXPECT_EQ(session.printer.lines().size(), 10u);
  EXPECT_EQ(session.printer.jobs(), 1);
  ExpectFirstScreenWithNotice(session,
                              "The report was not printed: the test printer stopped taking lines");
}

TEST(LifetimeReport, TheKeyBarSaysWhereTheReportWent) {
  for (const auto& destination : rwc::testing::PrintDestinations()) {
    SCOPED_TRACE(destination.what);
    Session session(WithChart());
    std::string notice;
    // The destination needs the session's directory, so the session comes first. The printer is
    // handed over by reference and has to live until the run is over.
    const auto printer = destination.make(session.dir(), notice);
    session.UsePrinter(*printer);
    session.Press(kEnter).PrintReport().Press(kEsc);
    session.RunToEnd();
    ExpectFirstScreenWithNotice(session, notice);
  }
}

std::set<std::filesystem::path> Listing(const std::filesystem::path& dir) {
  std::set<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path());
  return names;
}

TEST(LifetimeReport, NoFileChangesWhateverTheUserDoes) {
  for (const char* module_code : {"l", "w"}) {
    SCOPED_TRACE(::testing::Message() << "module code " << module_code);
    frame::ParticipantRecord record = WithChart();
    // The two areas get recognisable byte patterns, so that a record written back with them
    // blanked or shifted would differ from the copy taken below.
    record.MainArea1.fill(0xA5);
    record.MainArea2.fill(0x5A);
    record.WeekEndMonth = 2;
    Session session(record, {.sound = "1", .module_code = module_code});
    // The copies are taken after the constructor has written the files and before the first key is
    // played, so they show the state that the session must leave behind.
    const std::string db = session.ReadText("rwc.db2");
    const std::string ovl = session.ReadText("rwc.ovl");
    const std::string cnf = session.ReadText("rwc.cnf");
    const auto files = Listing(session.dir());
    session.Press(kEnter).Press(kF1).Press(kDown).Press(kUp).Press(kEsc).Press(kEnter);
    session.Press(kF2).Press(kDown).Press(kF1).Press(kEsc).Press(kUp).Press(kEsc);
    // Up from the first menu entry wraps round to Clear, so this pass clears the chart before the
    // report is printed.
    session.Press(kF2).Press(kUp).Press(kEnter);
    session.PrintReport("12311999");
    session.Press(kF2).Press(kEnter).Press(kEsc);
    session.Press(platform::Extended(platform::keys::kF3)).Press(platform::Plain('x'));
    session.Press(kEsc);
    session.RunToEnd();
    // The dialog is opened twice but left with Esc the second time, so there is one page: 6 margin
    // lines, 42 of body and 18 of fill.
    EXPECT_EQ(session.printer.lines().size(), 66u);
    EXPECT_EQ(session.ReadText("rwc.db2"), db);
    EXPECT_EQ(session.ReadText("rwc.ovl"), ovl);
    EXPECT_EQ(session.ReadText("rwc.cnf"), cnf);
    EXPECT_EQ(Listing(session.dir()), files);
  }
}

}  // namespace
}  // namespace rwc::lifestat::test
