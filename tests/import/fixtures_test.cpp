// The importer on real files from watches, bike computers and phones: what it reads against what
// the files state in their sessions and laps, and against the records another decoder read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/import.h"

namespace rwc::import {
namespace {

// Feeds sample files from the directory RWC_ACTIVITIES_DIR to ReadFile and checks the FileResult
// that comes back, whose activities and refusals are two separate lists. Most expectations sit in
// tables, and a loop reads one file per row under a SCOPED_TRACE that names it when a check fails.
// Iso turns start times into text, so that a table can state them as plain strings. One test takes
// its expectations from CSV files of records beside the FIT files instead, by way of Rows and
// PacificSeconds. The tests share nothing but constants and read their files afresh, so their
// order does not matter.
const std::string kData = RWC_ACTIVITIES_DIR;

// Splits the time at midnight: the floored day gives the date and the remainder the time of day.
// The Z is part of the format and is written for local times too, so it proves nothing about the
// zone.
std::string Iso(std::chrono::sys_seconds t) {
  const auto day = std::chrono::floor<std::chrono::days>(t);
  const std::chrono::year_month_day ymd(day);
  const std::chrono::hh_mm_ss hms(t - day);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ",
                static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<long>(hms.hours().count()),
                static_cast<long>(hms.minutes().count()),
                static_cast<long long>(hms.seconds().count()));
  return text;
}

struct Expected {
  const char* file;
  Sport sport;
  SubSport sub_sport;
  const char* start;   // UTC, or the local time where the file has no UTC
  int offset_minutes;  // -9999: the file tells none
  double distance_m;
  double moving_s;
  double elapsed_s;
};
// Zero cannot stand for a missing offset, because a file may really state UTC+0, as the rows with
// 0 minutes do. No real offset comes near -9999 minutes, so the two cases stay apart.
constexpr int kNone = -9999;

// From the session messages (tests/import/fit_messages.py), the TCX laps and the GPX points.
const Expected kFiles[] = {
    {"fit/garmin-fenix-5-run.fit", Sport::kRunning, SubSport::kNone, "2017-06-11T14:34:09Z", -420,
     157.56, 56.887, 56.887},
    {"fit/garmin-fenix-5-walk.fit", Sport::kWalking, SubSport::kNone, "2017-06-11T14:32:51Z", -420,
     67.85, 45.379, 45.379},
    {"fit/garmin-fenix-5-bike.fit", Sport::kCycling, SubSport::kNone, "2017-06-12T16:09:22Z", -420,
     459.52, 60.363, 60.363},
    {"fit/garmin-edge-820-bike.fit", Sport::kCycling, SubSport::kNone, "2017-06-12T16:10:15Z", -420,
     457.12, 64.524, 64.524},
    {"fit/activity-small-fenix2-run.fit", Sport::kRunning, SubSport::kNone, "2015-08-15T14:45:08Z",
     120, 9008.22, 2832.0, 2832.0},
    {"fit/coros-pace-2-cycling-misaligned-fields.fit", Sport::kCycling, SubSport::kNone,
     "2020-10-25T11:10:19Z", 0, 32145.76, 11287.0, 12719.0},
    // The device's clock counted from power-on; the activity message gives the local end time.
    {"fit/compressed-speed-distance.fit", Sport::kRunning, SubSport::kNone, "2012-02-13T11:16:16Z",
     kNone, 10248.67, 3772.75, 3883.273},
    {"tcx/mapmyride_biking.tcx", Sport::kCycling, SubSport::kNone, "2022-11-12T15:58:25Z", 0,
     15350.42, 3111.0, 3111.526},
    {"tcx/sup_activity_1.tcx", Sport::kOther, SubSport::kNone, "2022-07-16T16:08:25Z", kNone,
     1157.51, 1112.335, 1113.539},
    {"gpx/korita-zbevnica.gpx", Sport::kOther, SubSport::kNone, "2010-10-03T09:36:30Z", kNone,
     6261.54, 5900, 13381},
    {"gpx/cerknicko-jezero.gpx", Sport::kOther, SubSport::kNone, "2010-08-05T14:23:59Z", kNone,
     4575.02, 1967, 7190},
    {"gpx/track-with-empty-segment.gpx", Sport::kOther, SubSport::kNone, "2013-07-06T17:26:26Z",
     kNone, 85.85, 32, 76},
    {"gpx/track_with_speed.gpx", Sport::kOther, SubSport::kNone, "2009-03-02T14:05:52Z", kNone,
     18.64, 13, 13},
};

// Only the activities are checked here. The refusals are left to other tests, since
// korita-zbevnica.gpx gives an activity and a refusal from the same read.
TEST(RealFiles, ReadAsTheirSessionsAndLapsState) {
  for (const Expected& e : kFiles) {
    SCOPED_TRACE(e.file);
    const FileResult r = ReadFile(kData + "/" + e.file);
    // An ASSERT leaves the whole test, not just this turn of the loop: indexing an empty list
    // would be undefined, but the rows after a failing one go unchecked.
    ASSERT_EQ(r.activities.size(), 1u);
    const Activity& a = r.activities[0];
    EXPECT_EQ(a.sport, e.sport);
    EXPECT_EQ(a.sub_sport, e.sub_sport);
    EXPECT_EQ(Iso(a.start), e.start);
    if (e.offset_minutes == kNone) {
      EXPECT_FALSE(a.utc_offset);
    } else {
      // The value may only be read once the optional is known to be filled. The table counts
      // minutes and the activity seconds, so -420 becomes -25200.
      ASSERT_TRUE(a.utc_offset);
      EXPECT_EQ(a.utc_offset->count(), e.offset_minutes * 60);
    }
    // The tolerances follow the table: distances are written to the centimetre and times to the
    // millisecond.
    EXPECT_NEAR(a.distance_m, e.distance_m, 0.01);
    EXPECT_NEAR(a.moving_s, e.moving_s, 0.001);
    EXPECT_NEAR(a.elapsed_s, e.elapsed_s, 0.001);
    // The activity keeps the bare file name. Cutting four characters works because "fit/", "tcx/"
    // and "gpx/" are equally long; a folder with a longer or shorter name would break this line.
    EXPECT_EQ(a.file_name, std::string(e.file).substr(4));
  }
}

TEST(RealFiles, FitKeepsTheDeviceAndTheFilesCreation) {
  const FileResult r = ReadFile(kData + "/fit/garmin-fenix-5-run.fit");
  ASSERT_EQ(r.activities.size(), 1u);
  EXPECT_EQ(r.activities[0].device_serial, 3945849289u);
  ASSERT_TRUE(r.activities[0].file_created);
  EXPECT_EQ(Iso(*r.activities[0].file_created), "2017-06-11T14:34:09Z");
  EXPECT_FALSE(r.activities[0].local_only);
  // The counterpart to the first file: its start is known only as local time, so local_only is set
  // and there is no creation time to report.
  const FileResult old = ReadFile(kData + "/fit/compressed-speed-distance.fit");
  ASSERT_EQ(old.activities.size(), 1u);
  EXPECT_TRUE(old.activities[0].local_only);
  EXPECT_FALSE(old.activities[0].file_created);  // written on the clock since power-on
}

TEST(RealFiles, TheLocalStartTakesTheFilesOffsetWhereItTellsOne) {
  using std::chrono::hours;
  // A lambda that returns a value cannot use ASSERT, so the size is checked with EXPECT, and at(0)
  // throws on an empty list instead of reading past it. LocalStart's result is rewrapped as
  // sys_seconds only because Iso takes that type; the Z in the expected texts therefore marks
  // local time here.
  const auto local = [](const char* file, hours untold) {
    const FileResult r = ReadFile(kData + "/" + file);
    EXPECT_EQ(r.activities.size(), 1u) << file;
    return Iso(std::chrono::sys_seconds(LocalStart(r.activities.at(0), untold).time_since_epoch()));
  };
  // 14:34:09 UTC less the file's 420 minutes is 07:34:09. Had the 3 hours passed in been used, the
  // result would be 17:34:09.
  EXPECT_EQ(local("fit/garmin-fenix-5-run.fit", hours(3)),
            "2017-06-11T07:34:09Z");  // PDT in the file
  // The start is local already, so adding the 3 hours would shift it a second time.
  EXPECT_EQ(local("fit/compressed-speed-distance.fit", hours(3)),
            "2012-02-13T11:16:16Z");                                             // local only
  // With no offset in the file the one passed in counts: 16:08:25 plus 2 hours is 18:08:25.
  EXPECT_EQ(local("tcx/sup_activity_1.tcx", hours(2)), "2022-07-16T18:08:25Z");  // UTC only
}

TEST(RealFiles, AMultisportFileGivesEachSession) {
  const FileResult r = ReadFile(kData + "/fit/sample_mulitple_header.fit");
  ASSERT_TRUE(r.refusals.empty());
  struct Leg {
    Sport sport;
    std::string_view word;
    const char* start;
    double distance_m, moving_s;
  };
  // The legs follow one another: 07:33:01 plus 1987.521 s of swimming is 08:06:08, where the first
  // transition starts. Swimming and transition both read as kOther, so only the word tells them
  // apart.
  const Leg legs[] = {{Sport::kOther, "swimming", "2018-05-27T07:33:01Z", 1644.71, 1987.521},
                      {Sport::kOther, "transition", "2018-05-27T08:06:08Z", 141.70, 170.269},
                      {Sport::kCycling, "cycling", "2018-05-27T08:08:58Z", 40909.42, 4422.14},
                      {Sport::kOther, "transition", "2018-05-27T09:22:40Z", 31.93, 60.724},
                      {Sport::kRunning, "running", "2018-05-27T09:23:41Z", 9805.92, 2850.694}};
  ASSERT_EQ(r.activities.size(), std::size(legs));
  for (std::size_t i = 0; i < std::size(legs); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.activities[i].sport, legs[i].sport);
    EXPECT_EQ(SportWord(r.activities[i]), legs[i].word);
    EXPECT_EQ(Iso(r.activities[i].start), legs[i].start);
    EXPECT_NEAR(r.activities[i].distance_m, legs[i].distance_m, 0.01);
    EXPECT_NEAR(r.activities[i].moving_s, legs[i].moving_s, 0.001);
    // Comparing the optional with a plain duration also fails when it is empty, so no separate
    // check for a value is needed.
    EXPECT_EQ(r.activities[i].utc_offset, std::chrono::seconds(7200));
  }
}

// The last record's distance and the records' span against the session's totals.
struct RecordsCsv {
  const char* fit;
  bool pacific_dates;  // "Sun Jun 11 07:34:09 PDT 2017"; otherwise the device's own seconds
  // The seconds by which the activity's elapsed time may differ from the span between the first
  // and last record.
  double elapsed_within;
};

// Splits at every comma and knows no quoting, so a cell must not contain one. A file that cannot
// be opened gives no rows, which the caller's check on the row count turns into a failure.
std::vector<std::vector<std::string>> Rows(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
    // A blank line yields no cells. Dropping it keeps rows.back() the last real record, which the
    // caller relies on.
    if (!cells.empty()) rows.push_back(cells);
  }
  return rows;
}

std::int64_t PacificSeconds(const std::string& cell) {
  // "Sun Jun 11 07:34:09 PDT 2017": the seconds of the day and the day of the month are enough
  // within the one month the files cover.
  const int day = std::stoi(cell.substr(8, 2));
  const int h = std::stoi(cell.substr(11, 2)), m = std::stoi(cell.substr(14, 2)),
            s = std::stoi(cell.substr(17, 2));
  // Hours past 23 carry into the next day by themselves. For day 11 at 07:34:09 this is 11 * 24 +
  // 14 = 278 hours, then 16,714 minutes, then 1,002,849 seconds.
  return ((day * 24 + h + 7) * 60 + m) * 60 + s;  // PDT is UTC-7
}

TEST(RealFiles, AgreeWithTheirRecords) {
  const RecordsCsv files[] = {{"garmin-fenix-5-run", true, 1},
                              {"garmin-fenix-5-bike", true, 1},
                              {"garmin-edge-820-bike", true, 1},
                              {"compressed-speed-distance", false, 10}};
  for (const RecordsCsv& f : files) {
    SCOPED_TRACE(f.fit);
    const FileResult r = ReadFile(kData + "/fit/" + f.fit + ".fit");
    ASSERT_EQ(r.activities.size(), 1u);
    const Activity& a = r.activities[0];
    const auto rows = Rows(kData + "/fit/" + f.fit + "-records.csv");
    ASSERT_GT(rows.size(), 2u);
    // The two kinds of CSV place the distance in different columns, counted from 0.
    const std::size_t distance_column = f.pacific_dates ? 4 : 3;
    EXPECT_NEAR(a.distance_m, std::stod(rows.back()[distance_column]), 0.05);
    std::int64_t first = 0, last = 0;
    if (f.pacific_dates) {
      first = PacificSeconds(rows.front()[0]);
      last = PacificSeconds(rows.back()[0]);
      const auto start = std::chrono::floor<std::chrono::days>(a.start);
      const std::chrono::year_month_day ymd(start);
      // Puts the activity's UTC start on the scale of PacificSeconds, days of the month times
      // 86,400 plus the seconds of the day: 11 * 86,400 + 52,449 = 1,002,849 for 14:34:09 on the
      // 11th.
      const std::int64_t start_seconds =
          static_cast<unsigned>(ymd.day()) * 86400 + (a.start - start).count();
      EXPECT_EQ(start_seconds, first);
    } else {
      // These seconds count from the device's own zero, so only their difference means anything
      // and the start is not compared.
      first = std::stoll(rows.front()[0]);
      last = std::stoll(rows.back()[0]);
    }
    EXPECT_NEAR(a.elapsed_s, static_cast<double>(last - first), f.elapsed_within);
  }
}

TEST(RealFiles, RefusedWithTheirReasons) {
  struct Refused {
    const char* file;
    RefusalKind kind;
    const char* line;
  };
  const Refused files[] = {
      {"fit/Settings.fit", RefusalKind::kNotActivity,
       "Settings.fit is not an activity: a settings file"},
      {"fit/MonitoringFile.fit", RefusalKind::kNotActivity,
       "MonitoringFile.fit is not an activity: a monitoring file"},
      {"fit/activity-unexpected-eof.fit", RefusalKind::kCut,
       "activity-unexpected-eof.fit is cut short: it ends inside a message"},
      {"fit/activity-settings-corruptheader.fit", RefusalKind::kDamaged,
       "activity-settings-corruptheader.fit is damaged: a FIT header in it is broken"},
      {"fit/activity-filecrc.fit", RefusalKind::kDamaged,
       "activity-filecrc.fit is damaged: its check sum does not match"},
      // The app's header claims 19 bytes more than the file holds, and from byte 7,471 on its
      // messages no longer follow their definitions.
      {"fit/strava-android-app-201.10-b1218918.fit", RefusalKind::kDamaged,
       "strava-android-app-201.10-b1218918.fit is damaged: a message comes before its definition"},
      {"fit/DeveloperData.fit", RefusalKind::kNoTimes,
       "DeveloperData.fit has no times: no time can be worked out"},
      {"gpx/cerknicko-without-times.gpx", RefusalKind::kNoTimes,
       "cerknicko-without-times.gpx has no times: no time can be worked out"},
      {"gpx/unicode_with_bom.gpx", RefusalKind::kNotActivity,
       "unicode_with_bom.gpx is not an activity: it holds no track"},
  };
  // Each of these files must give no activity and exactly one refusal. The kind and the full
  // sentence are checked separately, as several sentences share a kind: kDamaged alone covers a
  // broken header, a wrong check sum and a message without its definition.
  for (const Refused& f : files) {
    SCOPED_TRACE(f.file);
    const FileResult r = ReadFile(kData + "/" + f.file);
    EXPECT_TRUE(r.activities.empty());
    ASSERT_EQ(r.refusals.size(), 1u);
    EXPECT_EQ(r.refusals[0].kind, f.kind);
    EXPECT_EQ(r.refusals[0].Line(), f.line);
  }
}

// A refusal does not always mean that nothing was read: the timed track still becomes an activity,
// and the refusal names the other one by its number, counted from 1.
TEST(RealFiles, ATrackWithoutTimesIsLeftOutAndSaidSo) {
  const FileResult r = ReadFile(kData + "/gpx/korita-zbevnica.gpx");
  ASSERT_EQ(r.activities.size(), 1u);
  ASSERT_EQ(r.refusals.size(), 1u);
  EXPECT_EQ(r.refusals[0].Line(),
            "korita-zbevnica.gpx has no times in its track 2: that track is left out");
}

}  // namespace
}  // namespace rwc::import
