// The plan of an import: where activities go against records and their histories, the record's
// current week as the record and the history tell it, and the duplicates.
#include "meru/import_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/journal.h"
#include "frame/record.h"
#include "tests/support/case_name.h"

namespace rwc::testing {
namespace {

namespace journal = frame::journal;
using frame::ParticipantRecord;
using meru::ImportActivity;
using meru::Placement;
using meru::Sport;
using meru::WeekSource;
using meru::YearTotal;
using std::chrono::year_month_day;

year_month_day Date(const char* text) {
  const auto date = meru::ParseDate(text);
  EXPECT_TRUE(date) << text;
  return date.value_or(year_month_day{});
}

// The weeks of these tests, Monday to Sunday: 28 Dec 2026 to 3 Jan 2027 (the week of the year's
// turn), 4 to 10 Jan, 11 to 17 Jan, 18 to 24 Jan.
constexpr const char* kToday = "2027-01-24";

// A runner in kilometres whose current week ends on Sunday 10 Jan 2027, in the year 2027.
ParticipantRecord Runner(char units = 'k') {
  ParticipantRecord r;
  r.ActivityCode = 'r';
  r.UnitsCode = units;
  r.CurYear = 2027;
  r.PrevYear = 2026;
  r.WeekEndMonth = 1;
  r.WeekEndDay = 10;
  r.WeekEndYear = 2027;
  r.Week[0] = {5, 0, 30, 0};
  r.PrevWeek[6] = {8, 0, 50, 0};
  r.PrevWeekEndMonth = 1;
  r.PrevWeekEndDay = 3;
  r.PrevWeekEndYear = 2027;
  return r;
}

// An activity that started at local (YYYY-MM-DDTHH:MM:SS) on a clock offset minutes ahead of UTC.
ImportActivity Activity(const char* local, double metres, double moving = 1800,
                        Sport sport = Sport::kRunning, std::string source = "",
                        int offset_minutes = 60) {
  ImportActivity a;
  a.sport = sport;
  a.sport_name = sport == Sport::kOther ? "swimming" : "";
  const auto started = meru::ParseStarted(std::string(local) + "+00:00");
  EXPECT_TRUE(started) << local;
  a.start = started ? started->local : std::chrono::local_seconds{};
  a.utc_offset = std::chrono::minutes(offset_minutes);
  a.distance_m = metres;
  a.moving_s = moving;
  a.elapsed_s = moving + 120;
  a.source = source.empty() ? std::string(local) + ".fit" : source;
  return a;
}

// An event line of the history, posted at posted (local time with offset) for weekday.
journal::Entry Posting(const char* posted, int weekday, bool begin = false, float distance = 5) {
  journal::Entry e;
  e.posted = posted;
  e.record = 1;
  e.kind = journal::Kind::kEvent;
  e.begin_week = begin;
  e.weekday = weekday;
  e.typed_distance = e.distance = distance;
  e.typed_unit = e.unit = 'k';
  e.minutes = 30;
  return e;
}

// The line of an activity the import posted: started then (local time with offset), read from
// source, posted on 24 Jan.
journal::Entry Imported(const char* started, float kilometres, const char* source,
                        bool begin = false) {
  journal::Entry e = Posting("2027-01-24T20:00:00+01:00", 1, begin, kilometres);
  e.started = started;
  e.source = source;
  return e;
}

meru::ImportPlan Plan(const ParticipantRecord& r, const std::vector<journal::Entry>& history,
                      const std::vector<ImportActivity>& activities,
                      const std::vector<meru::Choice>& choices = {},
                      std::optional<year_month_day> stated = std::nullopt) {
  return meru::PlanImport(
      {r, history, Date(kToday), activities, stated, std::span<const meru::Choice>(choices)});
}

// One activity against one record: where it goes, what it adds and to which year.
struct PlacementCase {
  const char* what;
  ParticipantRecord record;
  ImportActivity activity;
  Placement placement;
  const char* where;
  int weekday;
  int rolls;
  YearTotal year;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.what;
}

class OneActivity : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(OneActivity, GoesWhereTheRecordSays) {
  const auto& c = GetParam();
  const auto plan = Plan(c.record, {}, {c.activity});
  ASSERT_EQ(plan.planned.size(), 1u);
  const auto& p = plan.planned[0];
  EXPECT_EQ(p.placement, c.placement);
  EXPECT_EQ(meru::Posts(p.placement),
            c.year != YearTotal::kNone || c.placement == Placement::kLifetimeOnly);
  EXPECT_EQ(p.where, c.where);
  EXPECT_EQ(p.weekday, c.weekday);
  EXPECT_EQ(p.rolls, c.rolls);
  EXPECT_EQ(p.year, c.year);
}

ParticipantRecord RunnerIn2026() {
  ParticipantRecord r = Runner();
  r.CurYear = 2026;
  r.PrevYear = 2025;
  return r;
}

// The record's previous week is not the week before: it ended on 20 Dec 2026.
ParticipantRecord RunnerAfterAGap() {
  ParticipantRecord r = Runner();
  r.PrevWeekEndMonth = 12;
  r.PrevWeekEndDay = 20;
  r.PrevWeekEndYear = 2026;
  return r;
}

ParticipantRecord RideRecord() {
  ParticipantRecord r = Runner();
  r.ActivityCode = 'c';
  return r;
}

const PlacementCase kPlacements[] = {
    {"this week", Runner(), Activity("2027-01-05T07:30:00", 5000), Placement::kThisWeek,
     "this week, Tuesday", 2, 0, YearTotal::kCurrent},
    {"this week, its Sunday late at night", Runner(), Activity("2027-01-10T23:59:59", 5000),
     Placement::kThisWeek, "this week, Sunday", 7, 0, YearTotal::kCurrent},
    {"the week after: one roll", Runner(), Activity("2027-01-11T06:00:00", 5000),
     Placement::kNewWeek, "new week, Monday", 1, 1, YearTotal::kCurrent},
    {"two weeks later: rolled twice, the week between empty", Runner(),
     Activity("2027-01-20T18:00:00", 5000), Placement::kNewWeek, "new week, Wednesday", 3, 2,
     YearTotal::kCurrent},
    {"the previous week", Runner(), Activity("2027-01-03T09:00:00", 5000), Placement::kPreviousWeek,
     "previous week, Sunday", 7, 0, YearTotal::kCurrent},
    {"the previous week, in the year before", Runner(), Activity("2026-12-29T09:00:00", 5000),
     Placement::kPreviousWeek, "previous week, Tuesday", 2, 0, YearTotal::kPrevious},
    {"the week before, but the previous week is another", RunnerAfterAGap(),
     Activity("2027-01-03T09:00:00", 5000), Placement::kYearAndLifetime, "year and lifetime only",
     0, 0, YearTotal::kCurrent},
    {"older, in the previous year", Runner(), Activity("2026-12-20T09:00:00", 5000),
     Placement::kYearAndLifetime, "year and lifetime only", 0, 0, YearTotal::kPrevious},
    {"older than the previous year", Runner(), Activity("2025-06-01T09:00:00", 5000),
     Placement::kLifetimeOnly, "lifetime only", 0, 0, YearTotal::kNone},
    {"after the record's current year", RunnerIn2026(), Activity("2027-01-05T07:30:00", 5000),
     Placement::kNewYearFirst, "Begin a New Year first", 0, 0, YearTotal::kNone},
    {"a ride for a runner", Runner(), Activity("2027-01-05T07:30:00", 20000, 3600, Sport::kCycling),
     Placement::kOtherSport, "a ride: not posted", 0, 0, YearTotal::kNone},
    {"a walk for a runner", Runner(), Activity("2027-01-05T07:30:00", 4000, 3600, Sport::kWalking),
     Placement::kOtherSport, "a walk: not posted", 0, 0, YearTotal::kNone},
    {"a run for a cycler", RideRecord(), Activity("2027-01-05T07:30:00", 4000),
     Placement::kOtherSport, "a run: not posted", 0, 0, YearTotal::kNone},
    {"a swim", Runner(), Activity("2027-01-05T07:30:00", 1500, 1800, Sport::kOther),
     Placement::kOtherSport, "swimming: not posted", 0, 0, YearTotal::kNone},
    {"a ride for a cycler", RideRecord(),
     Activity("2027-01-05T07:30:00", 20000, 3600, Sport::kCycling), Placement::kThisWeek,
     "this week, Tuesday", 2, 0, YearTotal::kCurrent},
    {"dated after today", Runner(), Activity("2027-01-25T07:30:00", 5000), Placement::kAfterToday,
     "dated after today", 0, 0, YearTotal::kNone},
};

INSTANTIATE_TEST_SUITE_P(ImportPlan, OneActivity, ::testing::ValuesIn(kPlacements),
                         [](const auto& param) { return CaseName(param.param.what); });

TEST(ImportPlan, ActivitiesGoInTheOrderTheyHappenedAndTheRollMovesTheWeekOn) {
  // Given out of order; the two of the week after the record's come after the roll.
  const std::vector<ImportActivity> given = {
      Activity("2027-01-12T07:00:00", 6000), Activity("2027-01-05T07:00:00", 5000),
      Activity("2027-01-13T07:00:00", 7000), Activity("2027-01-03T07:00:00", 4000),
      Activity("2027-01-07T07:00:00", 8000)};
  const auto plan = Plan(Runner(), {}, given);
  ASSERT_EQ(plan.planned.size(), 5u);
  std::vector<std::pair<size_t, std::string>> got;
  for (const auto& p : plan.planned) got.emplace_back(p.activity, p.where);
  const std::vector<std::pair<size_t, std::string>> expected = {{3, "previous week, Sunday"},
                                                                {1, "this week, Tuesday"},
                                                                {4, "this week, Thursday"},
                                                                {0, "new week, Tuesday"},
                                                                {2, "this week, Wednesday"}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(plan.planned[3].rolls, 1);
  EXPECT_EQ(plan.planned[4].rolls, 0);
  // By the days on their own clocks: Monday 00:30 ten hours east of UTC comes after Sunday 20:00
  // in London, which started later.
  const auto two_zones =
      Plan(Runner(), {},
           {Activity("2027-01-11T00:30:00", 5000, 1800, Sport::kRunning, "", 600),
            Activity("2027-01-10T20:00:00", 5000, 1800, Sport::kRunning, "", 0)});
  ASSERT_EQ(two_zones.planned.size(), 2u);
  EXPECT_EQ(two_zones.planned[0].where, "this week, Sunday");
  EXPECT_EQ(two_zones.planned[1].where, "new week, Monday");
}

TEST(ImportPlan, TheDistanceAndTimeAreWhatEvlogWouldPostHadTheyBeenTyped) {
  struct Case {
    char units;
    double metres;
    double moving;
    float kilometres;
    float distance;
    int h, m, s;
  } cases[] = {
      // 10 km for a participant in miles: 10.0 x 0.6214 = 6.214, cut to 6.2.
      {'m', 10000, 3600, 10, 6.2f, 1, 0, 0},
      {'k', 10000, 3600, 10, 10.0f, 1, 0, 0},
      // A tenth half up: 5.06 km is 5.1, 5.04 km is 5.0.
      {'k', 5060, 1500, 5.06f, 5.1f, 0, 25, 0},
      {'k', 5040, 1500, 5.04f, 5.0f, 0, 25, 0},
      // The marathon in miles: 42.195 km is 42.2, x 0.6214 = 26.22, cut to 26.2.
      {'m', 42195, 3 * 3600 + 59 * 60 + 59.4, 42.195f, 26.2f, 3, 59, 59},
      // Half a second goes to the even second.
      {'k', 3000, 3725.5, 3, 3.0f, 1, 2, 6},
      {'k', 3000, 3724.5, 3, 3.0f, 1, 2, 4},
      // A treadmill run without a distance still posts its time.
      {'k', 0, 2400, 0, 0.0f, 0, 40, 0},
  };
  for (const auto& c : cases) {
    const auto plan =
        Plan(Runner(c.units), {}, {Activity("2027-01-05T07:30:00", c.metres, c.moving)});
    const auto& p = plan.planned.at(0);
    EXPECT_FLOAT_EQ(p.typed_kilometres, c.kilometres) << c.metres;
    EXPECT_EQ(p.distance, c.distance) << c.metres << " m in " << c.units;
    EXPECT_EQ(std::vector({p.hours, p.minutes, p.seconds}), std::vector({c.h, c.m, c.s}))
        << c.moving;
  }
}

TEST(ImportPlan, ALongEventTakesTheDayItHappenedOnItsOwnClock) {
  // Started at 00:30 on 5 Jan in its own time zone, still 4 Jan in UTC.
  const auto plan =
      Plan(Runner(), {}, {Activity("2027-01-05T00:30:00", 42195, 14000, Sport::kRunning, "", 120)});
  EXPECT_EQ(plan.planned.at(0).date, Date("2027-01-05"));
  EXPECT_EQ(plan.planned.at(0).where, "this week, Tuesday");
}

TEST(ImportPlan, AnotherSportIsPostedOnlyWhenChosenAndWhatIsLeftOutMovesNothing) {
  const std::vector<ImportActivity> given = {
      Activity("2027-01-05T07:00:00", 20000, 3600, Sport::kCycling),
      Activity("2027-01-12T07:00:00", 6000)};
  auto plan = Plan(Runner(), {}, given, {meru::Choice::kChosen, meru::Choice::kAsPlanned});
  EXPECT_EQ(plan.planned.at(0).where, "this week, Tuesday");
  EXPECT_EQ(plan.planned.at(1).where, "new week, Tuesday");
  // The run left out does not begin its week: the next one of that week does.
  const std::vector<ImportActivity> two_runs = {Activity("2027-01-12T07:00:00", 6000),
                                                Activity("2027-01-13T07:00:00", 6000)};
  plan = Plan(Runner(), {}, two_runs, {meru::Choice::kLeftOut, meru::Choice::kAsPlanned});
  EXPECT_EQ(plan.planned.at(0).placement, Placement::kLeftOut);
  EXPECT_EQ(plan.planned.at(1).where, "new week, Wednesday");
  EXPECT_EQ(plan.planned.at(1).rolls, 1);
}

TEST(ImportPlan, TheSameActivityTwiceInOneImportIsPostedOnce) {
  struct Case {
    const char* what;
    ImportActivity second;
    bool same;
  } cases[] = {
      // The same run exported by the watch as FIT and by a phone as GPX: 20 s and 1.5 % apart.
      {"FIT and GPX", Activity("2027-01-05T07:00:20", 10150, 3590, Sport::kRunning, "run.gpx"),
       true},
      {"the same file again",
       Activity("2027-01-05T07:00:00", 10000, 3600, Sport::kRunning, "a.fit"), true},
      // A new reading of the same file may give another distance; the start still holds.
      {"the same file, read otherwise",
       Activity("2027-01-05T07:00:30", 11000, 3600, Sport::kRunning, "a.fit"), true},
      {"distances 2.5 % apart", Activity("2027-01-05T07:00:10", 10250, 3600, Sport::kRunning, "b"),
       false},
      {"started 61 s apart", Activity("2027-01-05T07:01:01", 10000, 3600, Sport::kRunning, "b"),
       false},
      // Phones name files by the time of day: the same name on another day is another run.
      {"the same name, another day",
       Activity("2027-01-06T07:00:00", 10000, 3600, Sport::kRunning, "a.fit"), false},
  };
  for (const auto& c : cases) {
    const std::vector<ImportActivity> given = {
        Activity("2027-01-05T07:00:00", 10000, 3600, Sport::kRunning, "a.fit"), c.second};
    const auto plan = Plan(Runner(), {}, given);
    ASSERT_EQ(plan.planned.size(), 2u);
    const auto& second = plan.planned[0].activity == 1 ? plan.planned[0] : plan.planned[1];
    if (c.same) {
      EXPECT_EQ(second.placement, Placement::kTwiceInImport) << c.what;
      EXPECT_EQ(second.where, "twice in this import") << c.what;
      EXPECT_EQ(second.same_as, std::optional<size_t>(0)) << c.what;
    } else {
      EXPECT_TRUE(meru::Posts(second.placement)) << c.what;
    }
  }
  // The first one left out, the second is posted in its place.
  const std::vector<ImportActivity> pair = {Activity("2027-01-05T07:00:00", 10000),
                                            Activity("2027-01-05T07:00:20", 10100)};
  const auto plan = Plan(Runner(), {}, pair, {meru::Choice::kLeftOut, meru::Choice::kAsPlanned});
  EXPECT_EQ(plan.planned.at(1).placement, Placement::kThisWeek);
}

TEST(ImportPlan, AnActivityTheHistoryHoldsIsNotPostedAgain) {
  const std::vector<journal::Entry> history = {
      Posting("2027-01-06T19:00:00+01:00", 3, false, 8),
      Imported("2027-01-05T07:00:00+01:00", 10, "a.fit"), [] {
        journal::Entry e = Imported("2027-01-07T07:00:00+01:00", 6.2f, "c.fit");
        e.typed_unit = e.unit = 'm';
        return e;
      }()};
  struct Case {
    const char* what;
    ImportActivity activity;
    bool posted_before;
  } cases[] = {
      {"the same file again",
       Activity("2027-01-05T07:00:00", 10000, 3600, Sport::kRunning, "a.fit"), true},
      {"exported once more, 20 s and 1.5 % off",
       Activity("2027-01-05T07:00:20", 10150, 3600, Sport::kRunning, "a.gpx"), true},
      {"the same moment on another clock",
       Activity("2027-01-05T06:00:00", 10000, 3600, Sport::kRunning, "a.tcx", 0), true},
      {"a line in miles", Activity("2027-01-07T07:00:10", 10000, 3600, Sport::kRunning, "c.gpx"),
       true},
      {"started 61 s apart", Activity("2027-01-05T07:01:01", 10000, 3600, Sport::kRunning, "b.fit"),
       false},
      {"the same name another day",
       Activity("2027-01-12T07:00:00", 10000, 3600, Sport::kRunning, "a.fit"), false},
      // A line typed into evlog does not say when the run started.
      {"typed the same day", Activity("2027-01-06T07:00:00", 8000, 2400, Sport::kRunning, "d.fit"),
       false},
  };
  for (const auto& c : cases) {
    const auto plan = Plan(Runner(), history, {c.activity});
    const auto& p = plan.planned.at(0);
    if (c.posted_before) {
      EXPECT_EQ(p.placement, Placement::kAlreadyPosted) << c.what;
      EXPECT_EQ(p.where, "already in the history") << c.what;
    } else {
      EXPECT_TRUE(meru::Posts(p.placement)) << c.what << ": " << p.where;
    }
  }
  // Choosing it in the list does not post it again.
  const auto chosen = Plan(Runner(), history, {cases[0].activity}, {meru::Choice::kChosen});
  EXPECT_EQ(chosen.planned.at(0).placement, Placement::kAlreadyPosted);
  // Before the sport: a ride the history holds is told as that.
  const auto plan = Plan(Runner(), history,
                         {Activity("2027-01-05T07:00:00", 10000, 3600, Sport::kCycling, "a.fit")});
  EXPECT_EQ(plan.planned.at(0).where, "already in the history");
}

// The record's current week, from what the record and its history tell.
struct WeekCase {
  const char* what;
  ParticipantRecord record;
  std::vector<journal::Entry> history;
  WeekSource source;
  const char* monday;  // nullptr: unknown
  bool previous_is_week_before;
};

void PrintTo(const WeekCase& c, std::ostream* os) {
  *os << c.what;
}

class CurrentWeek : public ::testing::TestWithParam<WeekCase> {};

TEST_P(CurrentWeek, IsFoundFromTheRecordAndItsHistory) {
  const auto& c = GetParam();
  const auto week = meru::FindCurrentWeek(c.record, c.history);
  EXPECT_EQ(week.source, c.source);
  if (c.monday) {
    EXPECT_EQ(week.monday, Date(c.monday));
  } else {
    EXPECT_FALSE(week.monday);
  }
  EXPECT_EQ(week.previous_is_week_before, c.previous_is_week_before);
}

// A record whose weeks hold events but no ending dates.
ParticipantRecord Undated() {
  ParticipantRecord r = Runner();
  r.WeekEndMonth = r.WeekEndDay = r.WeekEndYear = 0;
  r.PrevWeekEndMonth = r.PrevWeekEndDay = r.PrevWeekEndYear = 0;
  return r;
}

ParticipantRecord UndatedEmptyPrevious() {
  ParticipantRecord r = Undated();
  r.PrevWeek = {};
  return r;
}

ParticipantRecord EndingOn(int16_t month, int16_t day, int16_t year) {
  ParticipantRecord r = Undated();
  r.WeekEndMonth = month;
  r.WeekEndDay = day;
  r.WeekEndYear = year;
  return r;
}

journal::Entry NewYear() {
  journal::Entry e = Posting("2027-01-01T10:00:00+01:00", 0);
  e.kind = journal::Kind::kNewYear;
  e.year = 2027;
  return e;
}

const WeekCase kWeeks[] = {
    {"nothing tells", Undated(), {}, WeekSource::kUnknown, nullptr, false},
    {"only a new year in the history",
     Undated(),
     {NewYear()},
     WeekSource::kUnknown,
     nullptr,
     false},
    {"the stored ending date", Runner(), {}, WeekSource::kWeekEnding, "2027-01-04", true},
    // The ending date is the user's own word for the week the record holds: it outweighs a
    // history that lost the line of the week's beginning.
    {"the stored ending date before the history",
     Runner(),
     {Posting("2026-12-28T19:00:00+01:00", 1, true)},
     WeekSource::kWeekEnding,
     "2027-01-04",
     true},
    // The history's weeks end elsewhere: it cannot say what the previous week is.
    {"the stored ending date, a history that ends in another week",
     EndingOn(1, 10, 2027),
     {Posting("2026-12-29T19:00:00+01:00", 2, true), Posting("2027-01-12T19:00:00+01:00", 2, true)},
     WeekSource::kWeekEnding,
     "2027-01-04",
     false},
    {"an ending date on another day than Sunday",
     EndingOn(1, 6, 2027),
     {},
     WeekSource::kWeekEnding,
     "2027-01-04",
     false},
    {"a damaged ending date", EndingOn(2, 30, 2027), {}, WeekSource::kUnknown, nullptr, false},
    // Begun on Tuesday 5 Jan for that Tuesday; the later additions were typed into the same week,
    // one of them on the Monday after for Monday (dated 11 Jan): the week is still the one begun.
    {"the last week begun",
     Undated(),
     {Posting("2026-12-29T19:00:00+01:00", 2, true), Posting("2027-01-05T19:00:00+01:00", 2, true),
      Posting("2027-01-07T19:00:00+01:00", 4), Posting("2027-01-11T08:00:00+01:00", 1)},
     WeekSource::kWeekBegun,
     "2027-01-04",
     true},
    {"the last week begun, the one before two weeks earlier",
     Undated(),
     {Posting("2026-12-22T19:00:00+01:00", 2, true), Posting("2027-01-05T19:00:00+01:00", 2, true)},
     WeekSource::kWeekBegun,
     "2027-01-04",
     false},
    {"the last week begun, an empty previous week",
     UndatedEmptyPrevious(),
     {Posting("2026-12-22T19:00:00+01:00", 2, true), Posting("2027-01-05T19:00:00+01:00", 2, true)},
     WeekSource::kWeekBegun,
     "2027-01-04",
     true},
    // Begun on Monday 11 Jan for Sunday: the day is the Sunday before, so the week is 4 to 10 Jan.
    {"begun the day after, for the day before",
     Undated(),
     {Posting("2027-01-11T07:00:00+01:00", 7, true)},
     WeekSource::kWeekBegun,
     "2027-01-04",
     false},
    // An imported activity that began no week may have gone into the totals only.
    {"only imported activities that began no week",
     Undated(),
     {Imported("2026-06-01T07:00:00+02:00", 5, "old.fit")},
     WeekSource::kUnknown,
     nullptr,
     false},
    {"a week begun by an import, on the activity's own day",
     Undated(),
     {Posting("2027-01-05T19:00:00+01:00", 2, true),
      Imported("2027-01-12T07:00:00+01:00", 5, "new.fit", true),
      Imported("2027-01-08T07:00:00+01:00", 5, "later.fit")},
     WeekSource::kWeekBegun,
     "2027-01-11",
     true},
    // No week begun in the history: its latest event, here Friday 8 Jan posted on the Saturday.
    {"the latest event",
     Undated(),
     {Posting("2027-01-09T07:00:00+01:00", 5), Posting("2027-01-06T07:00:00+01:00", 1)},
     WeekSource::kLatestEvent,
     "2027-01-04",
     false},
    {"the latest event, a reversal among them",
     UndatedEmptyPrevious(),
     {Posting("2027-01-06T07:00:00+01:00", 3),
      [] {
        journal::Entry e = Posting("2027-01-12T07:00:00+01:00", 2, false, -3);
        e.kind = journal::Kind::kReversal;
        return e;
      }()},
     WeekSource::kLatestEvent,
     "2027-01-11",
     true},
};

INSTANTIATE_TEST_SUITE_P(ImportPlan, CurrentWeek, ::testing::ValuesIn(kWeeks),
                         [](const auto& param) { return CaseName(param.param.what); });

TEST(ImportPlan, AWeekNotKnownPostsNothingOnADayUntilTheUserNamesIt) {
  const std::vector<ImportActivity> given = {
      Activity("2027-01-05T07:00:00", 5000),
      Activity("2027-01-06T07:00:00", 5000, 1800, Sport::kCycling)};
  auto plan = Plan(Undated(), {}, given);
  EXPECT_EQ(plan.week.source, WeekSource::kUnknown);
  EXPECT_EQ(plan.planned.at(0).placement, Placement::kWeekUnknown);
  EXPECT_EQ(plan.planned.at(0).where, "the week is not known");
  // What does not depend on the week is told all the same.
  EXPECT_EQ(plan.planned.at(1).where, "a ride: not posted");
  // Named by any day of it.
  plan = Plan(Undated(), {}, given, {}, Date("2027-01-07"));
  EXPECT_EQ(plan.week.source, WeekSource::kStated);
  EXPECT_EQ(plan.week.monday, Date("2027-01-04"));
  EXPECT_EQ(plan.planned.at(0).where, "this week, Tuesday");
}

TEST(ImportPlan, StartedTextsReadBackAsTheyWereWritten) {
  for (const char* text :
       {"2026-12-24T18:05:09+01:00", "2027-01-05T00:30:00-05:30", "2027-07-01T12:00:00+00:00"}) {
    const auto started = meru::ParseStarted(text);
    ASSERT_TRUE(started) << text;
    ImportActivity a;
    a.start = started->local;
    a.utc_offset = started->utc_offset;
    EXPECT_EQ(meru::StartedText(a), text);
  }
  const auto zulu = meru::ParseStarted("2027-01-05T06:00:00Z");
  ASSERT_TRUE(zulu);
  EXPECT_EQ(zulu->Utc(), meru::ParseStarted("2027-01-05T07:00:00+01:00")->Utc());
  for (const char* bad : {"", "2027-01-05", "2027-01-05T25:00:00+01:00", "2027-02-30T07:00:00Z",
                          "2027-01-05T07:00:00+0100", "2027-01-05 07:00:00+01:00"}) {
    EXPECT_FALSE(meru::ParseStarted(bad)) << bad;
  }
  EXPECT_FALSE(meru::ParseDate("2027-1-05"));
  EXPECT_FALSE(meru::ParseDate("2027-02-29"));
  EXPECT_TRUE(meru::ParseDate("2028-02-29"));
}

}  // namespace
}  // namespace rwc::testing
