// The TCX and GPX readers on small files that show one rule each: laps against track points,
// moving time against standstill, segments, offsets, and broken or cut XML.
#include <gtest/gtest.h>

#include <string>

#include "import/import.h"
#include "import/xml_text.h"

namespace rwc::import {
namespace {

// Builds small TCX and GPX texts in memory and passes them to ReadBytes under a made-up file name,
// which turns up again in the refusal lines. For GPX, Point makes track points at a chosen
// distance and second, and Gpx wraps the segments made of them in one track of a given type, so
// the expected distance and times follow from simple sums. The TCX texts are written out by hand.
// GreatCircleMetres is also checked on its own, against distances on a sphere.
FileResult Read(const std::string& name, const std::string& text) {
  return ReadBytes(name,
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The type and segments go in unescaped, so they must be valid XML already. An empty type still
// leaves an empty type element in the track.
std::string Gpx(const std::string& type, const std::string& segments) {
  return "<?xml version=\"1.0\"?><gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><type>" +
         type + "</type>" + segments + "</trk></gpx>";
}

// A point due north of (45, 14) by metres, at seconds after 10:00:00.
std::string Point(double metres, int seconds, const char* zone = "Z") {
  char text[160];
  // Dividing by the metres in a degree of latitude turns 300 m into about 0.0027 degrees, and nine
  // decimals keep that to about a tenth of a millimetre. The minute is seconds / 60, so 700
  // becomes 10:11:40; from 3,600 on the time would no longer be valid.
  std::snprintf(text, sizeof text,
                "<trkpt lat=\"%.9f\" lon=\"14\"><time>2024-05-04T10:%02d:%02d%s</time></trkpt>",
                45 + metres / 111194.93, seconds / 60, seconds % 60, zone);
  return text;
}

TEST(GreatCircle, AgreesWithTheSphereFromMetresToHalfTheEarth) {
  struct Case {
    double lat1, lon1, lat2, lon2, metres;
  };
  // R pi / 180 for a degree of the equator, R pi / 2 for a quarter meridian, R pi for half the
  // equator, with R = 6,371,008.8 m; the last from the haversine worked out apart.
  const Case cases[] = {{0, 0, 0, 1, 111195.0802},
                        {0, 0, 90, 0, 10007557.2210},
                        {0, -90, 0, 90, 20015114.4420},
                        {45, 14, 45.00001, 14, 1.111950802},
                        {52.330848, 5.541371, 52.330951, 5.541344, 11.5991}};
  for (const Case& c : cases) {
    // The allowance is a centimetre plus a billionth of the distance: about 1 cm for the shortest
    // case and 3 cm for half the equator, where a fixed centimetre would be very strict.
    EXPECT_NEAR(GreatCircleMetres(c.lat1, c.lon1, c.lat2, c.lon2), c.metres, c.metres * 1e-9 + 0.01)
        << c.metres;
  }
}

// The drift still counts as distance, 300 + 2 + 300 = 602 m, but its 600 s do not count as moving,
// leaving 100 + 100 = 200 s of the 800. The 3 m/s of the other stretches is movement for every
// type in the table.
TEST(GpxReader, StandingStillIsNotMovingTime) {
  // 300 m in 100 s, 10 minutes standing (2 m of drift), 300 m in 100 s.
  const std::string seg =
      "<trkseg>" + Point(0, 0) + Point(300, 100) + Point(302, 700) + Point(602, 800) + "</trkseg>";
  struct Case {
    const char* type;
    Sport sport;
    SubSport sub_sport;
  };
  for (const Case& c : {Case{"running", Sport::kRunning, SubSport::kNone},
                        Case{"Hike", Sport::kWalking, SubSport::kHiking},
                        Case{"mountain_biking", Sport::kCycling, SubSport::kMountain},
                        Case{"", Sport::kOther, SubSport::kNone}}) {
    SCOPED_TRACE(c.type);
    const FileResult r = Read("a.gpx", Gpx(c.type, seg));
    ASSERT_EQ(r.activities.size(), 1u);
    EXPECT_EQ(r.activities[0].sport, c.sport);
    EXPECT_EQ(r.activities[0].sub_sport, c.sub_sport);
    EXPECT_NEAR(r.activities[0].distance_m, 602, 0.5);
    EXPECT_DOUBLE_EQ(r.activities[0].moving_s, 200);
    EXPECT_DOUBLE_EQ(r.activities[0].elapsed_s, 800);
  }
}

// The stretches are 80 m and 120 m in 100 s each. Walking keeps both, running only the second and
// cycling neither, so the limits for running and cycling must lie on either side of 1.2 m/s.
TEST(GpxReader, EachSportHasItsOwnStandstill) {
  // 0.8 m/s: a walker moving, a runner and a rider standing; 1.2 m/s: only the rider standing.
  const std::string seg = "<trkseg>" + Point(0, 0) + Point(80, 100) + Point(200, 200) + "</trkseg>";
  EXPECT_DOUBLE_EQ(Read("a.gpx", Gpx("walking", seg)).activities.at(0).moving_s, 200);
  EXPECT_DOUBLE_EQ(Read("a.gpx", Gpx("running", seg)).activities.at(0).moving_s, 100);
  EXPECT_DOUBLE_EQ(Read("a.gpx", Gpx("cycling", seg)).activities.at(0).moving_s, 0);
}

// The gap is 1,000 m in 100 s, fast enough to pass for movement if the segments were joined. It is
// left out of the 600 m and the 200 s, yet elapsed time still runs from the first point to the
// last.
TEST(GpxReader, TheGapBetweenSegmentsIsNeitherDistanceNorMovingTime) {
  const std::string segs = "<trkseg>" + Point(0, 0) + Point(300, 100) + "</trkseg><trkseg>" +
                           Point(1300, 200) + Point(1600, 300) + "</trkseg>";
  const FileResult r = Read("a.gpx", Gpx("running", segs));
  ASSERT_EQ(r.activities.size(), 1u);
  EXPECT_NEAR(r.activities[0].distance_m, 600, 0.5);
  EXPECT_DOUBLE_EQ(r.activities[0].moving_s, 200);
  EXPECT_DOUBLE_EQ(r.activities[0].elapsed_s, 300);
}

// The written 10:00 at +02:00 has to be stored as 08:00 UTC, with the 7,200 seconds kept beside it
// so that the local time can be recovered.
TEST(GpxReader, AWrittenOffsetGivesTheLocalTime) {
  const FileResult r = Read("a.gpx", Gpx("running", "<trkseg>" + Point(0, 0, "+02:00") +
                                                        Point(300, 100, "+02:00") + "</trkseg>"));
  ASSERT_EQ(r.activities.size(), 1u);
  EXPECT_EQ(r.activities[0].utc_offset, std::chrono::seconds(7200));
  const auto expected =
      std::chrono::sys_days(std::chrono::year(2024) / 5 / 4) + std::chrono::hours(8);
  EXPECT_EQ(r.activities[0].start, expected);
}

TEST(GpxReader, TracksWithoutTimesAreNamedInOneLine) {
  const std::string timed = "<trk><trkseg>" + Point(0, 0) + Point(300, 100) + "</trkseg></trk>";
  const std::string untimed = "<trk><trkseg><trkpt lat=\"45\" lon=\"14\"/></trkseg></trk>";
  // Each letter of the pattern stands for one track: t for a timed one, anything else for one
  // whose point has a place but no time.
  const auto file = [&](const std::string& pattern) {
    std::string text = "<gpx>";
    for (char c : pattern) text += c == 't' ? timed : untimed;
    return Read("a.gpx", text + "</gpx>");
  };
  struct Case {
    const char* pattern;
    const char* reason;
  };
  // Tracks are counted from 1 with the timed ones included, so "tuttutu" names 2, 5 and 7. At most
  // five numbers are listed: the last pattern has eight untimed tracks, 2 to 9, and the final
  // three are only counted.
  const Case cases[] = {
      {"tu", "has no times in its track 2: that track is left out"},
      {"tuttutu", "has no times in its tracks 2, 5 and 7: those tracks are left out"},
      {"tuuuuuuuu",
       "has no times in its tracks 2, 3, 4, 5, 6 and 3 more: those tracks are left out"}};
  for (const Case& c : cases) {
    const FileResult r = file(c.pattern);
    // Several timed tracks still make a single activity: "tuttutu" has four of them.
    EXPECT_EQ(r.activities.size(), 1u) << c.pattern;
    ASSERT_EQ(r.refusals.size(), 1u) << c.pattern;
    EXPECT_EQ(r.refusals[0].reason, c.reason);
  }
}

TEST(TcxReader, MoreActivitiesThanAnyDeviceWritesAreRefused) {
  std::string text = "<TrainingCenterDatabase><Activities>";
  // The <= writes one activity more than the limit, the smallest number that must be refused. The
  // whole file is then turned down, not just the surplus.
  for (std::size_t i = 0; i <= kMostActivitiesInAFile; ++i) {
    text +=
        "<Activity "
        "Sport=\"Running\"><Id>2024-05-04T10:00:00Z</Id><Lap><TotalTimeSeconds>1</"
        "TotalTimeSeconds></Lap></Activity>";
  }
  const FileResult r = Read("many.tcx", text + "</Activities></TrainingCenterDatabase>");
  EXPECT_TRUE(r.activities.empty());
  EXPECT_EQ(r.refusals.at(0).Line(),
            "many.tcx is damaged: it holds more activities than any device writes");
}

// The first lap states 300 s and 1,000 m; the second states nothing and is measured from its
// points, 10:05:00 to 10:09:30, or 270 s. The distance in the points runs on from lap to lap, so
// the second lap is 1900 - 1000 = 900 m. Adding its last reading as it stands would give 2,900 m
// instead of 1,900.
TEST(TcxReader, LapsWithoutTotalsAreWorkedOutFromTheirTrackPoints) {
  const std::string tcx =
      "<TrainingCenterDatabase "
      "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\"><Activities>"
      "<Activity Sport=\"Running\"><Id>2024-05-04T10:00:00Z</Id>"
      "<Lap "
      "StartTime=\"2024-05-04T10:00:00Z\"><TotalTimeSeconds>300</"
      "TotalTimeSeconds><DistanceMeters>1000</DistanceMeters>"
      "<Track><Trackpoint><Time>2024-05-04T10:05:00Z</Time><DistanceMeters>1000</DistanceMeters></"
      "Trackpoint></Track></Lap>"
      "<Lap StartTime=\"2024-05-04T10:05:00Z\"><Track>"
      "<Trackpoint><Time>2024-05-04T10:05:00Z</Time><DistanceMeters>1000</DistanceMeters></"
      "Trackpoint>"
      "<Trackpoint><Time>2024-05-04T10:09:30Z</Time><DistanceMeters>1900</DistanceMeters></"
      "Trackpoint>"
      "</Track></Lap></Activity></Activities></TrainingCenterDatabase>";
  const FileResult r = Read("a.tcx", tcx);
  ASSERT_EQ(r.activities.size(), 1u);
  EXPECT_EQ(r.activities[0].sport, Sport::kRunning);
  EXPECT_DOUBLE_EQ(r.activities[0].distance_m, 1900);
  EXPECT_DOUBLE_EQ(r.activities[0].moving_s, 570);
  EXPECT_DOUBLE_EQ(r.activities[0].elapsed_s, 570);
}

TEST(XmlReaders, RefuseWhatGivesNoActivity) {
  struct Case {
    const char* name;
    std::string text;
    RefusalKind kind;
    const char* line;
  };
  const Case cases[] = {
      {"plan.tcx",
       "<TrainingCenterDatabase><Workouts><Workout "
       "Sport=\"Running\"/></Workouts></TrainingCenterDatabase>",
       RefusalKind::kNotActivity, "plan.tcx is not an activity: a workout plan"},
      {"cut.tcx",
       "<TrainingCenterDatabase><Activities><Activity Sport=\"Running\"><Id>2024-05-04T10:00:00Z",
       RefusalKind::kCut, "cut.tcx is cut short: it ends inside an element"},
      {"broken.gpx", "<gpx><trk></gpx>", RefusalKind::kDamaged,
       "broken.gpx is damaged: mismatched tag at line 1"},
      {"none.gpx",
       Gpx("running",
           "<trkseg><trkpt lat=\"45\" lon=\"14\"/><trkpt lat=\"45.1\" lon=\"14\"/></trkseg>"),
       RefusalKind::kNoTimes, "none.gpx has no times: no time can be worked out"},
      {"route.gpx", "<gpx><rte><rtept lat=\"45\" lon=\"14\"/></rte></gpx>",
       RefusalKind::kNotActivity, "route.gpx is not an activity: it holds no track"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileResult r = Read(c.name, c.text);
    EXPECT_TRUE(r.activities.empty());
    ASSERT_EQ(r.refusals.size(), 1u);
    EXPECT_EQ(r.refusals[0].kind, c.kind);
    EXPECT_EQ(r.refusals[0].Line(), c.line);
  }
}

}  // namespace
}  // namespace rwc::import
