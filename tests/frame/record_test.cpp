// The record layout byte for byte, the display name and the record file.
#include "frame/record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "frame/record_file.h"
#include "platform/file_io.h"
#include "tests/support/bench.h"

namespace rwc::frame {
namespace {

// Checks one participant record from its byte image up to its life in a shared file. The first
// tests fix the layout, the display name and the words for the codes in memory; the later ones
// build a file through TestBench, act on it through RecordFile and then look at it again through
// the bench. The update tests share AddTen as the change asked for, and pass an UncertainWrite
// that carries an unsettled write from one attempt to the next. Flush failures are injected just
// before the call under test and switched off after it.
template <typename T>
T At(const std::array<uint8_t, kRecordSize>& bytes, size_t offset) {
  T value;
  // Fields lie at unaligned offsets, such as a double at 153, so the value is copied out rather
  // than read through a cast pointer. The bytes are taken in the host's own order, and offset +
  // sizeof(T) must stay within the record.
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// Random bytes put bit patterns into the number fields that no sum would produce, NaNs among them.
// Comparing images rather than fields matters, since a NaN never equals itself.
TEST(ParticipantRecord, ArbitraryBytesSurviveARoundTrip) {
  // The fixed seed gives the same image on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::array<uint8_t, kRecordSize> bytes{};
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  EXPECT_EQ(ParticipantRecord::Decode(bytes).Bytes(), bytes);
}

// Values go in by field name and are looked for at fixed offsets, so a field that is moved,
// resized or padded makes a check fail.
TEST(ParticipantRecord, FieldsLieAtTheirOffsets) {
  ParticipantRecord r;
  r.ActivityCode = 'c';
  r.UnitsCode = 'k';
  // The last of the 20 bytes of the last name: two code bytes and index 19 give offset 21, with
  // the first name starting right after it at 22.
  r.LastName[19] = 'Z';
  r.FirstName[0] = 'A';
  r.MainArea1[0] = 0xAB;
  r.WeekGoalDistance = 1.5f;
  r.WeekGoalRate = 2.5f;
  r.PrevWeekGoalDistance = 3.5f;
  r.PrevWeekGoalRate = 4.5f;
  r.StartMonth = 3;
  r.StartDay = 4;
  r.StartYear = 1988;
  r.LifetimeDistance = 1234.5;
  // A long event takes 22 bytes, so the three start at 161, 183 and 205. Distance lies 6 bytes in,
  // Hours 14 and Minutes 18: the second event's Hours are at 183 + 14 = 197.
  r.LongEvents[0].Month = 11;
  r.LongEvents[0].Distance = 26.2;
  r.LongEvents[0].Minutes = 59;
  r.LongEvents[1].Month = 12;
  r.LongEvents[1].Distance = 13.1;
  r.LongEvents[1].Hours = 2;
  r.LongEvents[2].Month = 1;
  r.LongEvents[2].Distance = 10.0;
  r.LongEvents[2].Minutes = 45;
  // A top year is a 16-bit year and a double with no padding between them, 10 bytes in all: years
  // at 227, 237 and 247, distances two bytes further on.
  r.TopYears[0] = {1989, 1500.5};
  r.TopYears[1] = {1987, 900.0};
  r.TopYears[2] = {1988, 800.0};
  r.CurYear = 1990;
  r.CurYearDistance = 100.25;
  r.PrevYear = 1989;
  r.PrevYearDistance = 1500.5;
  r.WeekEndMonth = 6;
  r.WeekEndYear = 1990;
  r.Week[0].Distance = 5.5f;
  r.Week[1].Distance = 6.5f;
  r.Week[6].Seconds = 30.0f;
  r.PrevWeekEndMonth = 5;
  r.PrevWeek[0].Distance = 7.5f;
  r.PrevWeek[6].Seconds = 15.0f;
  r.MainArea2[260] = 0xCD;
  const auto b = r.Bytes();
  EXPECT_EQ(b[0], 'c');
  EXPECT_EQ(b[1], 'k');
  EXPECT_EQ(b[21], 'Z');
  EXPECT_EQ(b[22], 'A');
  EXPECT_EQ(b[37], 0xAB);
  EXPECT_EQ(At<float>(b, 131), 1.5f);
  EXPECT_EQ(At<float>(b, 135), 2.5f);
  EXPECT_EQ(At<float>(b, 139), 3.5f);
  EXPECT_EQ(At<float>(b, 143), 4.5f);
  EXPECT_EQ(At<int16_t>(b, 147), 3);
  EXPECT_EQ(At<int16_t>(b, 149), 4);
  EXPECT_EQ(At<int16_t>(b, 151), 1988);
  EXPECT_EQ(At<double>(b, 153), 1234.5);
  EXPECT_EQ(At<int16_t>(b, 161), 11);
  EXPECT_EQ(At<double>(b, 167), 26.2);
  EXPECT_EQ(At<float>(b, 179), 59.0f);
  EXPECT_EQ(At<int16_t>(b, 183), 12);
  EXPECT_EQ(At<double>(b, 189), 13.1);
  EXPECT_EQ(At<float>(b, 197), 2.0f);
  EXPECT_EQ(At<int16_t>(b, 205), 1);
  EXPECT_EQ(At<double>(b, 211), 10.0);
  EXPECT_EQ(At<float>(b, 223), 45.0f);
  EXPECT_EQ(At<int16_t>(b, 227), 1989);
  EXPECT_EQ(At<double>(b, 229), 1500.5);
  EXPECT_EQ(At<int16_t>(b, 237), 1987);
  EXPECT_EQ(At<int16_t>(b, 247), 1988);
  EXPECT_EQ(At<double>(b, 249), 800.0);
  EXPECT_EQ(At<int16_t>(b, 257), 1990);
  EXPECT_EQ(At<double>(b, 259), 100.25);
  EXPECT_EQ(At<int16_t>(b, 267), 1989);
  EXPECT_EQ(At<double>(b, 269), 1500.5);
  EXPECT_EQ(At<int16_t>(b, 277), 6);
  EXPECT_EQ(At<int16_t>(b, 281), 1990);
  EXPECT_EQ(At<float>(b, 283), 5.5f);
  EXPECT_EQ(At<float>(b, 299), 6.5f);
  // A day takes 16 bytes with Seconds 12 bytes in. Day 6 of the week starts at 283 + 6 * 16 = 379.
  EXPECT_EQ(At<float>(b, 379 + 12), 30.0f);
  EXPECT_EQ(At<int16_t>(b, 395), 5);
  EXPECT_EQ(At<float>(b, 401), 7.5f);
  EXPECT_EQ(At<float>(b, 401 + 6 * 16 + 12), 15.0f);
  // The previous week ends at 401 + 7 * 16 = 513, where the second main area starts; 513 + 260 =
  // 773.
  EXPECT_EQ(b[773], 0xCD);
}

// The copies have no bounds check, so the names must fit their fields. Whatever lies after a
// shorter name stays as the default record has it.
ParticipantRecord Named(const std::string& last, const std::string& first) {
  ParticipantRecord r;
  std::copy(last.begin(), last.end(), r.LastName.begin());
  std::copy(first.begin(), first.end(), r.FirstName.begin());
  return r;
}

TEST(DisplayName, TrimsTheLastNameAndFillsTo25WithTheFirst) {
  // The last name loses its trailing blanks but the first name keeps its whole 15-character field:
  // 5 + 2 + 15 = 22 characters, so a short name is not padded up to 25.
  EXPECT_EQ(DisplayName(Named("Smith", "Joanna")), "Smith, Joanna         ");
  // A full last name and the comma and blank take 22 characters, which leaves room for three
  // letters of the first name.
  const auto longest = DisplayName(Named("Abcdefghijklmnopqrst", "Mary Ann"));
  EXPECT_EQ(longest, "Abcdefghijklmnopqrst, Mar");
  EXPECT_EQ(longest.size(), 25u);
  // The blank inside the last name stays, and 8 + 2 + 15 comes to exactly 25.
  EXPECT_EQ(DisplayName(Named("Van Dyke", "Al")), "Van Dyke, Al             ");
}

// Every program shows the same words for the same codes: a code other than "r" or "w" is titled
// as a cycler, and only a lower-case "k" is kilometres.
TEST(ParticipantWords, EachCodeHasOneSetOfWords) {
  struct Case {
    char activity;
    std::string_view title, verb;
    bool cycler;
  };
  for (const Case& c : {Case{'r', "Runner", "Run", false}, Case{'w', "Walker", "Walk", false},
                        Case{'c', "Cycler", "Ride", true}, Case{'C', "Cycler", "Ride", false},
                        Case{'?', "Cycler", "Ride", false}}) {
    SCOPED_TRACE(c.activity);
    EXPECT_EQ(ActivityTitle(c.activity), c.title);
    EXPECT_EQ(ActivityVerb(c.activity), c.verb);
    // The words and this test differ on purpose in the table: 'C' and '?' fall back to the
    // cycler's words, yet IsCycler holds for the lower-case 'c' alone.
    EXPECT_EQ(IsCycler(c.activity), c.cycler);
  }
  EXPECT_EQ(UnitPlural('k'), "kilometres");
  EXPECT_EQ(UnitSingular('k'), "kilometre");
  for (const char unit : {'m', 'K', ' '}) {
    SCOPED_TRACE(unit);
    EXPECT_FALSE(InKilometres(unit));
    EXPECT_EQ(UnitPlural(unit), "miles");
    EXPECT_EQ(UnitSingular(unit), "mile");
  }
}

// Record numbers start at 1, so with three records both 0 and 4 are outside the file and give
// kShort.
TEST(RecordFile, ReadsWritesAndRefusesRecordsBeyondTheEnd) {
  testing::TestBench bench;
  ParticipantRecord one, two, three;
  one.CurYear = 1;
  two.CurYear = 2;
  three.CurYear = 3;
  bench.WriteRecords({one, two, three});
  RecordFile file;
  ASSERT_EQ(file.Open(bench.File("rwc.db2")), IoStatus::kOk);
  ParticipantRecord got;
  ASSERT_EQ(file.Read(3, got), IoStatus::kOk);
  EXPECT_EQ(got.CurYear, 3);  // bytes 1548 onwards
  EXPECT_EQ(file.Read(4, got), IoStatus::kShort);
  EXPECT_EQ(file.Read(0, got), IoStatus::kShort);
  got.CurYear = 33;
  ASSERT_EQ(file.Write(3, got), IoStatus::kOk);
  // Writing one past the end must not lengthen the file; the size check at the end of the test
  // would show a fourth record.
  EXPECT_EQ(file.Write(4, got), IoStatus::kShort);
  EXPECT_EQ(bench.ReadRecord(3).CurYear, 33);
  // The neighbour is read back too, because a wrong offset would spill into it.
  EXPECT_EQ(bench.ReadRecord(2).CurYear, 2);
  EXPECT_EQ(std::filesystem::file_size(bench.File("rwc.db2")), 3u * kRecordSize);
}

// A range is read in order across more than a screenful, and ends where the file does, a record
// cut short at the end included.
TEST(RecordFile, ARangeRunsInOrderToTheEndOfTheFile) {
  testing::TestBench bench;
  std::vector<ParticipantRecord> records(40);
  // The year equals the record number, so the list of years shows both which records came back and
  // in what order.
  for (size_t i = 0; i < records.size(); ++i) records[i].CurYear = static_cast<int16_t>(i + 1);
  bench.WriteRecords(records);
  RecordFile file;
  ASSERT_EQ(file.Open(bench.File("rwc.db2")), IoStatus::kOk);
  // Expects kOk even where fewer records come back than were asked for: running into the end of
  // the file is not an error for a range, unlike for Read.
  auto years = [&](int first, int count) {
    std::vector<ParticipantRecord> got;
    EXPECT_EQ(file.ReadRange(first, count, got), IoStatus::kOk);
    std::vector<int> out;
    for (const auto& r : got) out.push_back(r.CurYear);
    return out;
  };
  auto run = [](int from, int to) {
    std::vector<int> out;
    for (int y = from; y <= to; ++y) out.push_back(y);
    return out;
  };
  EXPECT_EQ(years(3, 35), run(3, 37));
  // Twenty are asked for from record 30, but the file holds 40, so eleven come back.
  EXPECT_EQ(years(30, 20), run(30, 40));
  EXPECT_EQ(years(1, 16), run(1, 16));
  EXPECT_EQ(years(17, 16), run(17, 32));
  // A range that starts past the end is empty and still kOk.
  EXPECT_TRUE(years(41, 5).empty());

  // The stream is a temporary, closed at the end of the statement, so the 100 bytes are in the
  // file before the next range is read. They are less than a record and add nothing to the range.
  std::ofstream(bench.File("rwc.db2"), std::ios::binary | std::ios::app) << std::string(100, 'x');
  EXPECT_EQ(years(38, 10), run(38, 40));
}

TEST(RecordFile, ARecordCutShortByTheEndIsNotRead) {
  testing::TestBench bench;
  bench.WriteText("rwc.db2", std::string(kRecordSize + 100, 'x'));
  RecordFile file;
  ASSERT_EQ(file.Open(bench.File("rwc.db2")), IoStatus::kOk);
  ParticipantRecord got;
  // The count is rounded down to whole records, so the 100 bytes left over are not counted.
  EXPECT_EQ(file.Count(), 1);
  EXPECT_EQ(file.Read(1, got), IoStatus::kOk);
  EXPECT_EQ(file.Read(2, got), IoStatus::kShort);
  EXPECT_EQ(file.Write(2, got), IoStatus::kShort);
  // An unchanged size shows that the refused write did not complete the cut-off record.
  EXPECT_EQ(std::filesystem::file_size(bench.File("rwc.db2")), kRecordSize + 100);
}

TEST(RecordFile, TheLockKeepsASecondWriterWaiting) {
  testing::TestBench bench;
  bench.WriteRecords({ParticipantRecord{}, ParticipantRecord{}});
  // Both objects are in one process, so the lock has to belong to the open file. A lock owned by
  // the process would let the second object straight through.
  RecordFile first, second;
  ASSERT_EQ(first.Open(bench.File("rwc.db2")), IoStatus::kOk);
  ASSERT_EQ(second.Open(bench.File("rwc.db2")), IoStatus::kOk);
  auto held = first.LockRecord(1);
  ASSERT_TRUE(held.held());
  // Another record is free at once.
  EXPECT_TRUE(second.LockRecord(2).held());
  bool told = false;
  // The main thread is blocked in LockRecord while this one sleeps, so the release has to come
  // from a second thread. The delay leaves time for the wait to be announced through begin.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    held.Release();
  });
  // With no give_up the wait can end here only by getting the lock.
  auto waited = second.LockRecord(1, {.begin = [&] { told = true; }, .give_up = {}, .end = {}});
  // The thread uses held by reference and must be joined before it goes out of scope; destroying a
  // joinable std::thread ends the program.
  releaser.join();
  EXPECT_TRUE(waited.held());
  EXPECT_TRUE(told);
}

// Distance added to record 1 by one update.
void AddTen(ParticipantRecord& record) {
  // Adding instead of setting a value makes a repeat visible: from 5, one update gives 15 and two
  // give 25.
  record.CurYearDistance += 10;
}

// A flush that fails after the bytes were written leaves the change in the file once: the
// update says so, and the same update asked again (the user trying again) does not repeat it.
TEST(RecordFileUpdate, AFailedFlushIsToldAsWrittenAndNotRepeated) {
  struct Case {
    const char* name;
    int failures;
    int interruptions;
    UpdateOutcome expected;
  };
  for (const Case& c : {Case{"flush fails", 1, 0, UpdateOutcome::kWrittenDiskError},
                        Case{"flush interrupted", 0, 1, UpdateOutcome::kWritten}}) {
    SCOPED_TRACE(c.name);
    testing::TestBench bench;
    ParticipantRecord start;
    start.CurYearDistance = 5;
    bench.WriteRecords({start});
    RecordFile file;
    ASSERT_EQ(file.Open(bench.File("rwc.db2")), IoStatus::kOk);
    UncertainWrite uncertain;
    ParticipantRecord result;
    // Set after the file is prepared and opened, so that the failure falls on the flush made by
    // Update.
    platform::io::InjectFlushFailures(c.failures, EIO);
    platform::io::InjectFlushInterruptions(c.interruptions);
    EXPECT_EQ(file.Update(1, "add ten", AddTen, {}, uncertain, result), c.expected);
    // The injection is not tied to the bench or the file, so a failure left unused would reach a
    // later case.
    platform::io::InjectFlushFailures(0, 0);
    EXPECT_EQ(bench.ReadRecord(1).CurYearDistance, 15.0);
    // The caller gets the changed record even with kWrittenDiskError, in step with what the file
    // holds.
    EXPECT_EQ(result.CurYearDistance, 15.0);
  }
}

TEST(RecordFileUpdate, AnUncertainWriteFoundInTheFileIsNotAppliedAgain) {
  testing::TestBench bench;
  ParticipantRecord start;
  start.CurYearDistance = 5;
  bench.WriteRecords({start});
  RecordFile file;
  ASSERT_EQ(file.Open(bench.File("rwc.db2")), IoStatus::kOk);
  ParticipantRecord expected = start;
  AddTen(expected);
  // The write that could not be told did reach the file.
  UncertainWrite uncertain{true, 1, "add ten", expected.Bytes()};
  // Puts the changed record in the file as the uncertain write would have left it. Update then
  // finds the same record number, the same change name and the same bytes, and settles it without
  // calling AddTen: the distance stays at 15.
  bench.WriteRecords({expected});
  ParticipantRecord result;
  EXPECT_EQ(file.Update(1, "add ten", AddTen, {}, uncertain, result), UpdateOutcome::kWritten);
  EXPECT_EQ(bench.ReadRecord(1).CurYearDistance, 15.0);
  EXPECT_EQ(result.CurYearDistance, 15.0);
  // Clearing pending is what lets the same request count as a new change below, taking 15 to 25.
  EXPECT_FALSE(uncertain.pending);
  // Once settled, the same change asked again is a new change.
  EXPECT_EQ(file.Update(1, "add ten", AddTen, {}, uncertain, result), UpdateOutcome::kWritten);
  EXPECT_EQ(bench.ReadRecord(1).CurYearDistance, 25.0);
}

// What is kept beside the record (the history journal) is told of each change once, with the
// record as it was read and as it was written, also when a retry finds an uncertain write there.
TEST(RecordFileUpdate, AfterWriteSeesEachChangeOnceWithTheRecordBeforeAndAfter) {
  testing::TestBench bench;
  ParticipantRecord start;
  start.CurYearDistance = 5;
  bench.WriteRecords({start});
  RecordFile file;
  ASSERT_EQ(file.Open(bench.File("rwc.db2")), IoStatus::kOk);
  std::vector<std::pair<float, float>> seen;
  const AfterWrite note = [&](const ParticipantRecord& before, const ParticipantRecord& after) {
    seen.emplace_back(before.CurYearDistance, after.CurYearDistance);
  };
  UncertainWrite uncertain;
  ParticipantRecord result;
  EXPECT_EQ(file.Update(1, "add ten", AddTen, {}, uncertain, result, note),
            UpdateOutcome::kWritten);
  // A write that ended uncertain but reached the file: the retry finds it and notes it once.
  ParticipantRecord reached = bench.ReadRecord(1);
  // Taken before AddTen changes the record. By the time of the retry the file holds 25, so the
  // earlier 15 can come only from this image.
  const auto before = reached.Bytes();
  AddTen(reached);
  bench.WriteRecords({reached});
  uncertain = UncertainWrite{true, 1, "add ten", reached.Bytes(), before};
  EXPECT_EQ(file.Update(1, "add ten", AddTen, {}, uncertain, result, note),
            UpdateOutcome::kWritten);
  EXPECT_EQ(bench.ReadRecord(1).CurYearDistance, 25.0);
  // The first pair comes from an ordinary update, the second from the retry, which changed nothing
  // in the file. These values are exact as floats, so plain equality works.
  EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{5.0f, 15.0f}, {15.0f, 25.0f}}));
}

// What the uncertain write left decides: a record as it was before is changed as asked, and a
// different change is made even when the record reads as the uncertain one would have left it.
TEST(RecordFileUpdate, AnUncertainWriteNotFoundOrAnotherChangeIsApplied) {
  struct Case {
    const char* name;
    double on_disk;
    const char* asked;
    double expected;
  };
  // In the first case the file holds 5, not the 15 expected after the write, so ten is added. In
  // the second the bytes match but the name of the change does not, so 15 becomes 25.
  for (const Case& c : {Case{"the write did not reach the file", 5, "add ten", 15},
                        Case{"another change asked", 15, "add ten again", 25}}) {
    SCOPED_TRACE(c.name);
    testing::TestBench bench;
    ParticipantRecord on_disk, uncertain_after;
    on_disk.CurYearDistance = c.on_disk;
    // Apart from the distance both records are defaults, so their images are equal exactly when
    // the distances are.
    uncertain_after.CurYearDistance = 15;
    bench.WriteRecords({on_disk});
    RecordFile file;
    ASSERT_EQ(file.Open(bench.File("rwc.db2")), IoStatus::kOk);
    UncertainWrite uncertain{true, 1, "add ten", uncertain_after.Bytes()};
    ParticipantRecord result;
    EXPECT_EQ(file.Update(1, c.asked, AddTen, {}, uncertain, result), UpdateOutcome::kWritten);
    EXPECT_EQ(bench.ReadRecord(1).CurYearDistance, c.expected);
  }
}

TEST(RecordFileAppend, AFailedFlushLeavesTheRecordAddedOnce) {
  testing::TestBench bench;
  bench.WriteRecords({ParticipantRecord{}});
  RecordFile file;
  ASSERT_EQ(file.Open(bench.File("rwc.db2")), IoStatus::kOk);
  ParticipantRecord added;
  added.CurYear = 2026;
  int number = 0;
  platform::io::InjectFlushFailures(1, EIO);
  // kNotFlushed still means the record is in the file and number is set. A caller that appended
  // again on this status would add it twice.
  EXPECT_EQ(file.Append(added, {}, number), IoStatus::kNotFlushed);
  platform::io::InjectFlushFailures(0, 0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(file.Count(), 2);
  EXPECT_EQ(bench.ReadRecord(2).CurYear, 2026);
}

// Another program holds the record and the user gives up waiting: nothing is written.
TEST(RecordFileUpdate, GivingUpTheWaitWritesNothing) {
  testing::TestBench bench;
  bench.WriteRecords({ParticipantRecord{}});
  RecordFile holder, waiter;
  ASSERT_EQ(holder.Open(bench.File("rwc.db2")), IoStatus::kOk);
  ASSERT_EQ(waiter.Open(bench.File("rwc.db2")), IoStatus::kOk);
  auto held = holder.LockRecord(1);
  ASSERT_TRUE(held.held());
  int began = 0, ended = 0, asked = 0;
  // The holder keeps its lock throughout, so the third answer of give_up is what ends the wait.
  const LockWait wait{
      .begin = [&] { ++began; }, .give_up = [&] { return ++asked == 3; }, .end = [&] { ++ended; }};
  UncertainWrite uncertain;
  ParticipantRecord result;
  EXPECT_EQ(waiter.Update(1, "add ten", AddTen, wait, uncertain, result),
            UpdateOutcome::kCancelled);
  EXPECT_EQ(began, 1);
  // begin and end are paired even when the wait is given up, so whatever begin puts up can be
  // taken down in end.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(bench.ReadRecord(1).CurYearDistance, 0.0);
}

// Opening never blocks and never reads what is not a regular file; a file that may not be
// written is still opened to be read when the program allows it.
TEST(RecordFileOpen, OnlyARegularFileIsOpened) {
  testing::TestBench bench;
  bench.WriteRecords({ParticipantRecord{}});
  // Opening a FIFO to read normally blocks until a writer comes, so an Open that waited would hang
  // here.
  ASSERT_EQ(::mkfifo(bench.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(bench.File("rwc.db2"), bench.File("link"));
  RecordFile file;
  EXPECT_EQ(file.Open(bench.File("fifo")), IoStatus::kNotRegular);
  EXPECT_EQ(file.Open(bench.File("fifo"), OpenMode::kReadOnly), IoStatus::kNotRegular);
  EXPECT_EQ(file.Open("/dev/zero", OpenMode::kReadOnly), IoStatus::kNotRegular);
  EXPECT_EQ(file.Open(bench.File("nothing")), IoStatus::kMissing);
  // A link is judged by what it leads to, and the same object can be opened after refused
  // attempts.
  ASSERT_EQ(file.Open(bench.File("link")), IoStatus::kOk);
  EXPECT_EQ(file.Count(), 1);
  EXPECT_TRUE(file.writable());
}

TEST(RecordFileOpen, AReadOnlyFileIsReadAndRefusesWrites) {
  testing::TestBench bench;
  bench.WriteRecords({ParticipantRecord{}});
  ASSERT_EQ(::chmod(bench.File("rwc.db2").c_str(), 0444), 0);
  RecordFile file;
  // Both start with the opposite of what is expected, so the test fails if the callback does not
  // run.
  IoStatus refused = IoStatus::kOk, fallen_back = IoStatus::kFailed;
  // Permission bits do not hold back root, so the opening is done as an ordinary user for mode
  // 0444 to have effect.
  testing::AsAnOrdinaryUser([&] {
    refused = file.Open(bench.File("rwc.db2"), OpenMode::kReadWrite);
    fallen_back = file.Open(bench.File("rwc.db2"), OpenMode::kReadWriteOrReadOnly);
  });
  EXPECT_EQ(refused, IoStatus::kFailed);
  ASSERT_EQ(fallen_back, IoStatus::kOk);
  EXPECT_FALSE(file.writable());
  ParticipantRecord record;
  EXPECT_EQ(file.Read(1, record), IoStatus::kOk);
  UncertainWrite uncertain;
  // The refusal has its own outcome, apart from a disk error, and comes before anything is
  // changed.
  EXPECT_EQ(file.Update(1, "add ten", AddTen, {}, uncertain, record), UpdateOutcome::kReadOnly);
  int number = 0;
  EXPECT_EQ(file.Append(record, {}, number), IoStatus::kReadOnly);
  EXPECT_EQ(file.Count(), 1);
}

}  // namespace
}  // namespace rwc::frame
