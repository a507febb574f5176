// Gear in meru: distances from the journal on the Gear screen, its keys and rwc.gea, the word on
// worn-out gear, the unit change, History's gear column and page, and meru --export-gear.
#include "meru/gear.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>

#include "frame/gear.h"
#include "frame/journal.h"
#include "platform/drives.h"
#include "screen/distance_units.h"
#include "tests/meru/meru_bench.h"
#include "tests/support/csv_split.h"

namespace rwc::testing {
namespace {

namespace gear = frame::gear;
namespace journal = frame::journal;

bool Contains(const std::string& row, const std::string& text) {
  return row.find(text) != std::string::npos;
}

// An event line of the journal as evlog writes it.
journal::Entry Event(int record, const std::string& gear_name, float distance,
                     const std::string& posted, int weekday, char unit = 'm') {
  // The sign of the distance decides the kind: a negative one makes a reversal. The typed fields
  // take its magnitude while distance keeps the sign, so -3.2 is typed as 3.2 and subtracts 3.2
  // when summed.
  journal::Entry e;
  e.posted = posted + "T10:00:00+00:00";
  e.record = record;
  e.last_name = "Okafor";
  e.first_name = "Chidi";
  e.kind = distance < 0 ? journal::Kind::kReversal : journal::Kind::kEvent;
  // Monday is 1 and Sunday 7. The tests with fixed dates pass the weekday that the posting date
  // really has, so the event is dated on the day it was posted.
  e.weekday = weekday;
  e.typed_distance = distance < 0 ? -distance : distance;
  e.typed_unit = unit;
  e.distance = distance;
  e.unit = unit;
  e.gear = gear_name;
  return e;
}

// Replaces the whole journal, so a test passes all of its entries in one call, in the order they
// are to stand in the file.
void WriteJournal(TestBench& bench, const std::vector<journal::Entry>& entries) {
  std::string text = std::string(journal::Header()) + "\r\n";
  for (const auto& e : entries) text += journal::Line(e);
  bench.WriteText(std::string(journal::kFileName), text);
}

// Kind and unit stay at the defaults of gear::Gear, which the checks below see as shoes and miles.
// A retire distance of 0 means that none is set.
gear::Gear Gear(int record, const std::string& name, double start = 0, double retire = 0,
                bool current = false) {
  gear::Gear g;
  g.record = record;
  g.name = name;
  g.start_distance = start;
  g.retire_distance = retire;
  g.current = current;
  return g;
}

// Overwrites any gear list written earlier on the same bench, which lets a test call TwoShoes
// first and then put its own list in place.
void WriteGear(TestBench& bench, std::vector<gear::Gear> list) {
  gear::List l;
  l.gear = std::move(list);
  bench.WriteText(std::string(gear::kFileName), gear::FileText(l));
}

// Reads the file back after the run, so the checks see what was saved and not what a screen had in
// memory.
gear::List ReadGear(const TestBench& bench) {
  return gear::Read(bench.File(std::string(gear::kFileName)));
}

// The road shoes of record 1 started at 10 miles; the journal has events with them, one in
// kilometres from before a unit change, one reversed, one with the retired trail shoes, one
// without gear, and one of another participant's gear of the same name.
void TwoShoes(MeruBench& bench) {
  // The order here gives the record numbers: Okafor is 1 and Smith is 2. Gear and journal entries
  // refer to participants by these numbers.
  bench.WriteRecords({Named('r', 'm', "Okafor", "Chidi"), Named('r', 'm', "Smith", "Jo")});
  gear::Gear trail = Gear(1, "Trail");
  trail.retired = true;
  // Record 2 has gear of the same name with 100 miles on it, so matching by name alone would show
  // up as a total that is far too high.
  WriteGear(bench, {Gear(1, "Road, \"fast\"", 10, 0, true), trail, Gear(2, "Road, \"fast\"")});
  WriteJournal(bench, {Event(1, "Road, \"fast\"", 5, "2026-03-02", 1),
                       Event(1, "Road, \"fast\"", 3.2f, "2026-03-04", 3),
                       Event(1, "Road, \"fast\"", -3.2f, "2026-03-04", 3),
                       Event(1, "Road, \"fast\"", 10, "2026-03-10", 2, 'k'),
                       Event(1, "Trail", 7, "2026-03-12", 4), Event(1, "", 2, "2026-03-13", 5),
                       Event(2, "Road, \"fast\"", 100, "2026-03-13", 5)});
}

// Also checks that the list belongs to the participant whose record is open.
TEST(GearScreen, EachGearWithItsDistanceEventsAndDates) {
  MeruBench bench;
  TwoShoes(bench);
  bench.Press(kEnter);
  bench.Type("9");
  // Marks are set while the keys are being queued, before Run; RowAt afterwards looks up what the
  // screen showed at that point.
  const size_t shown = bench.Mark();
  // One Esc for each level: the Gear screen, the Functions menu and the program itself.
  bench.Press(kEsc, 3);
  bench.Run();
  const std::string road = bench.RowAt(shown, 7);
  const std::string trail = bench.RowAt(shown, 8);
  // 10 + 5 + 3.2 - 3.2 + 10 km as miles (6.214): 21.2 miles; two events, the reversal undoes one.
  EXPECT_TRUE(
      Contains(road, "►* Road, \"fast\"         shoes     21.2      2 03-02-2026 03-10-2026"))
      << road;
  EXPECT_TRUE(Contains(trail,
                       "   Trail                shoes      7.0      1 03-12-2026 03-12-2026"
                       " retired"))
      << trail;
  EXPECT_TRUE(Contains(bench.RowAt(shown, 9), "   ")) << "record 2's gear is not listed";
  EXPECT_FALSE(Contains(bench.RowAt(shown, 9), "Road"));
  EXPECT_TRUE(Contains(bench.RowAt(shown, 20), "1-2 of 2"));
}

TEST(GearScreen, AddEditRetireAndChooseTheCurrentGear) {
  MeruBench bench;
  bench.WriteRecords({Named('c', 'k', "Okafor", "Chidi")});
  WriteJournal(bench, {Event(1, "Old name", 40, "2026-03-02", 1, 'k')});
  WriteGear(bench, {Gear(1, "Old name", 0, 0, true)});
  bench.Press(kEnter);
  bench.Type("9");
  // A bike with a comma and quotes in its name, 12.5 km gone already, to retire at 3000.
  bench.Type("a");
  // The comma and quotes must survive being saved to rwc.gea and read back; the name is compared
  // with the saved list at the end.
  bench.Type("Ti \"Race\", 2019");
  bench.Press(kEnter);
  bench.Type("b");
  bench.Press(kEnter);
  bench.Type("12.5");
  bench.Press(kEnter);
  bench.Type("3000");
  bench.Press(kEnter);
  const size_t added = bench.Mark();
  bench.Press(kEnter);  // the new bike becomes current
  // Adding leaves the cursor on the new bike in the second row, so Up returns to the old one.
  bench.Press(kUp);
  // Renamed, the old bike keeps its event.
  bench.Type("e");
  bench.ClearField();
  bench.Type("Commuter");
  // One Enter for each field of the form: the new name, then kind, start and retirement distance
  // left as they are.
  bench.Press(kEnter, 4);
  const size_t renamed = bench.Mark();
  bench.Type("r");
  bench.Type("y");
  const size_t retired = bench.Mark();
  bench.Press(kEnter);  // retired gear cannot be current
  const size_t refused = bench.Mark();
  // Back to the bike, which has been current since the Enter after it was added.
  bench.Press(kDown);
  bench.Press(kEnter);  // Enter on the current gear: none is current
  const size_t none = bench.Mark();
  bench.Press(kEsc, 3);
  bench.Run();
  EXPECT_TRUE(Contains(bench.RowAt(added, 23), "Ti \"Race\", 2019 added."));
  // The event was logged as "Old name" and still counts for the renamed gear: 40.0 and one event.
  EXPECT_TRUE(Contains(bench.RowAt(renamed, 7), "Commuter             shoes     40.0      1"))
      << bench.RowAt(renamed, 7);
  EXPECT_TRUE(Contains(bench.RowAt(retired, 7), "retired"));
  EXPECT_TRUE(Contains(bench.RowAt(refused, 23), "Commuter is retired"));
  EXPECT_TRUE(Contains(bench.RowAt(none, 23), "No gear is current now."));
  const gear::List list = ReadGear(bench);
  ASSERT_EQ(list.gear.size(), 2u);
  EXPECT_EQ(list.gear[0].name, "Commuter");
  // The earlier name has to be kept with the gear, since the journal's event was logged under it.
  EXPECT_EQ(list.gear[0].former_names, std::vector<std::string>{"Old name"});
  EXPECT_TRUE(list.gear[0].retired);
  // It started as current and lost that when the bike was chosen, so at most one gear of the two
  // is current at a time.
  EXPECT_FALSE(list.gear[0].current);
  EXPECT_EQ(list.gear[1].name, "Ti \"Race\", 2019");
  EXPECT_EQ(list.gear[1].kind, gear::Kind::kBike);
  // No unit was typed; the new gear takes kilometres, the unit of the participant's record.
  EXPECT_EQ(list.gear[1].unit, 'k');
  EXPECT_EQ(list.gear[1].start_distance, 12.5);
  EXPECT_EQ(list.gear[1].retire_distance, 3000);
  EXPECT_FALSE(list.gear[1].current);
}

TEST(GearScreen, ANameAnotherGearHasOrHadIsRefused) {
  MeruBench bench;
  bench.WriteRecords({Named('r', 'm', "Okafor", "Chidi")});
  gear::Gear renamed = Gear(1, "New");
  // Events are tied to gear by name, so giving "Was" to new gear would leave its old events with
  // two claimants.
  renamed.former_names = {"Was"};
  WriteGear(bench, {renamed});
  bench.Press(kEnter);
  bench.Type("9");
  bench.Type("a");
  bench.Type("Was");
  bench.Press(kEnter, 4);
  const size_t refused = bench.Mark();
  // One Esc more than in the tests above, because the refused form is still open and has to be
  // left first.
  bench.Press(kEsc, 4);
  bench.Run();
  EXPECT_TRUE(Contains(bench.RowAt(refused, 23), "has or had that name"));
  // The refusal must leave the saved list alone, not just show a message.
  EXPECT_EQ(ReadGear(bench).gear.size(), 1u);
}

// The total is the same in each case, 10 at the start plus 11.2 from the journal, so only the
// retirement distance and the current mark decide whether the warning appears.
TEST(GearWarning, OnTheFunctionsMenuAtAndPastTheRetirementDistance) {
  struct Case {
    std::string what;
    double retire;
    bool current;
    bool warned;
  } cases[] = {
      {"past it", 20, true, true},
      {"at it, to the tenth shown", 21.2, true, true},
      {"a tenth short of it", 21.3, true, false},
      {"no retirement distance", 0, true, false},
      {"not the current gear", 20, false, false},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    TwoShoes(bench);
    // Takes the place of the list from TwoShoes but keeps the name and the start of 10, so the
    // journal still brings this pair to 21.2 miles.
    WriteGear(bench, {Gear(1, "Road, \"fast\"", 10, c.retire, c.current)});
    bench.Press(kEnter);
    const size_t menu = bench.Mark();
    // Two Esc are enough: the warning is looked for on the menu, without opening the Gear screen.
    bench.Press(kEsc, 2);
    bench.Run();
    const std::string row = bench.RowAt(menu, 23);
    // The text stops at "retire at" because the figure after it differs from case to case.
    EXPECT_EQ(Contains(row, "Time to retire Road, \"fast\": it has gone 21.2 miles (retire at"),
              c.warned)
        << c.what << ": " << row;
  }
}

// Record 1 changed from miles to kilometres in View/Edit, converting (Y) or not (N).
TEST(GearUnit, TheUnitChangeConvertsGearDistancesWithTheRest) {
  for (const bool convert : {true, false}) {
    MeruBench bench;
    TwoShoes(bench);
    WriteGear(bench, {Gear(1, "Road, \"fast\"", 100, 500, true), Gear(2, "Other", 100, 500)});
    bench.Type("e");
    bench.Press(kEnter, 3);
    bench.Type("k");
    bench.Press(kDown, 4);
    bench.Press(kEnter);
    // The answer only decides whether the figures are converted; the unit becomes kilometres
    // either way.
    bench.Type(convert ? "y" : "n");
    bench.Press(kEnter);
    bench.Type("9");
    const size_t shown = bench.Mark();
    bench.Press(kEsc, 3);
    bench.Run();
    // Stops here if the keys did not change the unit, as the checks after it would then mean
    // nothing.
    ASSERT_EQ(bench.ReadRecord(1).UnitsCode, 'k');
    const gear::List list = ReadGear(bench);
    ASSERT_EQ(list.gear.size(), 2u);
    EXPECT_EQ(list.gear[0].unit, 'k');
    // As evlog converts an event: 100 * 1.6093 + 0.05, cut to a tenth.
    EXPECT_EQ(list.gear[0].start_distance, convert ? 160.9 : 100);
    // 500 * 1.6093 is 804.65, and with 0.05 added it is 804.70, so the tenth kept is 804.7.
    EXPECT_EQ(list.gear[0].retire_distance, convert ? 804.7 : 500);
    EXPECT_EQ(list.gear[1].unit, 'm');  // another participant's gear stays as it was
    EXPECT_EQ(list.gear[1].start_distance, 100);
    // The events of the journal, in miles, are counted in kilometres: 5 + 3.2 - 3.2 as km, and
    // the event posted in km as it is.
    const double events = 5 * static_cast<double>(screen::kMilesToKilometres) + 10;
    // The events come to about 18.05 km, so the row shows 178.9 when the start was converted and
    // 118.0 when it stayed 100. Events are converted in both cases, as each has its own unit.
    const double so_far = (convert ? 160.9 : 100) + events;
    char expected[32];
    // The width of 8 matches the column, so the check also holds the figure to its place after the
    // kind.
    std::snprintf(expected, sizeof expected, "%8.1f", so_far);
    EXPECT_TRUE(Contains(bench.RowAt(shown, 7), std::string("shoes ") + expected))
        << bench.RowAt(shown, 7);
  }
}

TEST(GearHistory, EachEventsGearAndThePageOfDistancePerGear) {
  MeruBench bench;
  TwoShoes(bench);
  bench.Press(kEnter);
  bench.Type("7");
  bench.Type("g");
  const size_t with_gear = bench.Mark();
  // The first g opened the events with their gear; the second moves on to the chart.
  bench.Type("g");
  const size_t chart = bench.Mark();
  bench.Press(kTab, 2);
  const size_t per_gear = bench.Mark();
  // Tab after the gear page comes round to the plain list of events.
  bench.Press(kTab);
  const size_t events = bench.Mark();
  bench.Press(kEsc, 3);
  bench.Run();
  // Newest first: the event without gear, the trail shoes, then the road shoes.
  EXPECT_TRUE(Contains(bench.RowAt(with_gear, 6), "Pace  Gear"));
  EXPECT_TRUE(Contains(bench.RowAt(with_gear, 7), "03-13-2026 Fri      2.0"));
  EXPECT_FALSE(Contains(bench.RowAt(with_gear, 7), "Road"));
  EXPECT_TRUE(Contains(bench.RowAt(with_gear, 8), "03-12-2026 Thu      7.0"));
  EXPECT_TRUE(Contains(bench.RowAt(with_gear, 8), "  Trail"));
  EXPECT_TRUE(Contains(bench.RowAt(with_gear, 9), "  Road, \"fast\""));
  EXPECT_TRUE(Contains(bench.RowAt(with_gear, 5), "Events and their gear"));
  EXPECT_TRUE(Contains(bench.RowAt(chart, 5), " Weeks "));
  EXPECT_TRUE(Contains(bench.RowAt(per_gear, 5), "Distance per gear"));
  // The events' distance only: 5 + 3.2 - 3.2 + 6.214.
  const std::vector<std::string> rows = {bench.RowAt(per_gear, 7), bench.RowAt(per_gear, 8),
                                         bench.RowAt(per_gear, 9)};
  // Trail stands above the road shoes here, although the gear list has them the other way round.
  EXPECT_TRUE(Contains(rows[0], "Trail                shoes       1        7.0  03-12-2026"))
      << rows[0];
  // The start distance of 10 is left out, so this is 11.2 where the Gear screen says 21.2.
  EXPECT_TRUE(Contains(rows[1], "Road, \"fast\"         shoes       2       11.2  03-02-2026"))
      << rows[1];
  EXPECT_TRUE(Contains(rows[2], "(no gear)                        1        2.0"));
  EXPECT_TRUE(Contains(bench.RowAt(events, 5), "Events, newest first"));
}

// The journal read here again, independently of the code under test: columns found by name in
// the header, fields split by RFC 4180's rules, events dated on the last day on or before the
// posting that falls on the weekday logged.
std::vector<std::vector<std::string>> Lines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  // Text after the last line end is ignored, and a line end inside a quoted field would split it;
  // no name in these tests contains one.
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(SplitCsv(text.substr(start, end - start)));
  }
  return lines;
}

TEST(GearExport, AgreesWithAnIndependentReadingOfTheJournal) {
  TestBench bench;
  // The seed is fixed so that a failure can be repeated. No expected value depends on the numbers
  // drawn, as all are worked out from the journal that was written.
  std::mt19937 random(23);
  // A comma with quotes, a plain name, a lone quote and a letter outside ASCII, to try the quoting
  // and the bytes of the fields.
  const std::vector<std::string> names = {"Road, \"fast\"", "Trail", "\"", "Bike ñ"};
  std::vector<gear::Gear> list;
  for (int record = 1; record <= 2; ++record) {
    for (const auto& name : names) list.push_back(Gear(record, name, record * 1.5));
  }
  list[1].retired = true;
  // Index 5 is "Trail" of record 2, since each record has four names. The gear_unit line below
  // repeats this choice and must change with it.
  list[5].unit = 'k';
  WriteGear(bench, list);
  std::vector<journal::Entry> entries;
  for (int i = 0; i < 300; ++i) {
    const int record = 1 + static_cast<int>(random() % 2);
    // One value more than there are names; the extra one stands for an event without gear.
    const size_t which = random() % (names.size() + 1);
    // Distances run from 0.0 to 29.9, about one in nine negated. A negated zero is not below zero,
    // so Event still makes it an event, not a reversal.
    const float distance = static_cast<float>(random() % 300) / 10 * (random() % 9 == 0 ? -1 : 1);
    char posted[16];
    std::snprintf(posted, sizeof posted, "2026-%02d-%02d", static_cast<int>(1 + random() % 12),
                  static_cast<int>(1 + random() % 28));
    entries.push_back(Event(record, which < names.size() ? names[which] : "", distance, posted,
                            1 + static_cast<int>(random() % 7), random() % 3 == 0 ? 'k' : 'm'));
  }
  WriteJournal(bench, entries);
  std::string csv;
  // Starts at a value that cannot be right, so the 0 checked below must have been set by the
  // export.
  int skipped = -1;
  std::string error;
  ASSERT_TRUE(meru::ExportGear(
      bench.File("rwc.gea"), bench.File("rwc.jnl"),
      [&](std::string_view part) {
        csv += part;
        return true;
      },
      skipped, error))
      << error;
  EXPECT_EQ(skipped, 0);

  struct Expected {
    double distance = 0;
    int events = 0;
    // Both are sentinels for text comparison: "9999" sorts after any date used here and an empty
    // string before it. An empty last therefore means that no event was found.
    std::string first = "9999", last;
  };
  std::map<std::pair<std::string, std::string>, Expected> expected;
  const auto journal_lines = Lines(bench.ReadText("rwc.jnl"));
  std::map<std::string, size_t> column;
  for (size_t i = 0; i < journal_lines[0].size(); ++i) column[journal_lines[0][i]] = i;
  // Looking up a missing name in the map would quietly give column 0, so the gear column is
  // checked before it is used.
  ASSERT_TRUE(column.count("gear"));
  const std::map<std::string, int> weekdays = {{"Monday", 1},   {"Tuesday", 2}, {"Wednesday", 3},
                                               {"Thursday", 4}, {"Friday", 5},  {"Saturday", 6},
                                               {"Sunday", 7}};
  for (size_t i = 1; i < journal_lines.size(); ++i) {
    const auto& f = journal_lines[i];
    const std::string record = f[column["record"]];
    const std::string name = f[column["gear"]];
    if (name.empty()) continue;
    const char gear_unit = record == "2" && name == names[1] ? 'k' : 'm';
    // Reversals carry a negative distance, so adding the column takes them off without a case of
    // their own.
    double d = std::stod(f[column["distance"]]);
    const char unit = f[column["unit"]] == "km" ? 'k' : 'm';
    // Distances are brought to the unit of the gear, not of the record: the 'k' gear of record 2
    // counts kilometres while the rest of its gear counts miles.
    if (unit != gear_unit) {
      d *= static_cast<double>(unit == 'k' ? screen::kKilometresToMiles
                                           : screen::kMilesToKilometres);
    }
    Expected& e = expected[{record, name}];
    e.distance += d;
    // A reversal lowers the count but adds no date, and the dates of earlier events stay. The
    // count can go below zero, as these random reversals need not have an event to undo.
    if (f[column["kind"]] == "reversal") {
      --e.events;
      continue;
    }
    ++e.events;
    const std::string& posted = f[column["posted"]];
    using namespace std::chrono;
    const sys_days day{
        year_month_day{year(std::stoi(posted.substr(0, 4))),
                       month(static_cast<unsigned>(std::stoi(posted.substr(5, 2)))),
                       std::chrono::day(static_cast<unsigned>(std::stoi(posted.substr(8, 2))))}};
    // Days from the posting back to the weekday logged, 0 to 6; the 7 added keeps the difference
    // from going negative. Posted on Tuesday 2026-03-10 and logged for Sunday: (2 - 7 + 7) % 7 =
    // 2, so the event is of 2026-03-08.
    const int back =
        (static_cast<int>(weekday(day).iso_encoding()) - weekdays.at(f[column["weekday"]]) + 7) % 7;
    // Subtracting from a count of days carries over month and year ends: three days before
    // 2026-01-01 is 2025-12-29.
    const year_month_day date{day - days(back)};
    char iso[16];
    // The zero padding makes the order of the strings the order of the dates, which min and max
    // below rely on.
    std::snprintf(iso, sizeof iso, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  unsigned(date.month()), unsigned(date.day()));
    e.first = std::min(e.first, std::string(iso));
    e.last = std::max(e.last, std::string(iso));
  }
  const auto out = Lines(csv);
  // One row for each gear and the header. The loop below indexes by this count, so a mismatch has
  // to stop the test.
  ASSERT_EQ(out.size(), list.size() + 1);
  EXPECT_EQ(out[0], (std::vector<std::string>{"record", "name", "kind", "distance", "unit",
                                              "events", "first_use", "last_use", "retired"}));
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& f = out[i + 1];
    const auto& g = list[i];
    // Gear that no event names gets a fresh entry here: distance 0, no events and no dates.
    const Expected e = expected[{std::to_string(g.record), g.name}];
    EXPECT_EQ(f[0], std::to_string(g.record));
    EXPECT_EQ(f[1], g.name);
    EXPECT_EQ(f[2], "shoes");
    // The tolerance allows for rounding to a tenth, at most 0.05, and a little more for
    // floating-point sums.
    EXPECT_NEAR(std::stod(f[3]), g.start_distance + e.distance, 0.051) << g.name;
    EXPECT_EQ(f[4], g.unit == 'k' ? "km" : "mi");
    EXPECT_EQ(f[5], std::to_string(e.events)) << g.name;
    // Without events the sentinel "9999" is still in first, so the empty last decides that the
    // field must be empty.
    EXPECT_EQ(f[6], e.last.empty() ? "" : e.first) << g.name;
    EXPECT_EQ(f[7], e.last) << g.name;
    EXPECT_EQ(f[8], g.retired ? "y" : "n");
  }
}

}  // namespace
}  // namespace rwc::testing

namespace rwc::testing {
namespace {

int ExportGearTo(const TestBench& bench, std::vector<std::string> args) {
  args.insert(args.begin(), {"meru", "--export-gear"});
  // The pointers lead into the strings of args, so args must not change or grow once this is
  // filled.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  const platform::Drives drives(std::nullopt, std::nullopt, bench.File(""));
  // An empty result, which is no exit code at all, becomes -1 and so fails against each of the
  // codes expected below.
  return meru::RunExport(static_cast<int>(argv.size()), argv.data(), drives).value_or(-1);
}

TEST(GearExport, ExitsAsTheOtherExportsDo) {
  TestBench bench;
  WriteGear(bench, {Gear(1, "Road, \"fast\"", 10)});
  WriteJournal(bench, {Event(1, "Road, \"fast\"", 5, "2026-03-02", 1)});
  const std::string out = bench.File("gear.csv").string();
  // 10 at the start and 5 from the journal give 15, written without a decimal; the quotes in the
  // name are doubled and the field is quoted.
  EXPECT_EQ(ExportGearTo(bench, {out}), 0);
  EXPECT_EQ(bench.ReadText("gear.csv"),
            "record,name,kind,distance,unit,events,first_use,last_use,retired\r\n"
            "1,\"Road, \"\"fast\"\"\",shoes,15,mi,1,2026-03-02,2026-03-02,n\r\n");
  EXPECT_EQ(ExportGearTo(bench, {}), 2);  // no file named
  EXPECT_EQ(ExportGearTo(bench, {bench.File("no/such/folder.csv").string()}), 1);
  std::filesystem::remove(bench.File("rwc.gea"));
  // A folder under the list's name is something that exists but cannot be read as a file. The
  // export that succeeded above with the same output path now has to fail.
  std::filesystem::create_directory(bench.File("rwc.gea"));
  EXPECT_EQ(ExportGearTo(bench, {out}), 1);  // a gear list that cannot be read
}

// A gear name that a spreadsheet would run as a formula is exported with a ' before it, as the
// names of the other exports are; the gear list keeps it as typed.
TEST(GearExport, ANameASpreadsheetWouldRunIsPlain) {
  TestBench bench;
  WriteGear(bench, {Gear(1, "=HYPERLINK(x)", 10)});
  WriteJournal(bench, {Event(1, "=HYPERLINK(x)", 5, "2026-03-02", 1)});
  const std::string out = bench.File("gear.csv").string();
  EXPECT_EQ(ExportGearTo(bench, {out}), 0);
  EXPECT_EQ(bench.ReadText("gear.csv"),
            "record,name,kind,distance,unit,events,first_use,last_use,retired\r\n"
            "1,'=HYPERLINK(x),shoes,15,mi,1,2026-03-02,2026-03-02,n\r\n");
  // The commas on both sides show that the saved field begins with = and has no ' before it.
  EXPECT_NE(bench.ReadText("rwc.gea").find(",=HYPERLINK(x),"), std::string::npos);
}

}  // namespace
}  // namespace rwc::testing
