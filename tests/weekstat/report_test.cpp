// The weekly report through the Print option: the page against its golden copy, margins and fill,
// captions, the cancelled dialog, and the week ending date stored after every report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/file_io.h"
#include "platform/spooler_printer.h"
#include "tests/support/golden.h"
#include "tests/support/record_compare.h"
#include "tests/weekstat/fixture.h"

namespace rwc::weekstat {
namespace {

std::string Page(const std::vector<std::string>& lines) {
  std::string page;
  for (const auto& line : lines) page += line + "\n";
  return page;
}

// The screen as it starts, with the notice on the key bar in place of the keys.
void ExpectFreshScreenWithNotice(const WeekstatBench& bench, size_t n, const std::string& notice) {
  for (size_t row = 0; row < 24; ++row) {
    SCOPED_TRACE(row + 1);
    EXPECT_EQ(bench.RowsAt(0)[row], bench.RowsAt(n)[row]);
  }
  std::string bar = "    " + notice;
  bar.resize(80, ' ');
  EXPECT_EQ(bar, bench.RowsAt(n)[24]);
}

// F2, Print, and the dialog's keys up to the Enter that accepts it.
TEST(WeeklyReport, ThePageOfTheWholeWeekWhateverTheScreenShows) {
  WeekstatBench bench(WeekRunner());
  bench.Press({kDown, kEnter});  // the screen shows Monday only
  bench.PrintReport("03071990");
  bench.Press({kEsc});
  bench.RunToEnd();
  EXPECT_GOLDEN(Page(bench.printer.lines()), "weekly_report_runner.txt");
  EXPECT_EQ(1, bench.printer.jobs());
  // The screen starts afresh: the pointer on All and no day shown, the key bar saying where the
  // report went.
  ExpectFreshScreenWithNotice(bench, bench.ScreenCount() - 1, "Report sent to printer test");
}

TEST(WeeklyReport, TopMarginBodyAndFillMakeThePageLength) {
  struct Case {
    const char* typed;
    std::vector<platform::Key> more;
    size_t top;
    size_t fill;
  };
  const Case cases[] = {
      {"03071990", {}, 6, 18},
      {"030719900", {kTab, Plain('1'), Plain('1'), Plain('2')}, 0, 70},
      {"0307199018", {}, 18, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    WeekstatBench bench(WeekRunner());
    bench.Press({kF2, kEnter});
    bench.Type(c.typed);
    for (const auto key : c.more) bench.device.Press(key);
    bench.Press({kEnter, kEsc});
    bench.RunToEnd();
    const auto& lines = bench.printer.lines();
    ASSERT_EQ(c.top + 42 + c.fill, lines.size());
    for (size_t i = 0; i < c.top; ++i) EXPECT_EQ("", lines[i]);
    EXPECT_EQ("                           W E E K L Y   S T A T I S T I C S                  ",
              lines[c.top]);
    EXPECT_EQ("                                    Lifetime Miles:      2,710.3",
              lines[c.top + 41]);
    for (size_t i = c.top + 42; i < lines.size(); ++i) EXPECT_EQ("", lines[i]);
  }
}

TEST(WeeklyReport, CyclerInKilometresAndAnEmptyWeek) {
  struct Case {
    const char* what;
    frame::ParticipantRecord record;
    std::vector<std::pair<size_t, std::string>> lines;  // body line (from 1) and its text
  };
  auto cycler = WeekRunner();
  cycler.ActivityCode = 'c';
  cycler.UnitsCode = 'k';
  cycler.Week = {};
  cycler.Week[0] = {20.0f, 1, 0, 0};
  cycler.Week[1] = {12.0f, 0, 0, 0};  // a distance without time has no speed
  cycler.WeekGoalRate = 18.0f;
  auto empty = WeekRunner();
  empty.Week = {};
  empty.WeekGoalDistance = 10.0f;
  empty.PrevYearDistance = 0;
  const Case cases[] = {
      {"cycler",
       cycler,
       {{3, "                                 Cycler: Smith, Joanna                        "},
        {8, "                                              Time       Kmtrs                "},
        {9, "                                  Kmtrs    Hrs Min Sec  per Hour              "},
        {11, "                       Monday      20.0     1   0   0     20.0"},
        {13, "                       Tuesday     12.0     0   0   0      0.0"},
        {25, "                         Actual    32.0     1   0   0     32.0"},
        {28, "                        Variance   +7.0                  +14.0"},
        {36, "                               Current  Year Kmtrs:    412.5"},
        {42, "                                    Lifetime Kmtrs:      2,710.3"}}},
      {"empty week",
       empty,
       {{11, "                       Monday       0.0     0   0   0      0.0"},
        {23, "                       Sunday       0.0     0   0   0      0.0"},
        {25, "                         Actual     0.0     0   0   0      0.0"},
        {26, "                         Goal      10.0                    8.5"},
        {28, "                        Variance  -10.0                   +8.5"},
        {31, "                        Percent of Goal Achieved:    0 %"},
        {39, "                               Current to Previous:   0.0 %"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WeekstatBench bench(c.record);
    bench.PrintReport("0307199018");
    bench.Press({kEsc});
    bench.RunToEnd();
    ASSERT_EQ(66u, bench.printer.lines().size());
    for (const auto& [k, text] : c.lines) {
      SCOPED_TRACE(k);
      EXPECT_EQ(text, bench.printer.lines()[18 + k - 1]);
    }
  }
}

TEST(WeeklyReport, ACancelledDialogPrintsAndStoresNothingAndStartsTheScreenAfresh) {
  WeekstatBench bench(WeekRunner());
  const std::string before = bench.ReadText("rwc.db2");
  bench.Press({kDown, kEnter, kF2, kEnter});
  bench.Type("0307");
  bench.Press({kEsc, kEsc});
  bench.RunToEnd();
  EXPECT_TRUE(bench.printer.lines().empty());
  EXPECT_EQ(0, bench.printer.jobs());
  EXPECT_EQ(before, bench.ReadText("rwc.db2"));
  EXPECT_EQ(bench.RowsAt(0), bench.RowsAt(bench.ScreenCount() - 1));
}

TEST(WeeklyReport, TwoReportsStoreTheSecondDateAndNothingElse) {
  const auto original = WeekRunner();
  WeekstatBench bench(original);
  bench.PrintReport("03071990");
  bench.PrintReport("11301991");
  bench.Press({kEsc});
  bench.RunToEnd();
  ASSERT_EQ(132u, bench.printer.lines().size());
  EXPECT_EQ("                               For Week Ended: 11-30-1991                     ",
            bench.printer.lines()[66 + 6 + 4]);
  auto expected = original;
  expected.WeekEndMonth = 11;
  expected.WeekEndDay = 30;
  expected.WeekEndYear = 1991;
  EXPECT_SAME_RECORD(bench.ReadRecord(2), expected);
  EXPECT_SAME_RECORD(bench.ReadRecord(1), testing::SampleRunner());
}

TEST(WeeklyReport, APrinterThatFailsSkipsLinesButNotTheDate) {
  WeekstatBench bench(WeekRunner());
  bench.printer.FailFrom(10);
  bench.PrintReport("03071990");
  bench.Press({kEsc});
  bench.RunToEnd();
  EXPECT_EQ(10u, bench.printer.lines().size());
  EXPECT_EQ(1, bench.printer.jobs());
  EXPECT_EQ(1990, bench.ReadRecord(2).WeekEndYear);
}

// A printer that lets another program act on rwc.db2 while the report is printing.
class MeanwhilePrinter : public platform::CapturePrinter {
 public:
  explicit MeanwhilePrinter(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
  bool PrintLine(std::string_view cp437) override {
    if (meanwhile_) std::exchange(meanwhile_, nullptr)();
    return CapturePrinter::PrintLine(cp437);
  }

 private:
  std::function<void()> meanwhile_;
};

int RunWith(WeekstatBench& bench, platform::Printer& printer) {
  platform::Drives drives(std::nullopt, std::nullopt, bench.dir());
  platform::Machine machine{bench.console, bench.device, printer, drives, bench.launcher};
  return frame::RunProgram(machine, Program());
}

TEST(WeeklyReport, AnEventPostedWhilePrintingIsKeptBesideTheDate) {
  const auto original = WeekRunner();
  WeekstatBench bench(original);
  auto posted = original;
  posted.Week[0].Distance += 5.0f;
  posted.LifetimeDistance += 5.0;
  MeanwhilePrinter printer([&] { bench.WriteRecords({testing::SampleRunner(), posted}); });
  bench.PrintReport("03071990");
  bench.Press({kDown, kEnter, kEsc});
  ASSERT_EQ(0, RunWith(bench, printer));
  auto expected = posted;
  expected.WeekEndMonth = 3;
  expected.WeekEndDay = 7;
  expected.WeekEndYear = 1990;
  EXPECT_SAME_RECORD(bench.ReadRecord(2), expected);
  // The screen goes on with the record as stored.
  EXPECT_EQ("   8.0", bench.Text(10, 14, 6));
}

TEST(WeeklyReport, ADateThatCannotBeStoredIsSaidOnTheScreen) {
  WeekstatBench bench(WeekRunner());
  MeanwhilePrinter printer([&] { std::filesystem::resize_file(bench.File("rwc.db2"), 0); });
  bench.PrintReport("03071990");
  bench.Press({Plain('x'), kEsc});
  ASSERT_EQ(0, RunWith(bench, printer));
  EXPECT_EQ(66u, printer.lines().size());
  const size_t n = bench.ScreenCount();
  const auto& message = bench.RowsAt(n - 2);
  EXPECT_EQ("  The week ending date was not saved:    ", testing::Columns(message[13], 11, 41));
  EXPECT_EQ("  rwc.db2 could not be written.          ", testing::Columns(message[14], 11, 41));
  EXPECT_EQ("  Press any key to go on.                ", testing::Columns(message[16], 11, 41));
  EXPECT_EQ(1, bench.device.bells());
  ExpectFreshScreenWithNotice(bench, n - 1, "Report sent to printer test");
}

// After every report the key bar says where it went until the next key, over the screen as it
// starts afresh, and the date is stored whether the page got there or not.
TEST(WeeklyReport, TheKeyBarSaysWhereTheReportWentUntilTheNextKey) {
  for (const auto& destination : testing::PrintDestinations()) {
    SCOPED_TRACE(destination.what);
    WeekstatBench bench(WeekRunner());
    std::string notice;
    const auto printer = destination.make(bench.dir(), notice);
    bench.UsePrinter(*printer);
    bench.PrintReport("03071990");
    bench.Press({kDown, kEsc});
    bench.RunToEnd();
    const size_t n = bench.ScreenCount();
    ExpectFreshScreenWithNotice(bench, n - 2, notice);
    // The next key takes the notice away and acts on the screen: the pointer moves to Monday.
    EXPECT_EQ(bench.RowsAt(0)[24], bench.RowsAt(n - 1)[24]);
    EXPECT_NE(bench.RowsAt(0)[7], bench.RowsAt(n - 1)[7]);
    EXPECT_EQ(1990, bench.ReadRecord(2).WeekEndYear);
  }
}

// The file the report falls back to is read on this computer, so it holds the name in UTF-8.
TEST(WeeklyReport, TheFallbackFileHoldsTheReportInUtf8) {
  auto record = WeekRunner();
  record.LastName.fill(' ');
  const std::string last = "M\x81ller";
  std::copy(last.begin(), last.end(), record.LastName.begin());
  WeekstatBench bench(record);
  platform::DefaultDestinationPrinter printer(
      bench.File("rwc.prn").string(), testing::StandInCommand(bench.dir(), "lp", "exit 1"),
      testing::StandInCommand(bench.dir(), "lpstat", "exit 1"));
  bench.UsePrinter(printer);
  bench.PrintReport("03071990");
  bench.Press({kEsc});
  bench.RunToEnd();
  const std::string page = bench.ReadText("rwc.prn");
  EXPECT_NE(std::string::npos, page.find("Runner: Müller, Joanna")) << page;
  EXPECT_EQ(std::string::npos, page.find('\x81'));
}

// The disk reports an error when asked to keep the stored date, after it was written: the date is
// in the record, and the screen says it was saved with the disk's warning.
TEST(WeeklyReport, AFailedFlushSaysTheDateWasSavedWithTheDisksWarning) {
  const auto original = WeekRunner();
  WeekstatBench bench(original);
  MeanwhilePrinter printer([] { platform::io::InjectFlushFailures(1, EIO); });
  bench.PrintReport("03071990");
  bench.Press({Plain('x'), kEsc});
  ASSERT_EQ(0, RunWith(bench, printer));
  platform::io::InjectFlushFailures(0, 0);
  auto expected = original;
  expected.WeekEndMonth = 3;
  expected.WeekEndDay = 7;
  expected.WeekEndYear = 1990;
  EXPECT_SAME_RECORD(bench.ReadRecord(2), expected);
  const size_t n = bench.ScreenCount();
  const auto& message = bench.RowsAt(n - 2);
  EXPECT_EQ("  The week ending date was saved, but    ", testing::Columns(message[13], 11, 41));
  EXPECT_EQ("  the disk reported an error: check it.  ", testing::Columns(message[14], 11, 41));
  EXPECT_EQ(1, bench.device.bells());
}

// A read-only rwc.db2 is still shown and printed from; the date that cannot be stored is said.
TEST(WeeklyReport, AReadOnlyFilePrintsAndSaysTheDateWasNotSaved) {
  const auto original = WeekRunner();
  WeekstatBench bench(original);
  ASSERT_EQ(::chmod(bench.File("rwc.db2").c_str(), 0444), 0);
  platform::CapturePrinter printer;
  bench.PrintReport("03071990");
  bench.Press({Plain('x'), kEsc});
  testing::AsAnOrdinaryUser([&] { ASSERT_EQ(0, RunWith(bench, printer)); });
  EXPECT_EQ(66u, printer.lines().size());
  EXPECT_SAME_RECORD(bench.ReadRecord(2), original);
  const size_t n = bench.ScreenCount();
  const auto& message = bench.RowsAt(n - 2);
  EXPECT_EQ("  The week ending date was not saved:    ", testing::Columns(message[13], 11, 41));
  EXPECT_EQ("  rwc.db2 is read-only.                  ", testing::Columns(message[14], 11, 41));
}

}  // namespace
}  // namespace rwc::weekstat
