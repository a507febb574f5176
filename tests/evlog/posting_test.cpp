// Posting an event through the whole recorder: units, the one-decimal cut, the day and the
// totals, the week roll, reversing entries, the longest events, and what reaches the files and
// the history journal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>

#include "frame/journal.h"
#include "frame/record_file.h"
#include "frame/session.h"
#include "platform/file_io.h"
#include "tests/evlog/evlog_pc.h"
#include "tests/support/record_compare.h"

namespace rwc::evlog {
namespace {

using frame::LongEvent;
using frame::ParticipantRecord;

// What the participant does on the screen to record one event.
struct Entry {
  // The field has four places, the point included: "12.5" fills it, "5" does not. Designated
  // initializers must name the members in the order declared here.
  std::string distance{};
  std::string hours{}, minutes{}, seconds{};  // all empty: the time fields are not visited
  int day = 1;
  bool begin = false;
  bool reversing = false;
  char unit = 0;       // 'm' or 'k' chosen with F2 first; 0 keeps the participant's unit
  std::string date{};  // "mmddyyyy", typed when the event enters the three longest
};

// A full field passes the cursor on by itself, so a Tab after "26.2" would skip the hours. Shorter
// text needs the Tab, and empty text is just the Tab, which leaves the field as it was.
void TypeField(EvlogPc& pc, const std::string& text, size_t width) {
  pc.Type(text);
  if (text.size() < width) pc.Press(kTab);
}

// Scripts one whole posting from the idle screen: unit, week, day, event, verification, date.
// Callers then call Run, and need no Esc after a posting that succeeds, because the recorder ends
// by itself.
void Script(EvlogPc& pc, const Entry& e) {
  if (e.unit != 0) {
    pc.Press(kF2);
    // Miles is where the menu's pointer starts, so Enter alone chooses it; kilometres is one Down
    // further.
    if (e.unit == 'k') pc.Press(kDown);
    pc.Press(kEnter);
  }
  pc.Press(kCtrlRight);  // week area
  // The week area starts on adding to the current week; Begin is the choice below it.
  if (e.begin) pc.Press(kDown);
  pc.Press(kCtrlRight);  // day area
  // The pointer starts on Monday, so day 3 takes two Downs to reach Wednesday.
  for (int i = 1; i < e.day; ++i) pc.Press(kDown);
  pc.Press(kCtrlRight);  // event area
  if (e.hours.empty() && e.minutes.empty() && e.seconds.empty()) {
    pc.Type(e.distance);
  } else {
    // Round all four fields and back to the distance.
    TypeField(pc, e.distance, 4);
    // One time given means all three are visited, the empty ones with a bare Tab. After the
    // seconds the cursor is back in the distance.
    TypeField(pc, e.hours, 2);
    TypeField(pc, e.minutes, 2);
    TypeField(pc, e.seconds, 2);
  }
  // Ctrl-R takes the place of Enter: it brings up the same verification box, but the event is
  // subtracted.
  pc.Press(e.reversing ? kCtrlR : kEnter);
  pc.Press(kEnter);  // Update on the verification box
  // The date must be given exactly when the event qualifies as a long one. Without it the prompt
  // would wait for input that the script does not hold.
  if (!e.date.empty()) {
    pc.Type(e.date);
    pc.Press(kEnter);
  }
}

// A runner whose three longest events are far out of reach.
ParticipantRecord Runner(char units = 'm') {
  // The tests built on this record count on its days being empty, so that a day's distance
  // afterwards equals the amount posted.
  ParticipantRecord record = testing::SampleRunner();
  record.UnitsCode = units;
  // Keeps the date prompt away from tests that are not about it; the distances they type stay well
  // below 100.
  for (auto& event : record.LongEvents) event.Distance = 100;
  return record;
}

TEST(Posting, TheDistanceIsCutToATenthAndConvertedToTheRecordsUnit) {
  struct Case {
    std::string what;
    char record_unit;
    Entry entry;
    float posted;
  } cases[] = {
      {"10 km for a miles participant", 'm', {.distance = "10", .unit = 'k'}, 6.2f},
      {"10 miles for a km participant", 'k', {.distance = "10", .unit = 'm'}, 16.1f},
      {"km typed for a km participant", 'k', {.distance = "10"}, 10.0f},
      {"a unit code neither k nor m is miles", 'x', {.distance = "10", .unit = 'm'}, 10.0f},
      {"km typed for a participant neither k nor m", 'x', {.distance = "10", .unit = 'k'}, 6.2f},
      {"5.06 rounds up", 'm', {.distance = "5.06"}, 5.1f},
      {"5.04 rounds down", 'm', {.distance = "5.04"}, 5.0f},
      {"2.25 km", 'm', {.distance = "2.25", .unit = 'k'}, 1.4f},
      {"on Sunday", 'm', {.distance = "26.2", .day = 7}, 26.2f},
  };
  for (const auto& c : cases) {
    const ParticipantRecord before = Runner(c.record_unit);
    EvlogPc pc({before});
    Script(pc, c.entry);
    pc.Run();
    const ParticipantRecord after = pc.ReadRecord(1);
    const auto day = static_cast<size_t>(c.entry.day - 1);
    EXPECT_EQ(after.Week[day].Distance, c.posted) << c.what;
    EXPECT_EQ(after.LifetimeDistance, before.LifetimeDistance + static_cast<double>(c.posted))
        << c.what;
    EXPECT_EQ(after.CurYearDistance, before.CurYearDistance + static_cast<double>(c.posted))
        << c.what;
    EXPECT_EQ(pc.state.RecorderStatus, Status::kUpdate) << c.what;
  }
}

TEST(Posting, TimesAddToTheDayWithoutCarrying) {
  ParticipantRecord before = Runner();
  // Distance, hours, minutes, seconds. With 1:40:05 added, the minutes become 40 + 40 = 80 and the
  // seconds 50 + 5 = 55; the 80 is stored as it is and not turned into another hour.
  before.Week[2] = {3.0f, 1.0f, 40.0f, 50.0f};
  EvlogPc pc({before});
  Script(pc, {.distance = "4", .hours = "1", .minutes = "40", .seconds = "5", .day = 3});
  pc.Run();
  const auto slot = pc.ReadRecord(1).Week[2];
  EXPECT_EQ(slot.Distance, 7.0f);
  EXPECT_EQ(slot.Hours, 2.0f);
  EXPECT_EQ(slot.Minutes, 80.0f);
  EXPECT_EQ(slot.Seconds, 55.0f);
}

// The two weeks have different days filled and different ending dates, so that a week moved, kept
// or mixed up with the other can be told apart.
ParticipantRecord WithAWeekBehindIt() {
  ParticipantRecord record = Runner();
  record.Week[0] = {4.0f, 0.0f, 30.0f, 0.0f};
  record.Week[3] = {6.0f, 1.0f, 0.0f, 0.0f};
  record.WeekEndMonth = 5;
  record.WeekEndDay = 20;
  record.WeekEndYear = 1990;
  record.PrevWeek[1] = {9.0f, 1.0f, 15.0f, 0.0f};
  record.PrevWeekEndMonth = 5;
  record.PrevWeekEndDay = 13;
  record.PrevWeekEndYear = 1990;
  return record;
}

TEST(Posting, BeginWithEnterRollsTheWeekFirst) {
  const ParticipantRecord before = WithAWeekBehindIt();
  EvlogPc pc({before});
  // Tuesday, a day that is empty in the current week and filled in the previous one.
  Script(pc, {.distance = "3", .day = 2, .begin = true});
  pc.Run();
  const ParticipantRecord after = pc.ReadRecord(1);
  // The old current week replaces the previous week completely: the 9 miles of PrevWeek[1] give
  // way to the 0 of Week[1]. The new week holds the 3 miles just posted and nothing else.
  for (size_t d = 0; d < 7; ++d) {
    EXPECT_EQ(after.PrevWeek[d].Distance, before.Week[d].Distance) << d;
    EXPECT_EQ(after.PrevWeek[d].Minutes, before.Week[d].Minutes) << d;
    EXPECT_EQ(after.PrevWeek[d].Hours, before.Week[d].Hours) << d;
    EXPECT_EQ(after.Week[d].Distance, d == 1 ? 3.0f : 0.0f) << d;
    EXPECT_EQ(after.Week[d].Minutes, 0.0f) << d;
  }
  EXPECT_EQ(after.PrevWeekEndMonth, 5);
  EXPECT_EQ(after.PrevWeekEndDay, 20);
  EXPECT_EQ(after.PrevWeekEndYear, 1990);
  // The ending date moves along with the week, and the new week starts without one.
  EXPECT_EQ(after.WeekEndMonth, 0);
  EXPECT_EQ(after.WeekEndDay, 0);
  EXPECT_EQ(after.WeekEndYear, 0);
  // The goals are copied, not moved: the previous week receives them and the new week goes on with
  // the same ones.
  EXPECT_EQ(after.PrevWeekGoalDistance, before.WeekGoalDistance);
  EXPECT_EQ(after.PrevWeekGoalRate, before.WeekGoalRate);
  EXPECT_EQ(after.WeekGoalDistance, before.WeekGoalDistance);
  EXPECT_EQ(after.WeekGoalRate, before.WeekGoalRate);
}

// A reversal corrects what is already recorded, so Begin has no effect on it: Monday goes from 4
// to 3, and both weeks keep their days and their ending dates.
TEST(Posting, BeginWithCtrlRSubtractsInTheCurrentWeek) {
  const ParticipantRecord before = WithAWeekBehindIt();
  EvlogPc pc({before});
  Script(pc, {.distance = "1", .day = 1, .begin = true, .reversing = true});
  pc.Run();
  const ParticipantRecord after = pc.ReadRecord(1);
  EXPECT_EQ(after.Week[0].Distance, 3.0f);
  EXPECT_EQ(after.Week[3].Distance, 6.0f);
  EXPECT_EQ(after.PrevWeek[1].Distance, 9.0f);
  EXPECT_EQ(after.PrevWeekEndDay, 13);
  EXPECT_EQ(after.WeekEndDay, 20);
  EXPECT_EQ(after.LifetimeDistance, before.LifetimeDistance - 1.0);
}

TEST(Posting, AReversalLargerThanTheDayFloorsAtZeroAndTakesTheFullAmountFromTheTotals) {
  ParticipantRecord before = Runner();
  // Less 5.0 miles and 2:00:05, the distance and the hours would fall to -2 and -1 and stop at 0,
  // while the seconds go from 10 to 5.
  before.Week[0] = {3.0f, 1.0f, 0.0f, 10.0f};
  before.Week[4].Minutes = -3.0f;  // a value below 0 anywhere in the week is floored too
  before.LifetimeDistance = 2710.3;
  before.CurYearDistance = 2.0;
  EvlogPc pc({before});
  Script(pc, {.distance = "5.0",
              .hours = "2",
              .minutes = "",
              .seconds = "5",
              .day = 1,
              .reversing = true});
  pc.Run();
  const ParticipantRecord after = pc.ReadRecord(1);
  EXPECT_EQ(after.Week[0].Distance, 0.0f);
  EXPECT_EQ(after.Week[0].Hours, 0.0f);
  EXPECT_EQ(after.Week[0].Seconds, 5.0f);
  EXPECT_EQ(after.Week[4].Minutes, 0.0f);
  // The lifetime total loses the full 5 miles, not just the 3 the day could give. The year had 2
  // and stops at 0. Written as a subtraction, because the double result need not equal the literal
  // 2705.3.
  EXPECT_EQ(after.LifetimeDistance, 2710.3 - 5.0);
  EXPECT_EQ(after.CurYearDistance, 0.0);
}

// The floor holds for the lifetime total as well: 3 - 5 and 1.5 - 5 both end at 0.
TEST(Posting, AReversalLargerThanTheLifetimeAndTheYearLeavesBothAtZero) {
  ParticipantRecord before = Runner();
  before.LifetimeDistance = 3.0;
  before.CurYearDistance = 1.5;
  EvlogPc pc({before});
  Script(pc, {.distance = "5", .reversing = true});
  pc.Run();
  const ParticipantRecord after = pc.ReadRecord(1);
  EXPECT_EQ(after.LifetimeDistance, 0.0);
  EXPECT_EQ(after.CurYearDistance, 0.0);
  EXPECT_EQ(after.Week[0].Distance, 0.0f);
}

TEST(Posting, EachDayOfTheWeekIsPostedIntoItsOwnSlot) {
  struct Case {
    std::string what;
    int chosen;         // the day chosen on the screen, 1 Monday ... 7 Sunday
    int16_t day_index;  // 0: as chosen; otherwise the index the recorder holds at posting
    size_t slot;        // the slot that receives the event, from 0
  } cases[] = {
      {"Monday", 1, 0, 0},
      {"Tuesday", 2, 0, 1},
      {"Wednesday", 3, 0, 2},
      {"Thursday", 4, 0, 3},
      {"Friday", 5, 0, 4},
      {"Saturday", 6, 0, 5},
      {"Sunday", 7, 0, 6},
      {"index 8 goes to Sunday", 1, 8, 6},
      {"index -1 goes to Sunday", 1, -1, 6},
  };
  for (const auto& c : cases) {
    EvlogPc pc({Runner()});
    if (c.day_index != 0) {
      // Changes the index once the verification box is on the screen, after the day was chosen and
      // before Update posts the event. The keys alone cannot bring about an index outside 1 to 7.
      pc.device.When(9, "Verify", [&] { pc.state.DayIndex = c.day_index; });
    }
    Script(pc, {.distance = "2", .day = c.chosen});
    pc.Run();
    const ParticipantRecord after = pc.ReadRecord(1);
    // Looks at all seven slots, so an event posted twice or into a neighbouring day is noticed
    // too.
    for (size_t d = 0; d < 7; ++d) {
      EXPECT_EQ(after.Week[d].Distance, d == c.slot ? 2.0f : 0.0f) << c.what << ", slot " << d;
    }
  }
}

// The event goes into the shortest slot if it is longer than that slot, and the first one wins
// among equals: 9 against 10, 8, 8 replaces index 1. The comparison is in single precision, where
// 7.99999999 becomes 8, so a new 8 is not longer and no date is asked.
TEST(Posting, TheShortestOfTheLongestEventsGivesWayToALongerOne) {
  struct Case {
    std::string what;
    std::array<double, 3> slots;
    Entry entry;
    int replaced;  // slot index, or -1 when the event does not qualify (no date is asked)
  } cases[] = {
      {"empty slots: the first event fills slot 1",
       {0, 0, 0},
       {.distance = "12.5", .hours = "1", .minutes = "5", .seconds = "30", .date = "06151990"},
       0},
      {"10, 8, 8 and a new 9: the first of the equal shortest",
       {10, 8, 8},
       {.distance = "9", .date = "06151990"},
       1},
      {"8, 10, 8 and a new 9", {8, 10, 8}, {.distance = "9", .date = "06151990"}, 0},
      {"10, 9, 8 and a new 9", {10, 9, 8}, {.distance = "9", .date = "06151990"}, 2},
      {"equal to the shortest does not qualify", {10, 8, 8}, {.distance = "8"}, -1},
      {"a zero distance never qualifies", {0, 0, 0}, {.distance = "0"}, -1},
      {"a slot below the event only in double precision",
       {7.99999999, 9, 9},
       {.distance = "8"},
       -1},
      {"a reversing entry never qualifies", {0, 0, 0}, {.distance = "3", .reversing = true}, -1},
  };
  for (const auto& c : cases) {
    ParticipantRecord before = Runner();
    for (size_t i = 0; i < 3; ++i) {
      // Month, day, year, distance, hours, minutes. The day numbers the slot and the year is not
      // the one typed, so an untouched slot can be recognised afterwards.
      before.LongEvents[i] = LongEvent{4, static_cast<int16_t>(i + 1), 1989, c.slots[i], 2, 3};
    }
    EvlogPc pc({before});
    Script(pc, c.entry);
    pc.Run();
    const ParticipantRecord after = pc.ReadRecord(1);
    for (int i = 0; i < 3; ++i) {
      const auto& slot = after.LongEvents[static_cast<size_t>(i)];
      if (i == c.replaced) {
        // The slot stores a double, but its value comes from the float that was posted, so the
        // expected number takes the same way.
        const float d = std::stof(c.entry.distance);
        EXPECT_EQ(slot.Distance, static_cast<double>(d)) << c.what;
        EXPECT_EQ(slot.Month, 6) << c.what;
        EXPECT_EQ(slot.Day, 15) << c.what;
        EXPECT_EQ(slot.Year, 1990) << c.what;
        // A time that was not typed is stored as 0, replacing the 2 hours and 3 minutes the slot
        // held before.
        EXPECT_EQ(slot.Hours, c.entry.hours.empty() ? 0.0f : std::stof(c.entry.hours)) << c.what;
        EXPECT_EQ(slot.Minutes, c.entry.minutes.empty() ? 0.0f : std::stof(c.entry.minutes))
            << c.what;
      } else {
        EXPECT_EQ(slot.Distance, c.slots[static_cast<size_t>(i)]) << c.what;
        EXPECT_EQ(slot.Day, i + 1) << c.what;
      }
    }
  }
}

// Two runs on the same files. The first event takes slot 1, since all three are equally empty. The
// second, though shorter than 12.5, finds two slots at 0 and takes the first of them.
TEST(Posting, EmptySlotsFillOneAfterTheOther) {
  ParticipantRecord before = Runner();
  for (auto& event : before.LongEvents) event = LongEvent{};
  EvlogPc pc({before});
  Script(pc, {.distance = "12.5", .date = "06151990"});
  pc.Run();
  Script(pc, {.distance = "3", .date = "06161990"});
  pc.Run();
  const auto after = pc.ReadRecord(1).LongEvents;
  EXPECT_EQ(after[0].Distance, 12.5);
  EXPECT_EQ(after[0].Day, 15);
  EXPECT_EQ(after[1].Distance, 3.0);
  EXPECT_EQ(after[1].Day, 16);
  EXPECT_EQ(after[2].Distance, 0.0);
}

// Three participants whose records hold the main program's own bytes.
std::vector<ParticipantRecord> ThreeParticipants() {
  std::vector<ParticipantRecord> records(3, Runner());
  for (size_t r = 0; r < records.size(); ++r) {
    for (size_t i = 0; i < records[r].MainArea1.size(); ++i) {
      // The pattern depends on the position and on the record, starting 1, 8, 15 in the first
      // record and 2, 9, 16 in the second. Bytes that are shifted, lost or taken from another
      // record therefore show up in a comparison.
      records[r].MainArea1[i] = static_cast<uint8_t>(i * 7 + r + 1);
    }
    for (size_t i = 0; i < records[r].MainArea2.size(); ++i) {
      records[r].MainArea2[i] = static_cast<uint8_t>(255 - i * 3 - r);
    }
    records[r].LifetimeDistance = 100.0 * static_cast<double>(r + 1);
  }
  // The second participant is the one posted to, and empty slots make the event qualify, so that
  // the long events are part of the comparison as well.
  records[1].LongEvents = {};
  return records;
}

TEST(Posting, ChangesOnlyTheTargetRecordAndMarksTheHandoff) {
  const auto records = ThreeParticipants();
  EvlogPc pc(records, 2);
  Script(pc, {.distance = "2.5", .hours = "", .minutes = "20", .seconds = "", .date = "07041990"});
  pc.Run();
  ParticipantRecord expected = records[1];
  expected.Week[0].Distance = 2.5f;
  expected.Week[0].Minutes = 20.0f;
  expected.LifetimeDistance += 2.5;
  expected.CurYearDistance += 2.5;
  expected.LongEvents[0] = LongEvent{7, 4, 1990, 2.5, 0.0f, 20.0f};
  ASSERT_EQ(pc.ReadText("rwc.db2").size(), 3 * static_cast<size_t>(frame::kRecordSize));
  EXPECT_SAME_RECORD(pc.ReadRecord(1), records[0]);
  EXPECT_SAME_RECORD(pc.ReadRecord(2), expected);
  EXPECT_SAME_RECORD(pc.ReadRecord(3), records[2]);
  EXPECT_EQ(pc.ReadText("rwc.ovl"), "\"M\",\"w\",\"y\",2,\"P\",0\r\n");
  EXPECT_EQ(pc.launcher.started(), std::vector<std::string>{"meru"});
}

TEST(Posting, BuildsOnTheRecordAsItIsOnDiskAtTheMomentOfPosting) {
  ParticipantRecord on_disk = Runner();
  // The file is written here, from a copy. The changes below stay in memory until the When handler
  // writes them.
  EvlogPc pc({on_disk});
  // Another program of the system changes the record while the verification box is shown.
  on_disk.LifetimeDistance = 3000.0;
  on_disk.Week[0].Distance = 1.0f;
  pc.device.When(9, "Verify", [&] { pc.WriteRecords({on_disk}); });
  Script(pc, {.distance = "2"});
  pc.Run();
  const ParticipantRecord after = pc.ReadRecord(1);
  // 3000 + 2 and 1 + 2: the recorder adds to what it reads back at posting. Had it used the record
  // loaded at the start, the other program's changes would be lost.
  EXPECT_EQ(after.LifetimeDistance, 3002.0);
  EXPECT_EQ(after.Week[0].Distance, 3.0f);
}

// The date of a long event is typed while no program is kept from the record.
TEST(Posting, TheDateOfALongEventIsAskedWithTheRecordFree) {
  ParticipantRecord before = Runner();
  for (auto& event : before.LongEvents) event = LongEvent{};
  EvlogPc pc({before});
  frame::RecordFile other;
  ASSERT_EQ(other.Open(pc.File("rwc.db2")), frame::IoStatus::kOk);
  bool free_while_asked = false;
  pc.device.When(3, "lifetime long distance", [&] {
    const auto lock = other.LockRecord(1, frame::LockWait{{}, [] { return true; }, {}});
    free_while_asked = lock.held();
  });
  Script(pc, {.distance = "7", .date = "07041990"});
  pc.Run();
  EXPECT_TRUE(free_while_asked);
  const LongEvent entered = pc.ReadRecord(1).LongEvents[0];
  EXPECT_EQ(entered.Distance, 7.0);
  EXPECT_EQ(entered.Month * 10000 + entered.Day * 100 + entered.Year % 100, 70490);
}

// The record on disk, changed by another program while the verification box was shown, makes the
// event one of the three longest: the date is asked then, and the event posted once with it.
TEST(Posting, ARecordChangedMeanwhileStillGetsTheDateOfALongEvent) {
  ParticipantRecord on_disk = Runner();
  EvlogPc pc({on_disk});
  on_disk.LongEvents[1] = LongEvent{};
  on_disk.LifetimeDistance = 500;
  pc.device.When(9, "Verify", [&] { pc.WriteRecords({on_disk}); });
  Script(pc, {.distance = "12", .date = "12242026"});
  pc.Run();
  ParticipantRecord expected = on_disk;
  expected.Week[0].Distance += 12;
  expected.LifetimeDistance += 12;
  expected.CurYearDistance += 12;
  expected.LongEvents[1] = LongEvent{12, 24, 2026, 12, 0, 0};
  EXPECT_SAME_RECORD(pc.ReadRecord(1), expected);
  EXPECT_EQ(pc.state.RecorderStatus, Status::kUpdate);
}

TEST(Posting, EscAtOnceLeavesTheFilesAloneAndStartsMeru) {
  EvlogPc pc({Runner()});
  const std::string db = pc.ReadText("rwc.db2");
  const std::string ovl = pc.ReadText("rwc.ovl");
  pc.Press(kEsc);
  pc.Run();
  EXPECT_EQ(pc.ReadText("rwc.db2"), db);
  EXPECT_EQ(pc.ReadText("rwc.ovl"), ovl);
  EXPECT_EQ(pc.launcher.started(), std::vector<std::string>{"meru"});
  EXPECT_NE(pc.state.RecorderStatus, Status::kUpdate);
}

// The target record disappears from rwc.db2 while the date is being asked for, so the posting
// cannot be written back.
class WriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    records_ = ThreeParticipants();
    // Empty long events make the recorder ask for the date, the moment at which the file is cut.
    // The 4 miles on Wednesday show later whether the week was rolled.
    records_[2].LongEvents = {};
    records_[2].Week[2].Distance = 4.0f;
    pc_ = std::make_unique<EvlogPc>(records_, 3);
    // Kept so that a test can put the file back or compare what is left of it.
    full_ = pc_->ReadText("rwc.db2");
    ovl_ = pc_->ReadText("rwc.ovl");
    pc_->device.When(2, "This event qualifies", [this] {
      // Cuts the file after the second record, so record 3 is gone when the recorder comes to
      // write it.
      std::filesystem::resize_file(pc_->File("rwc.db2"), 2 * frame::kRecordSize);
    });
    Script(*pc_, {.distance = "12",
                  .hours = "1",
                  .minutes = "",
                  .seconds = "",
                  .day = 3,
                  .begin = true,
                  .date = "06151990"});
    // The script now stands at the failure message; the next mark is the screen after a key has
    // dismissed it. Each test adds its own keys from there and calls Run itself.
    after_failure_ = pc_->Mark();
    pc_->Press(platform::Plain('x'));  // any key to go on
    back_ = pc_->Mark();
  }
  std::vector<ParticipantRecord> records_;
  std::unique_ptr<EvlogPc> pc_;
  std::string full_, ovl_;
  size_t after_failure_ = 0, back_ = 0;
};

TEST_F(WriteFailure, SaysSoAndGivesTheScreenBackWithEverythingKept) {
  pc_->Press(kEsc);
  pc_->Run();
  const auto& message = pc_->ScreenAt(after_failure_);
  EXPECT_EQ(TextOf(message, 12, 33, 39), "║  The event could not be written to  ║");
  EXPECT_EQ(TextOf(message, 13, 33, 39), "║  rwc.db2, so nothing was recorded.  ║");
  EXPECT_GE(pc_->device.bells(), 1);
  const auto& back = pc_->ScreenAt(back_);
  EXPECT_EQ(TextOf(back, 13, 16, 9), "[∙] Begin");
  EXPECT_EQ(TextOf(back, 20, 23, 13), "► . Wednesday");
  EXPECT_EQ(TextOf(back, 14, 43, 6), " 12   ");
  EXPECT_EQ(TextOf(back, 14, 55, 4), " 1  ");
  EXPECT_EQ(TextOf(back, 1, 1, 10), "   F1-Help");
  EXPECT_NE(pc_->state.RecorderStatus, Status::kUpdate);
  EXPECT_EQ(pc_->ReadText("rwc.ovl"), ovl_);
  EXPECT_EQ(pc_->ReadText("rwc.db2"), full_.substr(0, 2 * frame::kRecordSize));
  EXPECT_EQ(pc_->launcher.started(), std::vector<std::string>{"meru"});
}

TEST_F(WriteFailure, ThePostingCanBeTriedAgain) {
  // Puts the full file back while the message is shown, so that the second attempt finds record 3
  // again.
  pc_->device.When(12, "could not be written", [this] { pc_->WriteText("rwc.db2", full_); });
  // Goes through the three areas without choosing or typing anything: the second attempt runs on
  // what the screen kept. The date is the exception and is asked for again.
  pc_->Press({kCtrlRight, kCtrlRight, kCtrlRight, kEnter, kEnter});
  pc_->Type("06151990");
  pc_->Press(kEnter);
  pc_->Run();
  const ParticipantRecord after = pc_->ReadRecord(3);
  EXPECT_EQ(after.Week[2].Distance, 12.0f);
  EXPECT_EQ(after.Week[2].Hours, 1.0f);
  // Wednesday holds 12 and not 16, and its old 4 miles are in the previous week, so the roll took
  // effect exactly once over the two attempts.
  EXPECT_EQ(after.PrevWeek[2].Distance, 4.0f);
  EXPECT_EQ(after.LongEvents[0].Distance, 12.0);
  EXPECT_EQ(pc_->ReadText("rwc.ovl"), "\"M\",\"w\",\"y\",3,\"P\",0\r\n");
}

// The disk reports an error when asked to keep the posted record, after the record was written:
// the event is in the file once, the participant is told so, and evlog goes on as after a
// posting, so that nothing invites posting it a second time.
TEST(Posting, AFailedFlushSaysTheEventWasWrittenAndPostsItOnce) {
  ParticipantRecord record = Runner();
  record.Week[0].Distance = 4.2f;
  EvlogPc pc({record});
  pc.device.When(9, "Verify", [] { platform::io::InjectFlushFailures(1, EIO); });
  Script(pc, {.distance = "6.2"});
  const size_t told = pc.Mark();
  pc.Press(platform::Plain('x'));  // any key to go on
  pc.Run();
  platform::io::InjectFlushFailures(0, 0);
  const auto& message = pc.ScreenAt(told);
  EXPECT_EQ(TextOf(message, 12, 33, 39), "║  The event was written to rwc.db2,  ║");
  EXPECT_EQ(TextOf(message, 13, 33, 39), "║  but the disk reported an error:    ║");
  EXPECT_EQ(TextOf(message, 14, 33, 39), "║  check the disk.                    ║");
  const ParticipantRecord after = pc.ReadRecord(1);
  EXPECT_EQ(after.Week[0].Distance, 10.4f);
  EXPECT_NEAR(after.LifetimeDistance, record.LifetimeDistance + 6.2, 1e-4);
  EXPECT_EQ(pc.state.RecorderStatus, Status::kUpdate);
  EXPECT_EQ(pc.launcher.started(), std::vector<std::string>{"meru"});
}

// The flush fails and so does the read that would tell what the file holds: the box says the event
// may not have reached rwc.db2, and posting it again does not post it twice.
TEST(Posting, AnUnreadableFileAfterAFailedFlushMayNotHaveTheEventAndARetryPostsItOnce) {
  ParticipantRecord record = Runner();
  EvlogPc pc({record});
  pc.device.When(9, "Verify", [] {
    platform::io::InjectFlushFailures(1, EIO);
    platform::io::InjectReadFailures(1, EIO, 1);  // the record's read before the write succeeds
  });
  Script(pc, {.distance = "6.2"});
  const size_t told = pc.Mark();
  pc.Press(platform::Plain('x'));  // any key to go on
  // Back to the event as typed, verified and posted again.
  pc.Press({kCtrlRight, kCtrlRight, kCtrlRight, kEnter, kEnter});
  pc.Run();
  platform::io::InjectFlushFailures(0, 0);
  platform::io::InjectReadFailures(0, 0);
  const auto& message = pc.ScreenAt(told);
  EXPECT_EQ(TextOf(message, 12, 33, 39), "║  The event may not have reached     ║");
  EXPECT_EQ(TextOf(message, 13, 33, 39), "║  rwc.db2: check the disk. Trying    ║");
  const ParticipantRecord after = pc.ReadRecord(1);
  EXPECT_EQ(after.Week[0].Distance, 6.2f);
  EXPECT_NEAR(after.LifetimeDistance, record.LifetimeDistance + 6.2, 1e-4);
  EXPECT_EQ(frame::journal::ReadAll(pc.File(std::string(frame::journal::kFileName))).entries.size(),
            1u);
  EXPECT_EQ(pc.state.RecorderStatus, Status::kUpdate);
}

// The event is in rwc.db2 and rwc.jnl when rwc.ovl's rewrite fails: evlog says so on its own
// screen before meru starts, and the meru it starts hears of the posting all the same.
TEST(Posting, AHandoffThatIsNotRewrittenIsSaidAndThePostingStillReachesMeru) {
  struct Case {
    std::string what;
    int flushes_first;  // that succeed: the record's, the journal's, then rwc.ovl's new file's
    std::string line1, line2;
    std::string ovl;
  } cases[] = {
      {"the new rwc.ovl's flush fails", 2, "║  The event is posted, but rwc.ovl   ║",
       "║  could not be rewritten: check the  ║", "\"M\",\"w\",\"n\",1,\"P\",0\r\n"},
      {"the folder's flush fails after the rename", 3, "║  The event is posted; rwc.ovl was   ║",
       "║  rewritten, but the disk reported   ║", "\"M\",\"w\",\"y\",1,\"P\",0\r\n"},
  };
  for (const auto& c : cases) {
    EvlogPc pc({Runner()});
    pc.WriteText(std::string(frame::journal::kFileName),
                 std::string(frame::journal::Header()) + "\r\n");
    const int after = c.flushes_first;
    pc.device.When(9, "Verify", [after] { platform::io::InjectFlushFailures(1, EIO, after); });
    Script(pc, {.distance = "6.2"});
    const size_t told = pc.Mark();
    pc.Press(platform::Plain('x'));  // any key to go on
    pc.Run();
    platform::io::InjectFlushFailures(0, 0);
    const auto& message = pc.ScreenAt(told);
    EXPECT_EQ(TextOf(message, 12, 33, 39), c.line1) << c.what;
    EXPECT_EQ(TextOf(message, 13, 33, 39), c.line2) << c.what;
    EXPECT_EQ(pc.ReadRecord(1).Week[0].Distance, 6.2f) << c.what;
    EXPECT_EQ(
        frame::journal::ReadAll(pc.File(std::string(frame::journal::kFileName))).entries.size(), 1u)
        << c.what;
    EXPECT_EQ(pc.ReadText("rwc.ovl"), c.ovl) << c.what;
    EXPECT_EQ(pc.launcher.started(), std::vector<std::string>{"meru"}) << c.what;
    EXPECT_EQ(frame::session::TakeNews(pc.launcher, frame::session::kPostedSetting),
              std::optional<std::string>("1"))
        << c.what;
  }
}

// Another program holds the record: Esc ends the wait, nothing is written, and the screen comes
// back with the event as typed.
TEST(Posting, EscEndsTheWaitForARecordInUse) {
  const ParticipantRecord record = Runner();
  EvlogPc pc({record});
  frame::RecordFile other;
  ASSERT_EQ(other.Open(pc.File("rwc.db2")), frame::IoStatus::kOk);
  const auto held = other.LockRecord(1);
  ASSERT_TRUE(held.held());
  const std::string db = pc.ReadText("rwc.db2");
  Script(pc, {.distance = "12"});
  const size_t waiting = pc.Mark();
  pc.Press(kEsc);  // taken while waiting
  const size_t back = pc.Mark();
  pc.Press(kEsc);
  pc.Run();
  EXPECT_EQ(TextOf(pc.ScreenAt(waiting), 25, 1, 62),
            " This record is in use by another program: waiting for it ... ");
  EXPECT_EQ(pc.ReadText("rwc.db2"), db);
  EXPECT_NE(pc.state.RecorderStatus, Status::kUpdate);
  const auto& screen = pc.ScreenAt(back);
  EXPECT_EQ(TextOf(screen, 14, 43, 6), " 12   ");
  EXPECT_EQ(TextOf(screen, 25, 1, 10), TextOf(pc.ScreenAt(0), 25, 1, 10));
}

// A read-only rwc.db2 still shows the participant; a posting says the file cannot be written and
// gives the screen back with the event as typed.
TEST(Posting, AReadOnlyFileSaysSoAndKeepsWhatWasTyped) {
  EvlogPc pc({Runner()});
  const std::string db = pc.ReadText("rwc.db2");
  ASSERT_EQ(::chmod(pc.File("rwc.db2").c_str(), 0444), 0);
  Script(pc, {.distance = "12"});
  const size_t told = pc.Mark();
  pc.Press(platform::Plain('x'));  // any key to go on
  const size_t back = pc.Mark();
  pc.Press(kEsc);
  testing::AsAnOrdinaryUser([&] { pc.Run(); });
  const auto& message = pc.ScreenAt(told);
  EXPECT_EQ(TextOf(message, 12, 33, 39), "║  rwc.db2 cannot be written: it is   ║");
  EXPECT_EQ(TextOf(message, 13, 33, 39), "║  read-only. Nothing was recorded;   ║");
  EXPECT_EQ(TextOf(message, 14, 33, 39), "║  what you typed is kept.            ║");
  EXPECT_EQ(TextOf(pc.ScreenAt(back), 14, 43, 6), " 12   ");
  EXPECT_EQ(pc.ReadText("rwc.db2"), db);
  EXPECT_NE(pc.state.RecorderStatus, Status::kUpdate);
}

// The journal's lines without their posting time, which is the moment of the test.
std::vector<std::string> JournalLines(const EvlogPc& pc) {
  const std::string text = pc.ReadText(std::string(frame::journal::kFileName));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return lines;
  EXPECT_EQ(lines.front(), frame::journal::Header());
  // Each line parses, and the last line of a record holds what the record is now.
  const std::string db2 = pc.ReadText("rwc.db2");
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto entry = frame::journal::Parse(lines[i]);
    EXPECT_TRUE(entry.has_value()) << lines[i];
    if (!entry) continue;
    bool last = true;
    for (size_t k = i + 1; k < lines.size(); ++k) {
      last = last && frame::journal::Parse(lines[k]).value_or(frame::journal::Entry{}).record !=
                         entry->record;
    }
    const size_t at = static_cast<size_t>(entry->record - 1) * frame::kRecordSize;
    if (!last || db2.size() < at + frame::kRecordSize) continue;
    std::array<uint8_t, frame::kRecordSize> bytes{};
    std::copy_n(db2.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), bytes.begin());
    const auto record = frame::ParticipantRecord::Decode(bytes);
    EXPECT_EQ(entry->lifetime, record.LifetimeDistance) << lines[i];
    EXPECT_EQ(entry->record_check, frame::journal::RecordCheck(record)) << lines[i];
  }

  lines.erase(lines.begin());
  for (auto& line : lines) {
    const size_t comma = line.find(',');
    EXPECT_TRUE(frame::journal::PostedDate(line.substr(0, comma))) << line;
    line.erase(0, comma + 1);
  }
  // The columns of the first journals, without the posting time: the six added since (started,
  // source, gear, lifetime, record_check, line_check) hold no commas here.
  for (auto& line : lines) {
    size_t end = line.size();
    for (int field = 0; field < 6 && end != std::string::npos && end > 0; ++field) {
      end = line.rfind(',', end - 1);
    }
    if (end != std::string::npos) line.erase(end);
  }
  return lines;
}

TEST(PostingJournal, EachPostingAddsItsLine) {
  ParticipantRecord no_long_events = Runner();
  no_long_events.LongEvents = {};
  struct Case {
    std::string what;
    ParticipantRecord record;
    Entry entry;
    std::string line;
  } cases[] = {
      {"an ordinary event",
       Runner(),
       {.distance = "5", .hours = "", .minutes = "40", .seconds = "15", .day = 3},
       "1,Smith,Joanna,event,add,Wednesday,5,mi,5,mi,0,40,15,,,,,"},
      {"typed 5.06, posted cut to 5.1",
       Runner(),
       {.distance = "5.06"},
       "1,Smith,Joanna,event,add,Monday,5.06,mi,5.1,mi,0,0,0,,,,,"},
      {"a reversal",
       Runner(),
       {.distance = "3", .hours = "", .minutes = "25", .seconds = "", .day = 2, .reversing = true},
       "1,Smith,Joanna,reversal,add,Tuesday,3,mi,-3,mi,0,-25,0,,,,,"},
      {"a reversal with Begin chosen begins no week",
       Runner(),
       {.distance = "3", .day = 2, .begin = true, .reversing = true},
       "1,Smith,Joanna,reversal,add,Tuesday,3,mi,-3,mi,0,0,0,,,,,"},
      {"km typed for a miles participant",
       Runner(),
       {.distance = "10", .unit = 'k'},
       "1,Smith,Joanna,event,add,Monday,10,km,6.2,mi,0,0,0,,,,,"},
      {"miles typed for a km participant",
       Runner('k'),
       {.distance = "10", .unit = 'm'},
       "1,Smith,Joanna,event,add,Monday,10,mi,16.1,km,0,0,0,,,,,"},
      {"a begin-week",
       Runner(),
       {.distance = "4", .day = 7, .begin = true},
       "1,Smith,Joanna,event,begin,Sunday,4,mi,4,mi,0,0,0,,,,,"},
      {"a long event with its date",
       no_long_events,
       {.distance = "12.5",
        .hours = "1",
        .minutes = "5",
        .seconds = "30",
        .day = 5,
        .date = "06151990"},
       "1,Smith,Joanna,event,add,Friday,12.5,mi,12.5,mi,1,5,30,1990-06-15,,,,"},
  };
  for (const auto& c : cases) {
    EvlogPc pc({c.record});
    // Left by an earlier posting that the history missed: this one reaches it and says so.
    pc.launcher.HandOn(frame::journal::kMissedSetting, "y");
    Script(pc, c.entry);
    pc.Run();
    ASSERT_EQ(pc.state.RecorderStatus, Status::kUpdate) << c.what;
    EXPECT_EQ(JournalLines(pc), std::vector<std::string>{c.line}) << c.what;
    EXPECT_FALSE(pc.launcher.Inherited(frame::journal::kMissedSetting).has_value()) << c.what;
  }
}

TEST(PostingJournal, TheLinesFollowTheRecordOfTheHandoff) {
  // A last name in code page 437 with a comma and quotes, which the line quotes.
  ParticipantRecord other = Runner();
  // The record holds one byte per character in code page 437, while this source and the journal
  // are UTF-8, so the name is converted here and expected back unchanged.
  const std::string cp437_name = platform::cp437::FromUtf8("Müller-Dürr, \"Kim\"");
  // Blanks first, so that nothing of the sample's last name remains behind the new one. The
  // journal line shows the name without this padding.
  other.LastName.fill(' ');
  std::copy(cp437_name.begin(), cp437_name.end(), other.LastName.begin());
  EvlogPc pc({Runner(), other}, 2);
  Script(pc, {.distance = "2"});
  pc.Run();
  // The comma makes the line put the name in quotes, and the quotes inside it are doubled.
  EXPECT_EQ(JournalLines(pc),
            std::vector<std::string>{
                "2,\"Müller-Dürr, \"\"Kim\"\"\",Joanna,event,add,Monday,2,mi,2,mi,0,0,0,,,,,"});
}

TEST(PostingJournal, AJournalThatCannotBeWrittenLeavesThePostingAndSaysSo) {
  EvlogPc pc({Runner()});
  // A directory where the journal should be: nothing can be appended to it.
  std::filesystem::create_directory(pc.File(std::string(frame::journal::kFileName)));
  Script(pc, {.distance = "6", .day = 4});
  pc.Run();
  EXPECT_EQ(pc.state.RecorderStatus, Status::kUpdate);
  EXPECT_EQ(pc.ReadRecord(1).Week[3].Distance, 6.0f);
  EXPECT_EQ(pc.ReadText("rwc.ovl"), "\"M\",\"w\",\"y\",1,\"P\",0\r\n");
  EXPECT_EQ(pc.launcher.started(), std::vector<std::string>{"meru"});
  // Handed on to the meru started next, which says so.
  EXPECT_EQ(frame::journal::TakeHistory(pc.launcher), frame::journal::Appended::kMissed);
  EXPECT_EQ(frame::session::TakeNews(pc.launcher, frame::session::kPostedSetting),
            std::optional<std::string>("1"));
}

}  // namespace
}  // namespace rwc::evlog
