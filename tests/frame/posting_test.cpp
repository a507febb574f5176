// Posting an event into a record, from a table of events and the records they leave.
#include "frame/posting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/bench.h"
#include "tests/support/record_compare.h"

namespace rwc::frame {
namespace {

// A runner in miles with a filled week, a week ending on 12/27/2026 and three longest events of
// 20, 15 (the shortest, in slot 2) and 18 miles.
ParticipantRecord Before() {
  ParticipantRecord r = testing::SampleRunner();
  r.UnitsCode = 'm';
  r.WeekEndMonth = 12;
  r.WeekEndDay = 27;
  r.WeekEndYear = 2026;
  r.WeekGoalDistance = 30;
  r.WeekGoalRate = 8.5f;
  // Each day starts with 2 miles in 0:20:00, so a result shows whether an amount was added to the
  // day, taken off it or put in its place.
  r.Week.fill(DaySlot{2, 0, 20, 0});
  r.LifetimeDistance = 1000;
  r.CurYearDistance = 300;
  // The fields run month, day, year, distance, hours, minutes. The slots are not in order of
  // length, so the shortest has to be searched for.
  r.LongEvents = {LongEvent{3, 4, 2020, 20, 3, 0}, LongEvent{5, 6, 2021, 15, 2, 10},
                  LongEvent{7, 8, 2022, 18, 2, 40}};
  return r;
}

// Day 1 is the first slot of the week. The distance is given in both units, and the record's own
// unit decides which one is posted.
Event Miles(float d, int16_t day, int32_t h, int32_t m, int32_t s) {
  Event e;
  e.day_index = day;
  e.miles = d;
  e.kilometres = d * 1.6f;  // a value no miles record may take
  e.hours = h;
  e.minutes = m;
  e.seconds = s;
  return e;
}

TEST(Post, AnEventChangesTheRecordAsTheRulesSay) {
  const LongEventDate date{12, 24, 2026};
  // One row gives a record, an event, whether that event should enter the longest, and an edit
  // that turns the old record into the expected one.
  struct Case {
    std::string what;
    ParticipantRecord record;
    Event event;
    bool enters;
    std::function<void(ParticipantRecord&)> expect;
  } cases[] = {
      {"an event is added to its day, the year and the lifetime", Before(),
       Miles(3.5f, 3, 0, 30, 15), false,
       [](ParticipantRecord& r) {
         // Day 3 is index 2: 2 + 3.5 = 5.5 miles, and 0:20:00 + 0:30:15 = 0:50:15.
         r.Week[2] = DaySlot{5.5f, 0, 50, 15};
         r.LifetimeDistance = 1003.5;
         r.CurYearDistance = 303.5;
       }},
      {"day 7 is Sunday, and so is a day beyond the week", Before(), Miles(1, 9, 1, 0, 0), false,
       [](ParticipantRecord& r) {
         // Day 9 is past the end of the seven slots and must land in the last one, never outside
         // the array: 2 + 1 = 3 miles and 1:20:00.
         r.Week[6] = DaySlot{3, 1, 20, 0};
         r.LifetimeDistance = 1001;
         r.CurYearDistance = 301;
       }},
      {"day 0 is Sunday too", Before(), Miles(1, 0, 0, 0, 0), false,
       [](ParticipantRecord& r) {
         r.Week[6].Distance = 3;
         r.LifetimeDistance = 1001;
         r.CurYearDistance = 301;
       }},
      {"a record in kilometres takes the distance in kilometres",
       [] {
         ParticipantRecord r = Before();
         r.UnitsCode = 'k';
         return r;
       }(),
       Miles(5, 1, 0, 0, 0), false,
       [](ParticipantRecord& r) {
         // 5 miles is 8 kilometres here, so the day becomes 2 + 8 = 10 and both totals rise by 8,
         // not 5.
         r.Week[0].Distance = 10;
         r.LifetimeDistance = 1008;
         r.CurYearDistance = 308;
       }},
      {"Begin rolls the week before it adds the event", Before(),
       [] {
         Event e = Miles(4, 2, 0, 40, 0);
         e.begin_week = true;
         return e;
       }(),
       false,
       [](ParticipantRecord& r) {
         r.PrevWeekEndMonth = 12;
         r.PrevWeekEndDay = 27;
         r.PrevWeekEndYear = 2026;
         r.PrevWeekGoalDistance = 30;
         r.PrevWeekGoalRate = 8.5f;
         // The copy has to come before the week is cleared below. The event then lands in an empty
         // week, giving 4 on day 2 and not 6, while the current goals stay as they were.
         r.PrevWeek = r.Week;
         r.WeekEndMonth = r.WeekEndDay = r.WeekEndYear = 0;
         r.Week.fill(DaySlot{});
         r.Week[1] = DaySlot{4, 0, 40, 0};
         r.LifetimeDistance = 1004;
         r.CurYearDistance = 304;
       }},
      {"a reversal takes the event off, and never rolls the week", Before(),
       [] {
         Event e = Miles(1.5f, 4, 0, 5, 0);
         // Begin is set on purpose, to show that reversing overrides it: the week dates and the
         // other days stay, and day 4 goes from 2 to 0.5 miles and from 20 to 15 minutes.
         e.begin_week = true;
         e.reversing = true;
         return e;
       }(),
       false,
       [](ParticipantRecord& r) {
         r.Week[3] = DaySlot{0.5f, 0, 15, 0};
         r.LifetimeDistance = 998.5;
         r.CurYearDistance = 298.5;
       }},
      {"a reversal larger than what it reverses leaves 0 everywhere",
       [] {
         ParticipantRecord r = Before();
         r.LifetimeDistance = 1;
         r.CurYearDistance = 0.5;
         return r;
       }(),
       [] {
         Event e = Miles(25, 5, 1, 30, 20);
         e.reversing = true;
         return e;
       }(),
       false,
       [](ParticipantRecord& r) {
         // Taking 25 miles and 1:30:20 from 2 miles and 0:20:00 would go below 0, so distance and
         // time both stop there, as do the two totals.
         r.Week[4] = DaySlot{};
         r.LifetimeDistance = 0;
         r.CurYearDistance = 0;
       }},
      {"a reversal longer than the longest does not enter them", Before(),
       [] {
         Event e = Miles(30, 1, 0, 0, 0);
         e.reversing = true;
         return e;
       }(),
       false,
       [](ParticipantRecord& r) {
         // 30 miles beats the longest entry of 20, yet the entries stay. The day's distance stops
         // at 0 while its 20 minutes remain, because the reversal carries no time.
         r.Week[0] = DaySlot{0, 0, 20, 0};
         r.LifetimeDistance = 970;
         r.CurYearDistance = 270;
       }},
      {"a reversal never enters the longest, not even those of a damaged record below 0",
       [] {
         ParticipantRecord r = Before();
         // With entries at -5, a reversal counted as -1 would still be the longer. The reversing
         // flag itself must keep it out, not the comparison of distances.
         for (auto& event : r.LongEvents) event.Distance = -5;
         return r;
       }(),
       [] {
         Event e = Miles(1, 1, 0, 0, 0);
         e.reversing = true;
         return e;
       }(),
       false,
       [](ParticipantRecord& r) {
         r.Week[0].Distance = 1;
         r.LifetimeDistance = 999;
         r.CurYearDistance = 299;
       }},
      {"an event longer than the shortest of the longest replaces it with the date", Before(),
       Miles(16, 6, 2, 20, 30), true,
       [&](ParticipantRecord& r) {
         // 16 is more than the shortest entry, 15. The day gets 2 + 16 = 18 miles and 0:20:00 +
         // 2:20:30 = 2:40:30.
         r.Week[5] = DaySlot{18, 2, 40, 30};
         r.LifetimeDistance = 1016;
         r.CurYearDistance = 316;
         // The new entry takes the place of the old one without any sorting, and its time keeps
         // hours and minutes but drops the 30 seconds.
         r.LongEvents[1] = LongEvent{12, 24, 2026, 16, 2, 20};
       }},
      {"an event as long as the shortest of the longest does not replace it", Before(),
       Miles(15, 1, 0, 0, 0), false,
       [](ParticipantRecord& r) {
         // The comparison is strict: 15 against 15 leaves the entries alone, though the day and
         // the totals still grow.
         r.Week[0].Distance = 17;
         r.LifetimeDistance = 1015;
         r.CurYearDistance = 315;
       }},
      {"of equal shortest, the first slot is replaced",
       [] {
         ParticipantRecord r = Before();
         r.LongEvents[0].Distance = 15;
         return r;
       }(),
       Miles(17, 1, 0, 0, 0), true,
       [](ParticipantRecord& r) {
         r.LongEvents[0].Distance = 15;
         r.Week[0].Distance = 19;
         r.LifetimeDistance = 1017;
         r.CurYearDistance = 317;
         // Slots 1 and 2 both hold 15 beforehand; the second keeps its old event, so a tie costs
         // one entry.
         r.LongEvents[0] = LongEvent{12, 24, 2026, 17, 0, 0};
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EntersLongest(c.event, c.record), c.enters);
    // The expected record starts as a copy of the row's own, so an edit names just what should
    // change and fields it leaves alone are expected to keep their old values.
    ParticipantRecord expected = c.record;
    c.expect(expected);
    EXPECT_SAME_RECORD(Post(c.event, c.record, date), expected);
  }
}

}  // namespace
}  // namespace rwc::frame
