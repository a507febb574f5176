// The FIT decoder on files written for the purpose: both header sizes and byte orders,
// compressed timestamps, developer fields, chained files, the fallbacks from session to laps to
// records, and damage anywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "fit_builder.h"
#include "import/import.h"
#include "import/reader.h"

namespace rwc::import {
namespace {

using testing::FitBuilder;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kT0 = 1000000000;  // 2021-09-09T01:46:40Z on the FIT clock
// Seconds from 1970 to the FIT clock's zero, the end of 1989. Added to kT0 it gives 1631065600 in
// Unix time, which is what the tests compare with.
constexpr std::int64_t kFitEpoch = 631065600;
// Global message numbers from the FIT profile. The local numbers in RunFile are a separate choice,
// tied to these by each definition.
constexpr std::uint16_t kFileId = 0, kSessionMessage = 18, kLap = 19, kRecord = 20, kEvent = 21,
                        kActivity = 34;

// How the file is encoded, not what it says: the same run must be read from any of these shapes.
struct Shape {
  bool big_endian = false;
  std::size_t header = 14;
  bool compressed = false;  // three records in four with compressed-timestamp headers
  bool developer = false;   // developer fields on the records
};

// Which summary the file carries besides its records. The decoder prefers a session, then laps,
// then the bare records, and each value here makes it stop at a different one.
enum class Summary { kSession, kLaps, kRecords, kRecordsWithPauses };

// A run of 100 records 10 s apart, 125 m each, summed up as asked.
Bytes RunFile(const Shape& shape, Summary summary, std::uint32_t type = 4) {
  FitBuilder b(shape.big_endian, shape.header);
  // Field 0 is the file's type, where 4 is an activity and 2 a settings file. Field 3 is the
  // serial number and field 4 the time of creation.
  b.Define(0, kFileId, {{0, 1, 0x00}, {3, 4, 0x8C}, {4, 4, 0x86}}).Data(0, {type, 123456, kT0});
  const std::vector<std::uint8_t> developer =
      shape.developer ? std::vector<std::uint8_t>{2, 5} : std::vector<std::uint8_t>{};
  b.Define(1, kRecord, {{253, 4, 0x86}, {5, 4, 0x86}, {3, 1, 0x02}}, developer);
  // The same record without field 253, the timestamp. Its time comes from the compressed header
  // alone.
  b.Define(2, kRecord, {{5, 4, 0x86}, {3, 1, 0x02}}, developer);
  if (summary == Summary::kRecordsWithPauses) {
    b.Define(5, kEvent, {{253, 4, 0x86}, {0, 1, 0x00}, {1, 1, 0x00}}).Data(5, {kT0, 0, 0});
  }
  // Every fourth record has a full timestamp and the three after it give five bits. The step of 10
  // s stays below the 32 s range, so the time can be recovered. Counting from kT0, which is
  // divisible by 32, record 6 at 60 s has offset 28 and record 7 at 70 s has offset 6. The smaller
  // offset means that the range wrapped: 64 + 6 = 70.
  for (std::uint32_t i = 0; i < 100; ++i) {
    const std::uint32_t t = kT0 + 10 * i;
    if (shape.compressed && i % 4 != 0) {
      b.Compressed(2, static_cast<std::uint8_t>(t & 0x1F), {12500u * i, 150});
    } else {
      // Distance is a running total in centimetres, so the last record holds 12500 * 99 = 1237500,
      // or 12375 m.
      b.Data(1, {t, 12500u * i, 150});
    }
    // Event type 4 stops the timer after record 30, at 300 s, and type 0 starts it again after
    // record 50, at 500 s. Records go on arriving in between, so the pause is visible in the
    // events alone.
    if (summary == Summary::kRecordsWithPauses && (i == 30 || i == 50))
      b.Data(5, {t, 0, i == 30 ? 4u : 0u});
  }
  if (summary == Summary::kLaps) {
    b.Define(
        3, kLap,
        {{253, 4, 0x86}, {2, 4, 0x86}, {7, 4, 0x86}, {8, 4, 0x86}, {9, 4, 0x86}, {25, 1, 0x00}});
    // Fields 7 and 8 are elapsed and timer time in milliseconds, field 9 is centimetres. The two
    // laps add up to 500 + 490 = 990 s elapsed, 480 + 470 = 950 s moving and 5000 + 4000 = 9000 m.
    b.Data(3, {kT0 + 500, kT0, 500000, 480000, 500000, 2});
    b.Data(3, {kT0 + 990, kT0 + 500, 490000, 470000, 400000, 2});
  }
  if (summary == Summary::kSession) {
    b.Define(3, kSessionMessage,
             {{253, 4, 0x86},
              {2, 4, 0x86},
              {5, 1, 0},
              {6, 1, 0},
              {7, 4, 0x86},
              {8, 4, 0x86},
              {9, 4, 0x86}});
    // Sport 1 with sub-sport 3 is a trail run. The distance of 12345.67 m and the 950 s of moving
    // time differ on purpose from the records' 12375 m and 990 s, so a result shows which source
    // it came from.
    b.Data(3, {kT0 + 990, kT0, 1, 3, 990000, 950000, 1234567});
  }
  // Field 253 is in UTC and field 5 in local time. Their difference of 3600 s is the one place
  // where the file gives its UTC offset.
  b.Define(4, kActivity, {{253, 4, 0x86}, {5, 4, 0x86}}).Data(4, {kT0 + 990, kT0 + 990 + 3600});
  return b.File();
}

// The name given here is the one that appears at the front of the refusal lines.
FileResult Read(const Bytes& bytes) {
  return ReadBytes("run.fit", bytes);
}

TEST(FitDecoder, ReadsEveryShapeOfTheSameRun) {
  const Shape shapes[] = {{},
                          {true, 14, false, false},
                          {false, 12, false, false},
                          {false, 14, true, false},
                          {false, 14, false, true},
                          {true, 12, true, true}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(::testing::Message()
                 << "big " << shape.big_endian << " header " << shape.header << " compressed "
                 << shape.compressed << " developer " << shape.developer);
    const FileResult session = Read(RunFile(shape, Summary::kSession));
    ASSERT_EQ(session.activities.size(), 1u);
    const Activity& a = session.activities[0];
    EXPECT_EQ(a.sport, Sport::kRunning);
    EXPECT_EQ(a.sub_sport, SubSport::kTrail);
    EXPECT_EQ(a.start.time_since_epoch().count(), kFitEpoch + kT0);
    EXPECT_EQ(a.utc_offset, std::chrono::seconds(3600));
    EXPECT_DOUBLE_EQ(a.distance_m, 12345.67);
    EXPECT_DOUBLE_EQ(a.moving_s, 950);
    EXPECT_DOUBLE_EQ(a.elapsed_s, 990);
    EXPECT_EQ(a.device_serial, 123456u);
    EXPECT_EQ(a.file_created->time_since_epoch().count(), kFitEpoch + kT0);

    // Without session and laps the records tell it: the last timestamp, compressed or not.
    const FileResult records = Read(RunFile(shape, Summary::kRecords));
    ASSERT_EQ(records.activities.size(), 1u);
    EXPECT_EQ(records.activities[0].start.time_since_epoch().count(), kFitEpoch + kT0);
    EXPECT_DOUBLE_EQ(records.activities[0].elapsed_s, 990);
    // Without timer events there are no pauses to take out, so moving time equals elapsed time.
    EXPECT_DOUBLE_EQ(records.activities[0].moving_s, 990);
    EXPECT_DOUBLE_EQ(records.activities[0].distance_m, 12375);
    EXPECT_EQ(records.activities[0].sport, Sport::kOther);  // the records do not say
  }
}

TEST(FitDecoder, WithoutASessionTheLapsAreSummed) {
  const FileResult r = Read(RunFile({}, Summary::kLaps));
  ASSERT_EQ(r.activities.size(), 1u);
  // Sport 2 comes from field 25 of the laps. RunFile's session says running, so cycling marks the
  // laps as the source here and in the chained file below.
  EXPECT_EQ(r.activities[0].sport, Sport::kCycling);
  EXPECT_EQ(r.activities[0].start.time_since_epoch().count(), kFitEpoch + kT0);
  EXPECT_DOUBLE_EQ(r.activities[0].distance_m, 9000);
  EXPECT_DOUBLE_EQ(r.activities[0].moving_s, 950);
  EXPECT_DOUBLE_EQ(r.activities[0].elapsed_s, 990);
}

TEST(FitDecoder, RecordsLeaveOutTheTimersPauses) {
  // Stopped at 300 s, started again at 500 s, the last record at 990 s.
  const FileResult r = Read(RunFile({}, Summary::kRecordsWithPauses));
  ASSERT_EQ(r.activities.size(), 1u);
  // 490 is the stretch from the restart at 500 s to the last record at 990 s. The pause of 200 s
  // counts as elapsed time but not as moving time.
  EXPECT_DOUBLE_EQ(r.activities[0].moving_s, 300 + 490);
  EXPECT_DOUBLE_EQ(r.activities[0].elapsed_s, 990);
}

TEST(FitDecoder, ChainedFilesAreReadOneAfterAnother) {
  Bytes two = RunFile({}, Summary::kSession);
  // The second file differs from the first in byte order, header size and timestamps, so nothing
  // of the decoder's state may carry over from one to the next.
  const Bytes second = RunFile({true, 12, true, false}, Summary::kLaps);
  two.insert(two.end(), second.begin(), second.end());
  const FileResult r = Read(two);
  ASSERT_EQ(r.activities.size(), 2u);
  EXPECT_EQ(r.activities[0].sport, Sport::kRunning);
  EXPECT_EQ(r.activities[1].sport, Sport::kCycling);

  Bytes with_settings = RunFile({}, Summary::kSession);
  // Type 2 makes this a settings file although it holds the same records as a run. The type
  // decides, not the contents.
  const Bytes settings = RunFile({}, Summary::kRecords, 2);
  with_settings.insert(with_settings.end(), settings.begin(), settings.end());
  // Behind an activity the settings file is passed over without a refusal. Alone, as below, it has
  // to be reported, or the reader would return nothing at all.
  EXPECT_EQ(Read(with_settings).activities.size(), 1u);
  const FileResult only_settings = Read(settings);
  ASSERT_EQ(only_settings.refusals.size(), 1u);
  EXPECT_EQ(only_settings.refusals[0].Line(), "run.fit is not an activity: a settings file");
}

TEST(FitDecoder, AnyPiecesGiveTheSameActivity) {
  const Bytes file = RunFile({false, 14, true, true}, Summary::kSession);
  // Pieces of one byte split each header, field and check sum that is longer than a byte, and
  // seven falls out of step with the layout. The decoder must keep its place between calls to
  // Feed.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
    auto reader = MakeFitReader("run.fit");
    for (std::size_t at = 0; at < file.size(); at += piece) {
      ASSERT_TRUE(reader->Feed(std::span(file).subspan(at, std::min(piece, file.size() - at))));
    }
    // Finish comes once, after the last piece, and gives the result of all of them.
    const FileResult r = reader->Finish();
    ASSERT_EQ(r.activities.size(), 1u) << piece;
    EXPECT_DOUBLE_EQ(r.activities[0].distance_m, 12345.67);
  }
}

TEST(FitDecoder, ACutFileIsRefusedWhereverItEnds) {
  const Bytes file = RunFile({false, 14, true, true}, Summary::kSession);
  // Starts at 1 because an empty file has its own wording, checked at the end. It runs to one byte
  // short of the whole, so even half a check sum at the end counts as cut.
  for (std::size_t n = 1; n < file.size(); ++n) {
    const FileResult r = Read(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)));
    ASSERT_TRUE(r.activities.empty()) << n;
    ASSERT_EQ(r.refusals.size(), 1u);
    EXPECT_EQ(r.refusals[0].kind, RefusalKind::kCut) << n;
  }
  EXPECT_EQ(Read({}).refusals.at(0).Line(), "run.fit is damaged: it is empty");
}

TEST(FitDecoder, AnyChangedByteIsRefused) {
  const Bytes file = RunFile({}, Summary::kSession);
  for (std::size_t at = 0; at < file.size(); ++at) {
    Bytes changed = file;
    // Flips a single bit, which a CRC-16 detects wherever it falls. In the header the same change
    // can also spoil the sizes or the signature, so the test asks for exactly one refusal and
    // leaves its kind open.
    changed[at] ^= 0x10;
    const FileResult r = Read(changed);
    EXPECT_TRUE(r.activities.empty()) << at;
    EXPECT_EQ(r.refusals.size(), 1u) << at;
  }
}

TEST(FitDecoder, TheHeadersCheckSumIsCheckedUnlessZero) {
  Bytes file = RunFile({}, Summary::kSession);
  // In a header of 14 bytes the last two, 12 and 13, hold the check sum of the 12 before them.
  file[12] ^= 1;
  EXPECT_EQ(Read(file).refusals.at(0).Line(),
            "run.fit is damaged: its header's check sum does not match");
  // Zero says the writer did not compute it; the file's check sum covers the header anyway.
  file[12] = file[13] = 0;
  // Clearing the header's check sum changed bytes that the file's own check sum covers. It is
  // computed again over all but the last two bytes and stored low byte first, or the file would be
  // refused for that reason.
  std::vector<std::uint8_t> body(file.begin(), file.end() - 2);
  const std::uint16_t crc = FitBuilder::Crc(body);
  file[file.size() - 2] = static_cast<std::uint8_t>(crc);
  file[file.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
  EXPECT_EQ(Read(file).activities.size(), 1u);
}

TEST(FitDecoder, MoreSessionsThanAnyActivityAreRefused) {
  // Sessions of nine bytes each, a thousand and one of them: what would fill the memory at
  // 64 MB is refused at the limit.
  FitBuilder b;
  b.Define(0, kFileId, {{0, 1, 0x00}}).Data(0, {4});
  b.Define(1, kSessionMessage, {{2, 4, 0x86}, {7, 4, 0x86}});
  for (std::size_t i = 0; i < kMostActivitiesInAFile; ++i) b.Data(1, {kT0 + i, 60000});
  // File builds its result anew from the messages collected so far, so the same builder can take
  // one more session and be written out again.
  const FileResult at_limit = Read(b.File());
  EXPECT_EQ(at_limit.activities.size(), kMostActivitiesInAFile);
  b.Data(1, {kT0, 60000});
  const FileResult over = Read(b.File());
  // One session too many costs the whole file: the thousand before it are not returned either.
  EXPECT_TRUE(over.activities.empty());
  EXPECT_EQ(over.refusals.at(0).Line(),
            "run.fit is damaged: it holds more sessions than any activity");
}

// Running, walking and cycling are kept apart, and anything else becomes kOther. For those the
// word still has to come from the sport in the file, so that a message can say what was left out.
TEST(FitDecoder, SportsMapToTheLogsThree) {
  struct Case {
    std::uint64_t sport, sub_sport;
    Sport expected;
    SubSport expected_sub;
    std::string_view word;
  };
  // The sub-sport can decide as well: sport 4 with sub-sport 1 is a treadmill and counts as
  // running. For a sport outside the three the sub-sport is dropped, as with 17 under swimming.
  const Case cases[] = {{1, 1, Sport::kRunning, SubSport::kTreadmill, "running"},
                        {11, 0, Sport::kWalking, SubSport::kNone, "walking"},
                        {17, 0, Sport::kWalking, SubSport::kHiking, "walking"},
                        {2, 8, Sport::kCycling, SubSport::kMountain, "cycling"},
                        {2, 46, Sport::kCycling, SubSport::kGravel, "cycling"},
                        {2, 6, Sport::kCycling, SubSport::kIndoor, "cycling"},
                        {21, 0, Sport::kCycling, SubSport::kEBike, "cycling"},
                        {4, 1, Sport::kRunning, SubSport::kTreadmill, "running"},
                        {37, 0, Sport::kOther, SubSport::kNone, "stand-up paddleboarding"},
                        {5, 17, Sport::kOther, SubSport::kNone, "swimming"}};
  for (const Case& c : cases) {
    FitBuilder b;
    b.Define(0, kFileId, {{0, 1, 0x00}}).Data(0, {4});
    // Four fields are enough for a session to count: its start, the sport, the sub-sport and an
    // elapsed time of 60000 ms.
    b.Define(1, kSessionMessage, {{2, 4, 0x86}, {5, 1, 0}, {6, 1, 0}, {7, 4, 0x86}})
        .Data(1, {kT0, c.sport, c.sub_sport, 60000});
    const FileResult r = Read(b.File());
    ASSERT_EQ(r.activities.size(), 1u) << c.sport;
    EXPECT_EQ(r.activities[0].sport, c.expected) << c.sport;
    EXPECT_EQ(r.activities[0].sub_sport, c.expected_sub) << c.sport;
    EXPECT_EQ(SportWord(r.activities[0]), c.word) << c.sport;
  }
}

}  // namespace
}  // namespace rwc::import
