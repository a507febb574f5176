// meru --import through the whole program: activity files against records, the record compared
// field by field and the journal line column by column; duplicates, the exit statuses, the
// command line's mistakes; and an import killed in the middle of a folder, then run again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/gear.h"
#include "frame/journal.h"
#include "frame/record.h"
#include "meru/gear.h"
#include "meru/import_folders.h"
#include "meru/import_run.h"
#include "platform/file_io.h"
#include "tests/meru/meru_bench.h"
#include "tests/support/bench.h"
#include "tests/support/case_name.h"
#include "tests/support/csv_split.h"
#include "tests/support/record_compare.h"

namespace rwc::testing {
namespace {

namespace journal = frame::journal;
using frame::ParticipantRecord;

// A TCX file of one activity: a lap with its totals, started at start (with its UTC offset).
std::string Tcx(const std::string& sport, const std::string& start, double seconds, double metres) {
  std::ostringstream text;
  text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       << "<TrainingCenterDatabase "
          "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n"
       << "<Activities><Activity Sport=\"" << sport << "\"><Id>" << start << "</Id>\n"
       << "<Lap StartTime=\"" << start << "\"><TotalTimeSeconds>" << seconds
       << "</TotalTimeSeconds><DistanceMeters>" << metres << "</DistanceMeters></Lap>\n"
       << "</Activity></Activities></TrainingCenterDatabase>\n";
  return text.str();
}

// A runner in kilometres in the year 2026 whose current week is 9 to 15 Nov 2026 (its ending
// date stored) and whose previous week is the week before it.
ParticipantRecord Runner() {
  ParticipantRecord r;
  r.ActivityCode = 'r';
  r.UnitsCode = 'k';
  for (size_t i = 0; i < 5; ++i) r.LastName[i] = "Moore"[i];
  for (size_t i = 0; i < 3; ++i) r.FirstName[i] = "Ann"[i];
  r.CurYear = 2026;
  r.PrevYear = 2025;
  r.CurYearDistance = 400;
  r.PrevYearDistance = 900;
  r.LifetimeDistance = 3000;
  r.WeekGoalDistance = 30;
  r.WeekGoalRate = 6;
  r.PrevWeekGoalDistance = 25;
  r.PrevWeekGoalRate = 6.5f;
  r.WeekEndMonth = 11, r.WeekEndDay = 15, r.WeekEndYear = 2026;
  r.PrevWeekEndMonth = 11, r.PrevWeekEndDay = 8, r.PrevWeekEndYear = 2026;
  r.Week[0] = {5, 0, 30, 0};
  r.PrevWeek[6] = {8, 0, 50, 0};
  r.LongEvents[0] = {3, 1, 2026, 15, 1, 30};
  r.LongEvents[1] = {4, 2, 2026, 10, 1, 0};
  r.LongEvents[2] = {5, 3, 2026, 12, 1, 10};
  return r;
}

ParticipantRecord InMiles(ParticipantRecord r) {
  r.UnitsCode = 'm';
  return r;
}

// The journal's lines below its header, each as its columns by name.
std::vector<std::map<std::string, std::string>> JournalLines(const TestBench& bench) {
  std::ifstream in(bench.File("rwc.jnl"), std::ios::binary);
  std::vector<std::map<std::string, std::string>> lines;
  std::vector<std::string> header;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto columns = SplitCsv(line);
    if (columns.front() == "posted") {
      header = columns;
      continue;
    }
    std::map<std::string, std::string> by_name;
    for (size_t i = 0; i < columns.size() && i < header.size(); ++i)
      by_name[header[i]] = columns[i];
    lines.push_back(by_name);
  }
  return lines;
}

struct Output {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadStream(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

Output Import(const TestBench& bench, std::vector<std::string> args) {
  args.insert(args.begin(), {"meru", "--import"});
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  const platform::Drives drives(std::nullopt, std::nullopt, bench.dir());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Output o;
  o.status =
      meru::RunImport(static_cast<int>(argv.size()), argv.data(), drives, out, err).value_or(-1);
  o.out = ReadStream(out);
  o.err = ReadStream(err);
  return o;
}

// The fifth column of each output line: where the activity went.
std::vector<std::string> Wheres(const std::string& out) {
  std::vector<std::string> wheres;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.rfind('\t');
    wheres.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
  }
  return wheres;
}

struct PlacementCase {
  const char* name;
  ParticipantRecord record;
  std::string sport;
  std::string start;
  double seconds;
  double metres;
  const char* where;
  int status;
  // The record as it must read after the import; empty: unchanged.
  std::function<void(ParticipantRecord&)> change;
  // The journal line's columns that differ from one added to this week on a Tuesday.
  std::map<std::string, std::string> columns;
};

// The columns every line of these cases holds, the figures of 5.049 km in 30 minutes added to
// this week on Tuesday 10 Nov 2026.
std::map<std::string, std::string> CommonColumns(const std::string& start) {
  return {{"record", "1"},
          {"last_name", "Moore"},
          {"first_name", "Ann"},
          {"kind", "event"},
          {"week", "add"},
          {"weekday", "Tuesday"},
          {"typed_distance", "5.049"},
          {"typed_unit", "km"},
          {"distance", "5"},
          {"unit", "km"},
          {"hours", "0"},
          {"minutes", "30"},
          {"seconds", "0"},
          {"long_event_date", ""},
          {"year", ""},
          {"year_distance", ""},
          {"goal_distance", ""},
          {"goal_rate", ""},
          {"started", start},
          {"source", "a.tcx"},
          {"gear", ""}};
}

void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PostsAsEvlogWouldHaveOnTheDay) {
  const PlacementCase& c = GetParam();
  TestBench bench;
  bench.WriteRecords({c.record});
  bench.WriteText("a.tcx", Tcx(c.sport, c.start, c.seconds, c.metres));
  const Output o = Import(bench, {bench.File("a.tcx").string()});
  EXPECT_EQ(o.status, c.status) << o.err;
  EXPECT_EQ(Wheres(o.out), std::vector<std::string>{c.where}) << o.out;
  ParticipantRecord expected = c.record;
  if (c.change) c.change(expected);
  EXPECT_SAME_RECORD(bench.ReadRecord(1), expected);

  const auto lines = JournalLines(bench);
  if (!c.change) {
    EXPECT_TRUE(lines.empty());
    return;
  }
  ASSERT_EQ(lines.size(), 1u);
  auto want = CommonColumns(c.start);
  for (const auto& [column, value] : c.columns) want[column] = value;
  char lifetime[64];
  std::snprintf(lifetime, sizeof lifetime, "%.17g", expected.LifetimeDistance);
  char check[16];
  std::snprintf(check, sizeof check, "%08x", frame::journal::RecordCheck(expected));
  want["lifetime"] = lifetime;
  want["record_check"] = check;
  const auto& line = lines.front();
  for (const auto& [column, value] : want) {
    const auto it = line.find(column);
    ASSERT_NE(it, line.end()) << column;
    if (column == "lifetime") {
      EXPECT_DOUBLE_EQ(std::stod(it->second), expected.LifetimeDistance);
    } else {
      EXPECT_EQ(it->second, value) << column;
    }
  }
  // The posting time is now, with its offset; the line's own check is there.
  EXPECT_EQ(line.at("posted").size(), 25u) << line.at("posted");
  EXPECT_EQ(line.at("line_check").size(), 8u);
}

void AddToThisWeekTuesday(ParticipantRecord& r) {
  r.Week[1] = {5, 0, 30, 0};
  r.CurYearDistance += 5;
  r.LifetimeDistance += 5;
}

INSTANTIATE_TEST_SUITE_P(
    Import, Placement,
    ::testing::Values(
        PlacementCase{"this week",
                      Runner(),
                      "Running",
                      "2026-11-10T07:00:00+01:00",
                      1800,
                      5049,
                      "this week, Tuesday",
                      0,
                      AddToThisWeekTuesday,
                      {}},
        // Miles: the kilometres cut to a tenth, converted and cut again as evlog does.
        PlacementCase{"this week in miles",
                      InMiles(Runner()),
                      "Running",
                      "2026-11-10T07:00:00-05:00",
                      1800.4,
                      5049,
                      "this week, Tuesday",
                      0,
                      [](ParticipantRecord& r) {
                        r.Week[1] = {3.1f, 0, 30, 0};
                        r.CurYearDistance += static_cast<double>(3.1f);
                        r.LifetimeDistance += static_cast<double>(3.1f);
                      },
                      {{"distance", "3.1"}, {"unit", "mi"}}},
        PlacementCase{"a later week begins it",
                      Runner(),
                      "Running",
                      "2026-11-18T06:30:00+01:00",
                      1800,
                      5049,
                      "new week, Wednesday",
                      0,
                      [](ParticipantRecord& r) {
                        r.PrevWeek = r.Week;
                        r.PrevWeekEndMonth = 11, r.PrevWeekEndDay = 15, r.PrevWeekEndYear = 2026;
                        r.PrevWeekGoalDistance = r.WeekGoalDistance;
                        r.PrevWeekGoalRate = r.WeekGoalRate;
                        r.WeekEndMonth = 0, r.WeekEndDay = 0, r.WeekEndYear = 0;
                        r.Week = {};
                        r.Week[2] = {5, 0, 30, 0};
                        r.CurYearDistance += 5;
                        r.LifetimeDistance += 5;
                      },
                      {{"week", "begin"}, {"weekday", "Wednesday"}}},
        // More than a week later: the previous week is the empty week before the new one.
        PlacementCase{"after a gap the previous week is empty",
                      Runner(),
                      "Running",
                      "2026-11-26T18:00:00+01:00",
                      1800,
                      5049,
                      "new week, Thursday",
                      0,
                      [](ParticipantRecord& r) {
                        r.PrevWeek = {};
                        r.PrevWeekEndMonth = 0, r.PrevWeekEndDay = 0, r.PrevWeekEndYear = 0;
                        r.PrevWeekGoalDistance = r.WeekGoalDistance;
                        r.PrevWeekGoalRate = r.WeekGoalRate;
                        r.WeekEndMonth = 0, r.WeekEndDay = 0, r.WeekEndYear = 0;
                        r.Week = {};
                        r.Week[3] = {5, 0, 30, 0};
                        r.CurYearDistance += 5;
                        r.LifetimeDistance += 5;
                      },
                      {{"week", "begin"}, {"weekday", "Thursday"}}},
        PlacementCase{"the previous week",
                      Runner(),
                      "Running",
                      "2026-11-07T09:00:00+01:00",
                      1800,
                      5049,
                      "previous week, Saturday",
                      0,
                      [](ParticipantRecord& r) {
                        r.PrevWeek[5] = {5, 0, 30, 0};
                        r.CurYearDistance += 5;
                        r.LifetimeDistance += 5;
                      },
                      {{"weekday", "Saturday"}}},
        PlacementCase{"older, this year",
                      Runner(),
                      "Running",
                      "2026-10-01T09:00:00+02:00",
                      1800,
                      5049,
                      "year and lifetime only",
                      0,
                      [](ParticipantRecord& r) {
                        r.CurYearDistance += 5;
                        r.LifetimeDistance += 5;
                      },
                      {{"weekday", "Thursday"}}},
        PlacementCase{"older, the previous year",
                      Runner(),
                      "Running",
                      "2025-06-01T09:00:00+02:00",
                      1800,
                      5049,
                      "year and lifetime only",
                      0,
                      [](ParticipantRecord& r) {
                        r.PrevYearDistance += 5;
                        r.LifetimeDistance += 5;
                      },
                      {{"weekday", "Sunday"}}},
        PlacementCase{"older than the years kept",
                      Runner(),
                      "Running",
                      "2020-06-02T09:00:00+02:00",
                      1800,
                      5049,
                      "lifetime only",
                      0,
                      [](ParticipantRecord& r) { r.LifetimeDistance += 5; },
                      {}},
        // Long enough for the three longest: it takes its own date, without a question.
        PlacementCase{"a long event",
                      Runner(),
                      "Running",
                      "2026-11-10T07:00:00+01:00",
                      6000,
                      20000,
                      "this week, Tuesday",
                      0,
                      [](ParticipantRecord& r) {
                        r.Week[1] = {20, 1, 40, 0};
                        r.CurYearDistance += 20;
                        r.LifetimeDistance += 20;
                        r.LongEvents[1] = {11, 10, 2026, 20, 1, 40};
                      },
                      {{"typed_distance", "20"},
                       {"distance", "20"},
                       {"hours", "1"},
                       {"minutes", "40"},
                       {"long_event_date", "2026-11-10"}}},
        PlacementCase{"an older long event",
                      Runner(),
                      "Running",
                      "2026-02-03T07:00:00+01:00",
                      6000,
                      20000,
                      "year and lifetime only",
                      0,
                      [](ParticipantRecord& r) {
                        r.CurYearDistance += 20;
                        r.LifetimeDistance += 20;
                        r.LongEvents[1] = {2, 3, 2026, 20, 1, 40};
                      },
                      {{"typed_distance", "20"},
                       {"distance", "20"},
                       {"hours", "1"},
                       {"minutes", "40"},
                       {"long_event_date", "2026-02-03"}}},
        PlacementCase{"another year",
                      Runner(),
                      "Running",
                      "2027-01-01T09:00:00+01:00",
                      1800,
                      5049,
                      "Begin a New Year first",
                      1,
                      nullptr,
                      {}},
        PlacementCase{"another sport",
                      Runner(),
                      "Biking",
                      "2026-11-10T07:00:00+01:00",
                      1800,
                      5049,
                      "a ride: not posted",
                      1,
                      nullptr,
                      {}},
        PlacementCase{"after today",
                      Runner(),
                      "Running",
                      "2099-11-10T07:00:00+01:00",
                      1800,
                      5049,
                      "dated after today",
                      1,
                      nullptr,
                      {}}),
    [](const auto& param) { return CaseName(param.param.name); });

TEST(Import, TheSameActivityIsPostedOnce) {
  TestBench bench;
  bench.WriteRecords({Runner()});
  bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  // The same run as another file: started 30 s later, 1 % shorter.
  bench.WriteText("b.tcx", Tcx("Running", "2026-11-10T07:00:30+01:00", 1800, 5000));
  const Output first = Import(bench, {bench.File("a.tcx").string(), bench.File("b.tcx").string()});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Wheres(first.out),
            (std::vector<std::string>{"this week, Tuesday", "twice in this import"}));
  ParticipantRecord expected = Runner();
  AddToThisWeekTuesday(expected);
  EXPECT_SAME_RECORD(bench.ReadRecord(1), expected);
  // Again, by the same file and by the other one: both already in the history.
  for (const char* name : {"a.tcx", "b.tcx"}) {
    const Output again = Import(bench, {bench.File(name).string()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Wheres(again.out), std::vector<std::string>{"already in the history"}) << name;
  }
  EXPECT_SAME_RECORD(bench.ReadRecord(1), expected);
  EXPECT_EQ(JournalLines(bench).size(), 1u);
}

TEST(Import, ADryRunSaysTheSameAndWritesNothing) {
  TestBench bench;
  bench.WriteRecords({Runner()});
  bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  const std::string path = bench.File("a.tcx").string();
  const Output dry = Import(bench, {"--dry-run", path});
  EXPECT_EQ(dry.status, 0);
  EXPECT_SAME_RECORD(bench.ReadRecord(1), Runner());
  EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.jnl")));
  const Output real = Import(bench, {path});
  EXPECT_EQ(real.out, dry.out);
  EXPECT_EQ(real.out, path + "\t2026-11-10\t5.0 km\t0:30:00\tthis week, Tuesday\n");
}

TEST(Import, ARecordOfOtherRecordsAndFilesRefused) {
  TestBench bench;
  ParticipantRecord cycler = Runner();
  cycler.ActivityCode = 'c';
  bench.WriteRecords({cycler, Runner()});
  bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  bench.WriteText("cut.tcx",
                  Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049).substr(0, 200));
  // Record 2 is the runner; the cut file is refused beside the run that is posted.
  const Output o = Import(
      bench, {"--record", "2", bench.File("a.tcx").string(), bench.File("cut.tcx").string()});
  EXPECT_EQ(o.status, 1);
  const auto wheres = Wheres(o.out);
  ASSERT_EQ(wheres.size(), 2u) << o.out;
  EXPECT_EQ(wheres[0], "this week, Tuesday");
  EXPECT_EQ(wheres[1].rfind("refused: ", 0), 0u) << wheres[1];
  ParticipantRecord expected = Runner();
  AddToThisWeekTuesday(expected);
  EXPECT_SAME_RECORD(bench.ReadRecord(2), expected);
  EXPECT_SAME_RECORD(bench.ReadRecord(1), cycler);
}

TEST(Import, AWrongCommandLineChangesNothing) {
  TestBench bench;
  ParticipantRecord undated = Runner();
  undated.WeekEndMonth = undated.WeekEndDay = undated.WeekEndYear = 0;
  bench.WriteRecords({Runner(), undated});
  bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  const std::string a = bench.File("a.tcx").string();
  struct Wrong {
    std::vector<std::string> args;
    const char* says;
  };
  const Wrong wrong[] = {
      {{a}, "choose one with --record N"},
      {{"--record", "3", a}, "holds no record 3"},
      {{"--record", "x", a}, "--record takes a record number"},
      {{"--record", "1"}, "needs at least one file or folder"},
      {{"--week", "2026-11-31", "--record", "1", a}, "--week takes a day"},
      {{"--record", "1", "--quick", a}, "unknown option --quick"},
      // Record 2 stores no week ending date and has no history: the week must be named.
      {{"--record", "2", a}, "with --week YYYY-MM-DD"},
  };
  for (const Wrong& w : wrong) {
    const Output o = Import(bench, w.args);
    EXPECT_EQ(o.status, 2) << w.says;
    EXPECT_NE(o.err.find(w.says), std::string::npos) << o.err;
  }
  EXPECT_SAME_RECORD(bench.ReadRecord(1), Runner());
  EXPECT_SAME_RECORD(bench.ReadRecord(2), undated);
  EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.jnl")));
  // Named, the week places it.
  const Output named = Import(bench, {"--record", "2", "--week", "2026-11-12", a});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(Wheres(named.out), std::vector<std::string>{"this week, Tuesday"});
}

// The gear current as the activity is posted goes into its line.
TEST(Import, TheLineNamesTheCurrentGear) {
  TestBench bench;
  bench.WriteRecords({Runner()});
  frame::gear::List list;
  frame::gear::Gear shoes;
  shoes.record = 1;
  shoes.name = "Trail shoes";
  shoes.unit = 'k';
  shoes.current = true;
  list.gear.push_back(shoes);
  bench.WriteText("rwc.gea", frame::gear::FileText(list));
  bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  ASSERT_EQ(Import(bench, {bench.File("a.tcx").string()}).status, 0);
  const auto lines = JournalLines(bench);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("gear"), "Trail shoes");
}

// Record 1's gear: the current road shoes, trail shoes, retired racers; and record 2's spikes.
void WriteShoes(TestBench& bench) {
  frame::gear::List list;
  const auto add = [&](int record, const std::string& name, double start, bool current,
                       bool retired) {
    frame::gear::Gear g;
    g.record = record;
    g.name = name;
    g.unit = 'k';
    g.start_distance = start;
    g.current = current;
    g.retired = retired;
    list.gear.push_back(g);
  };
  add(1, "Road", 100, true, false);
  add(1, "Trail", 20, false, false);
  add(1, "Racers", 300, false, true);
  add(2, "Spikes", 0, true, false);
  bench.WriteText("rwc.gea", frame::gear::FileText(list));
}

// Each gear of record 1 by name with its distance so far from the journal, as the Gear screen
// and meru --export-gear count it.
std::map<std::string, double> GearDistances(const TestBench& bench) {
  const auto list = frame::gear::Read(bench.File("rwc.gea"));
  const auto history = meru::RecordHistory(bench.File("rwc.jnl"), 1);
  const auto uses = meru::GearUses(list, history.entries);
  std::map<std::string, double> distances;
  for (size_t i = 0; i < list.gear.size(); ++i) {
    if (list.gear[i].record == 1) {
      distances[list.gear[i].name] = meru::DistanceSoFar(list.gear[i], uses[i]);
    }
  }
  return distances;
}

// --gear NAME gives every activity that gear of the participant's in place of the current one;
// a name that is no gear of theirs in use (retired, another participant's, none) is a wrong
// command line, and nothing is written.
TEST(Import, TheGearOptionNamesTheGearOfEveryActivity) {
  TestBench bench;
  bench.WriteRecords({Runner()});
  WriteShoes(bench);
  bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  const std::string a = bench.File("a.tcx").string();
  for (const char* name : {"Racers", "Spikes", "trail", ""}) {
    const Output o = Import(bench, {"--gear", name, a});
    EXPECT_EQ(o.status, 2) << name << ": " << o.err;
    EXPECT_NE(o.err.find("has no gear in use named"), std::string::npos) << o.err;
    EXPECT_SAME_RECORD(bench.ReadRecord(1), Runner());
    EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.jnl"))) << name;
  }
  EXPECT_EQ(Import(bench, {"--gear"}).status, 2);

  const Output o = Import(bench, {"--gear", "Trail", a});
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = JournalLines(bench);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("gear"), "Trail");
  const std::map<std::string, double> want{{"Road", 100}, {"Trail", 25}, {"Racers", 300}};
  EXPECT_EQ(GearDistances(bench), want);
}

// An import cut short between the record's write and its journal line leaves the line pending:
// the next import finds the record holding the activity and adds the line, once; one cut short
// before the record's write finds the record without it and posts it.
TEST(Import, TheNextImportFinishesAPostingCutShort) {
  for (const bool record_written : {true, false}) {
    SCOPED_TRACE(record_written ? "the record written" : "the record not written");
    TestBench bench;
    bench.WriteRecords({Runner()});
    bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
    const std::string a = bench.File("a.tcx").string();
    ASSERT_EQ(Import(bench, {a}).status, 0);
    // What the posting left had the program ended after the record's write or before it.
    const std::string journal = bench.ReadText("rwc.jnl");
    const std::string line = journal.substr(journal.find("\r\n") + 2);
    std::filesystem::remove(bench.File("rwc.jnl"));
    char before[32];
    std::snprintf(before, sizeof before, "before,%08x\r\n", frame::journal::RecordCheck(Runner()));
    bench.WriteText("rwc.jnl-pending-1", line + before);
    if (!record_written) bench.WriteRecords({Runner()});

    const Output o = Import(bench, {a});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Wheres(o.out), std::vector<std::string>{record_written ? "already in the history"
                                                                     : "this week, Tuesday"});
    ParticipantRecord expected = Runner();
    AddToThisWeekTuesday(expected);
    EXPECT_SAME_RECORD(bench.ReadRecord(1), expected);
    const auto lines = JournalLines(bench);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("started"), "2026-11-10T07:00:00+01:00");
    if (record_written) {
      EXPECT_NE(bench.ReadText("rwc.jnl").find(line), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.jnl-pending-1")));
  }
}

// meru started from the shell after an import was cut short between the record and its line
// finishes that posting from what the import left, instead of adding a correction for the same
// change: the history counts the activity once.
TEST(Import, MeruStartedAfterAPostingCutShortCountsItOnce) {
  TestBench bench;
  bench.WriteRecords({Runner()});
  bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  ASSERT_EQ(Import(bench, {bench.File("a.tcx").string()}).status, 0);
  // The history before the import ends with a line that keeps the record as it was; the
  // activity's line is pending, the record holds it.
  const std::string journal = bench.ReadText("rwc.jnl");
  const std::string line = journal.substr(journal.find("\r\n") + 2);
  std::filesystem::remove(bench.File("rwc.jnl"));
  std::string error;
  ASSERT_EQ(journal::Append(bench.File("rwc.jnl"),
                            journal::For(1, Runner(), journal::Kind::kWeeklyGoal), error),
            journal::Appended::kWritten);
  char before[32];
  std::snprintf(before, sizeof before, "before,%08x\r\n", frame::journal::RecordCheck(Runner()));
  bench.WriteText("rwc.jnl-pending-1", line + before);

  MeruBench meru;
  meru.UseDrives(std::nullopt, std::nullopt, bench.dir());
  meru.Press(kEsc);
  meru.Run();
  EXPECT_EQ(meru.RowAt(0, 23).find("lacked"), std::string::npos) << meru.RowAt(0, 23);
  const auto lines = JournalLines(bench);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].at("kind"), "weekly goal");
  EXPECT_EQ(lines[1].at("kind"), "event");
  EXPECT_EQ(lines[1].at("started"), "2026-11-10T07:00:00+01:00");
  EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.jnl-pending-1")));
}

// Cut short, and then the record changed by another program: whether it took the activity cannot
// be told, so nothing is imported and the pending line is kept for the user to look at.
TEST(Import, APostingCutShortBeforeAnotherChangeIsNotGuessed) {
  TestBench bench;
  bench.WriteRecords({Runner()});
  bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  const std::string a = bench.File("a.tcx").string();
  ASSERT_EQ(Import(bench, {"--dry-run", a}).status, 0);
  ParticipantRecord posted = Runner();
  AddToThisWeekTuesday(posted);
  journal::Entry line = journal::For(1, posted, journal::Kind::kEvent);
  line.weekday = 2;
  line.started = "2026-11-10T07:00:00+01:00";
  line.source = "a.tcx";
  char before[32];
  std::snprintf(before, sizeof before, "before,%08x\r\n", journal::RecordCheck(Runner()));
  bench.WriteText("rwc.jnl-pending-1", journal::Line(line) + before);
  ParticipantRecord changed = posted;
  changed.Week[4] = {3, 0, 20, 0};  // an event evlog posted afterwards
  bench.WriteRecords({changed});
  const Output o = Import(bench, {a});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("cannot be told (rwc.jnl-pending-1 names a.tcx started "
                       "2026-11-10T07:00:00+01:00)"),
            std::string::npos)
      << o.err;
  EXPECT_TRUE(o.out.empty());
  EXPECT_SAME_RECORD(bench.ReadRecord(1), changed);
  EXPECT_TRUE(std::filesystem::exists(bench.File("rwc.jnl-pending-1")));
  EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.jnl")));
}

// The disk reports an error on the record's flush: the activity is in the record and its line in
// the journal, the line says so, and the import stops there; run again, it posts the rest once.
TEST(Import, AfterADiskErrorTheLinesSayWhatIsTrue) {
  TestBench bench;
  bench.WriteRecords({Runner()});
  bench.WriteText("a.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  bench.WriteText("b.tcx", Tcx("Running", "2026-11-11T07:00:00+01:00", 1800, 5049));
  const std::vector<std::string> both = {bench.File("a.tcx").string(),
                                         bench.File("b.tcx").string()};
  // The pending line and its folder are flushed first; then the record's flush fails.
  platform::io::InjectFlushFailures(1, EIO, 2);
  const Output first = Import(bench, both);
  platform::io::InjectFlushFailures(0, 0);
  EXPECT_EQ(first.status, 1);
  const auto wheres = Wheres(first.out);
  ASSERT_EQ(wheres.size(), 2u) << first.out;
  EXPECT_EQ(wheres[0].rfind("posted, but the disk reported an error", 0), 0u) << wheres[0];
  EXPECT_EQ(wheres[1], "not posted: the import stopped before it");
  ParticipantRecord expected = Runner();
  AddToThisWeekTuesday(expected);
  EXPECT_SAME_RECORD(bench.ReadRecord(1), expected);
  EXPECT_EQ(JournalLines(bench).size(), 1u);

  const Output again = Import(bench, both);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Wheres(again.out),
            (std::vector<std::string>{"already in the history", "this week, Wednesday"}));
  expected.Week[2] = {5, 0, 30, 0};
  expected.CurYearDistance += 5;
  expected.LifetimeDistance += 5;
  EXPECT_SAME_RECORD(bench.ReadRecord(1), expected);
  EXPECT_EQ(JournalLines(bench).size(), 2u);
}

bool Contains(const std::string& row, const std::string& text) {
  return row.find(text) != std::string::npos;
}

// The last import's folder is kept in the bench's folder, not the user's.
class ImportScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* state = std::getenv("XDG_STATE_HOME");
    saved_ = state ? std::optional<std::string>(state) : std::nullopt;
    ::setenv("XDG_STATE_HOME", bench.File("state").c_str(), 1);
    bench.WriteRecords({Runner()});
    std::filesystem::create_directories(bench.File("watch/2026"));
    bench.WriteText("watch/tue.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
    bench.WriteText("watch/2026/wed.tcx", Tcx("Biking", "2026-11-11T18:00:00+01:00", 3600, 30000));
    bench.WriteText("watch/thu.tcx", Tcx("Running", "2026-11-12T07:00:00+01:00", 2400, 8000));
    bench.WriteText("watch/notes.txt", "not an activity");
    bench.WriteText("watch/cut.tcx",
                    Tcx("Running", "2026-11-13T07:00:00+01:00", 1, 1).substr(0, 150));
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("XDG_STATE_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }
  // The Functions Menu of record 1, then Import and the folder typed.
  void OpenList() {
    bench.Press(kEnter);
    bench.Type("8");
    bench.Type(bench.File("watch").string());
    bench.Press(kEnter);
  }
  MeruBench bench;
  std::optional<std::string> saved_;
};

TEST_F(ImportScreen, ListsEachActivityWithWhereItGoesAndPostsTheChosen) {
  OpenList();
  const size_t list = bench.Mark();
  // The ride is chosen, the Thursday run left out, then Enter posts.
  bench.Press(kDown);
  bench.Type(" ");
  const size_t chosen = bench.Mark();
  bench.Press(kDown);
  bench.Type(" ");
  bench.Press(kEnter);
  const size_t after = bench.Mark();
  bench.Press(kEsc, 2);
  bench.Run();

  const auto rows = bench.RowsAt(list);
  EXPECT_TRUE(Contains(rows.at(0), "I M P O R T"));
  EXPECT_TRUE(Contains(rows.at(2), "Moore, Ann"));
  EXPECT_TRUE(
      Contains(rows.at(3), "Current week 11-09-2026 to 11-15-2026, from the week ending date."))
      << rows.at(3);
  EXPECT_EQ(Columns(rows.at(5), 4, 63),
            "  Date       Sport       Distance     Time   Pace Where it goes");
  EXPECT_EQ(Columns(rows.at(6), 3, 69),
            "►√ 11-10-2026 running          5.0  0:30:00   6:00 this week, Tuesday");
  EXPECT_EQ(Columns(rows.at(7), 4, 68),
            "  11-11-2026 cycling         30.0  1:00:00   2:00 a ride: not posted");
  EXPECT_EQ(Columns(rows.at(8), 4, 69),
            "√ 11-12-2026 running          8.0  0:40:00   5:00 this week, Thursday");
  EXPECT_TRUE(Contains(rows.at(9), "cut.tcx refused: is cut short")) << rows.at(9);
  EXPECT_TRUE(Contains(rows.at(19), "1-4 of 4   2 chosen")) << rows.at(19);
  EXPECT_TRUE(Contains(rows.at(20), "In kilometres."));
  EXPECT_TRUE(Contains(rows.at(24), "Space Choose"));
  EXPECT_TRUE(Contains(bench.RowAt(chosen, 8), "this week, Wednesday"));
  EXPECT_TRUE(Contains(bench.RowAt(after, 23), "Import: 2 posted, 1 skipped, 1 refused."))
      << bench.RowAt(after, 23);

  ParticipantRecord expected = Runner();
  AddToThisWeekTuesday(expected);
  expected.Week[2] = {30, 1, 0, 0};
  expected.CurYearDistance += 30;
  expected.LifetimeDistance += 30;
  expected.LongEvents[1] = {11, 11, 2026, 30, 1, 0};
  EXPECT_SAME_RECORD(bench.ReadRecord(1), expected);
  const auto lines = JournalLines(bench);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].at("source"), "tue.tcx");
  EXPECT_EQ(lines[1].at("source"), "wed.tcx");
  EXPECT_EQ(lines[1].at("long_event_date"), "2026-11-11");
}

TEST_F(ImportScreen, EscPostsNothingAndTheFolderIsOfferedNextTime) {
  OpenList();
  bench.Press(kEsc);
  const size_t back = bench.Mark();
  bench.Type("8");
  const size_t asked = bench.Mark();
  // Down to the offer and Enter reads it again.
  bench.Press(kDown);
  bench.Press(kEnter);
  const size_t again = bench.Mark();
  bench.Press(kEsc, 3);
  bench.Run();
  EXPECT_TRUE(Contains(bench.RowAt(back, 23), "Nothing was imported."));
  EXPECT_SAME_RECORD(bench.ReadRecord(1), Runner());
  EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.jnl")));
  EXPECT_TRUE(Contains(bench.RowAt(asked, 8), "Or one of these folders:"));
  EXPECT_TRUE(Contains(bench.RowAt(asked, 9), "the last import: " + bench.File("watch").string()))
      << bench.RowAt(asked, 9);
  EXPECT_TRUE(Contains(bench.RowAt(again, 7), "this week, Tuesday"));
}

// Neither the record nor its history tells the current week: the screen asks for a day of it.
TEST_F(ImportScreen, AsksForTheWeekWhenNothingTellsIt) {
  ParticipantRecord undated = Runner();
  undated.WeekEndMonth = undated.WeekEndDay = undated.WeekEndYear = 0;
  bench.WriteRecords({undated});
  OpenList();
  const size_t asked = bench.Mark();
  bench.Type("11122026");
  const size_t list = bench.Mark();
  bench.Press(kEsc, 3);
  bench.Run();
  EXPECT_TRUE(Contains(bench.RowAt(asked, 10), "current week. Type a day of it as MMDDYYYY:"))
      << bench.RowAt(asked, 10);
  EXPECT_TRUE(Contains(bench.RowAt(list, 4), "Current week 11-09-2026 to 11-15-2026, as given."))
      << bench.RowAt(list, 4);
  EXPECT_TRUE(Contains(bench.RowAt(list, 7), "this week, Tuesday"));
  EXPECT_SAME_RECORD(bench.ReadRecord(1), undated);
}

// G picks the gear of the pointed activity among the participant's gear in use, or none; the
// posting names it in the line, and the Gear screen counts the activity towards it alone. Esc in
// the box keeps what was there; Home, whose code is G's, only moves.
TEST_F(ImportScreen, GPicksTheGearOfThePointedActivity) {
  WriteShoes(bench);
  OpenList();
  const size_t list = bench.Mark();
  bench.Type("g");
  const size_t box = bench.Mark();
  bench.Press(kDown);
  bench.Press(kEnter);  // the Tuesday run: Trail
  const size_t picked = bench.Mark();
  bench.Press(kDown);
  bench.Type(" ");  // the ride is chosen, with no gear
  bench.Type("G");
  bench.Press(kEnd);
  bench.Press(kEnter);
  const size_t none = bench.Mark();
  bench.Press(kDown);
  bench.Type("g");
  bench.Press(kUp);
  bench.Press(kEsc);  // the Thursday run keeps the current gear
  bench.Press(kDown);
  bench.Type("g");  // the refused file takes no gear
  const size_t refused = bench.Mark();
  bench.Press(kHome);
  const size_t home = bench.Mark();
  bench.Press(kEnter);
  bench.Type("9");
  const size_t gear = bench.Mark();
  bench.Press(kEsc, 3);
  bench.Run();

  EXPECT_EQ(Columns(bench.RowAt(list, 20), 38, 40), "Gear: Road (current)                    ");
  EXPECT_TRUE(Contains(bench.RowAt(list, 25), "G Gear")) << bench.RowAt(list, 25);
  // Below the pointed row: the activity, then the gear in use with the current one marked.
  const auto rows = bench.RowsAt(box);
  EXPECT_TRUE(Contains(rows.at(6), "►√ 11-10-2026 running")) << rows.at(6);
  EXPECT_TRUE(Contains(rows.at(8), "║ Gear for 11-10-2026, running 5.0:")) << rows.at(8);
  EXPECT_TRUE(Contains(rows.at(10), "║ ► * Road ")) << rows.at(10);
  EXPECT_TRUE(Contains(rows.at(11), "║     Trail ")) << rows.at(11);
  EXPECT_TRUE(Contains(rows.at(12), "║     no gear ")) << rows.at(12);
  EXPECT_TRUE(Contains(rows.at(13), "║          ")) << rows.at(13);
  EXPECT_TRUE(Contains(rows.at(14), "╚═══")) << rows.at(14);
  EXPECT_TRUE(Contains(rows.at(24), "◄─┘ This gear")) << rows.at(24);
  EXPECT_EQ(Columns(bench.RowAt(picked, 20), 38, 20), "Gear: Trail         ");
  EXPECT_EQ(Columns(bench.RowAt(none, 20), 38, 20), "Gear: none          ");
  EXPECT_FALSE(Contains(bench.RowAt(refused, 9), "Gear for")) << bench.RowAt(refused, 9);
  EXPECT_TRUE(Contains(bench.RowAt(refused, 10), "►  cut.tcx refused")) << bench.RowAt(refused, 10);
  EXPECT_TRUE(Contains(bench.RowAt(home, 7), "►√ 11-10-2026")) << bench.RowAt(home, 7);
  EXPECT_FALSE(Contains(bench.RowAt(home, 9), "Gear for")) << bench.RowAt(home, 9);

  const auto lines = JournalLines(bench);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].at("source"), "tue.tcx");
  EXPECT_EQ(lines[0].at("gear"), "Trail");
  EXPECT_EQ(lines[1].at("source"), "wed.tcx");
  EXPECT_EQ(lines[1].at("gear"), "");
  EXPECT_EQ(lines[2].at("source"), "thu.tcx");
  EXPECT_EQ(lines[2].at("gear"), "Road");
  // Road started at 100 km and Trail at 20: each gains its run alone, the ride counts for neither.
  EXPECT_TRUE(Contains(bench.RowAt(gear, 7),
                       "►* Road                 shoes    108.0      1 11-12-2026 11-12-2026"))
      << bench.RowAt(gear, 7);
  EXPECT_TRUE(Contains(bench.RowAt(gear, 8),
                       "   Trail                shoes     25.0      1 11-10-2026 11-10-2026"))
      << bench.RowAt(gear, 8);
  EXPECT_TRUE(Contains(bench.RowAt(gear, 9),
                       "   Racers               shoes    300.0      0                       "
                       "retired"))
      << bench.RowAt(gear, 9);
}

// A refusal too long for its row is said whole on the message line while the pointer is on it.
TEST_F(ImportScreen, APointedRefusalCutShortOnItsRowIsSaidWhole) {
  const std::string name = "2026-11-13-07-00-00-Morning-Run-By-The-Lake.tcx";
  std::filesystem::create_directories(bench.File("long"));
  bench.WriteText("long/tue.tcx", Tcx("Running", "2026-11-10T07:00:00+01:00", 1800, 5049));
  bench.WriteText("long/" + name, Tcx("Running", "2026-11-13T07:00:00+01:00", 1, 1).substr(0, 150));
  bench.Press(kEnter);
  bench.Type("8");
  bench.Type(bench.File("long").string());
  bench.Press(kEnter);
  const size_t on_activity = bench.Mark();
  bench.Press(kDown);
  const size_t on_refusal = bench.Mark();
  bench.Press(kUp);
  const size_t back = bench.Mark();
  bench.Press(kEsc, 3);
  bench.Run();

  const std::string whole = name + " refused: is cut short: it ends inside an element";
  const auto said = [&](size_t mark) {
    std::string text = bench.RowAt(mark, 23) + " " + bench.RowAt(mark, 24);
    std::string words;  // the two rows' words, one blank between
    for (const char c : text) {
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
  };
  EXPECT_TRUE(Contains(bench.RowAt(on_refusal, 8), "►  " + name)) << bench.RowAt(on_refusal, 8);
  EXPECT_FALSE(Contains(bench.RowAt(on_refusal, 8), "element")) << bench.RowAt(on_refusal, 8);
  EXPECT_EQ(said(on_refusal), whole);
  EXPECT_EQ(said(on_activity), "");
  EXPECT_EQ(said(back), "");
}

// Without gear in use, G says where gear is added and opens nothing.
TEST_F(ImportScreen, GWithoutGearSaysWhereToAddIt) {
  OpenList();
  bench.Type("g");
  const size_t after = bench.Mark();
  bench.Press(kEsc, 3);
  bench.Run();
  EXPECT_TRUE(Contains(bench.RowAt(after, 23), "This participant has no gear in use: Gear"))
      << bench.RowAt(after, 23);
  EXPECT_TRUE(Contains(bench.RowAt(after, 20), "Gear: none")) << bench.RowAt(after, 20);
  EXPECT_FALSE(Contains(bench.RowAt(after, 9), "Gear for"));
}

// A watch mounted under a root is offered by its activity folder; a stick without one is not.
TEST(ImportFolders, DevicesWithActivityFilesAreOffered) {
  TestBench bench;
  std::filesystem::create_directories(bench.File("media/FENIX/GARMIN/ACTIVITY"));
  bench.WriteText("media/FENIX/GARMIN/ACTIVITY/2026-11-10-07-00-00.FIT", "");
  std::filesystem::create_directories(bench.File("media/EDGE/Garmin/Activities"));
  std::filesystem::create_directories(bench.File("media/STICK/Music"));
  bench.WriteText("media/STICK/Music/song.mp3", "");
  const std::filesystem::path roots[] = {bench.File("media"), bench.File("nowhere")};
  EXPECT_EQ(meru::DeviceFolders(roots),
            std::vector<std::filesystem::path>{bench.File("media/FENIX/GARMIN/ACTIVITY")});
}

}  // namespace
}  // namespace rwc::testing
