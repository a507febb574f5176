// The TCX reader: Garmin's Training Center XML, read as it streams in. An activity's distance and
// timer time are its laps' totals; a lap that lacks them is worked out from its track points.
#include <algorithm>
#include <optional>
#include <vector>

#include "import/reader.h"
#include "import/xml_text.h"

namespace rwc::import {
namespace {

// XML events drive a small state machine: opening an Activity, Lap or Trackpoint clears that
// level's state, and closing it folds the result into the level above. Points feed the LapState,
// EndLap adds the lap to the activity's sums, and EndActivity turns the sums into an Activity. The
// in_activity_, in_lap_ and in_point_ flags decide what an element name means where it stands.
// Feed passes pieces to the parser, and Finish ends the document and picks between activities and
// refusals.
struct LapState {
  std::optional<double> start;  // seconds since 1970
  std::optional<double> total_time;
  std::optional<double> distance;
  // From the track points, for a lap without totals.
  std::optional<double> first_time;
  std::optional<double> last_time;
  std::optional<double> last_distance;  // the cumulative DistanceMeters of the last point
  double path = 0;                      // along the positions
  std::optional<std::pair<double, double>> last_position;
};

class TcxReader : public Reader, private XmlStream {
 public:
  explicit TcxReader(std::string file_name) : file_name_(std::move(file_name)) {}

  bool Feed(std::span<const std::uint8_t> bytes) override {
    if (failed_ || too_many_) return false;
    if (!Parse(bytes, false)) failed_ = true;
    return !failed_ && !too_many_;
  }

  FileResult Finish() override {
    FileResult result;
    // This is tested before the parser is told of the end: Feed stopped taking input at that
    // point, so the document would look unfinished and the wrong reason would be given.
    if (too_many_) {
      result.refusals.push_back({file_name_, RefusalKind::kDamaged,
                                 "is damaged: it holds more activities than any device writes"});
      return result;
    }
    if (!failed_ && !Parse({}, true)) failed_ = true;
    if (failed_) {
      result.refusals.push_back(Failure(file_name_));
      return result;
    }
    // Activities that could be timed are still returned, together with this refusal; only when
    // none is left does the refusal stand alone.
    if (untimed_ > 0) {
      result.refusals.push_back(
          {file_name_, RefusalKind::kNoTimes, "has no times: no time can be worked out"});
      if (activities_.empty()) return result;
    }
    result.activities = std::move(activities_);
    if (result.activities.empty()) {
      const char* what = workout_  ? "is not an activity: a workout plan"
                         : course_ ? "is not an activity: a course"
                                   : "is not an activity: it holds none";
      result.refusals.push_back({file_name_, RefusalKind::kNotActivity, what});
    }
    return result;
  }

 private:
  void Open(std::string_view name, const char** attributes) override {
    if (name == "Activity") {
      in_activity_ = true;
      sport_ = std::string(Attribute(attributes, "Sport").value_or(""));
      id_.reset();
      laps_ = 0;
      moving_ = distance_ = 0;
      first_point_.reset();
      end_ = 0;
      cumulative_ = 0;
      return;
    }
    // These flags are set outside any Activity, hence before the test below. They only choose the
    // wording when the file turns out to hold no activity.
    if (name == "Workout" || name == "Workouts") workout_ = true;
    if (name == "Course" || name == "Courses") course_ = true;
    if (!in_activity_) return;
    if (name == "Lap") {
      in_lap_ = true;
      lap_ = LapState{};
      if (auto start = Attribute(attributes, "StartTime")) {
        if (auto t = ParseXmlTime(*start)) {
          lap_.start = t->Seconds();
          // The first lap start that can be parsed is kept, to stand in for a missing or
          // unreadable Id.
          if (!lap_start_) lap_start_ = *t;
        }
      }
    } else if (name == "Trackpoint") {
      in_point_ = true;
      // Each point starts empty, so one that lacks a time or a position does not inherit the
      // previous point's.
      point_time_.reset();
      point_distance_.reset();
      lat_.reset();
      lon_.reset();
    } else if (name == "Id" || name == "TotalTimeSeconds" || name == "DistanceMeters" ||
               name == "Time" || name == "LatitudeDegrees" || name == "LongitudeDegrees") {
      Collect();
    }
  }

  void Close(std::string_view name) override {
    if (!in_activity_) return;
    if (name == "Activity") {
      EndActivity();
      in_activity_ = in_lap_ = in_point_ = false;
    } else if (name == "Lap") {
      EndLap();
      in_lap_ = false;
    } else if (name == "Trackpoint") {
      EndPoint();
      in_point_ = false;
    } else if (name == "Id" && !in_lap_) {
      const std::string text = TakeText();
      id_ = ParseXmlTime(text);
    } else if (name == "TotalTimeSeconds" && in_lap_ && !in_point_) {
      lap_.total_time = ParseNumber(TakeText());
    } else if (name == "DistanceMeters" && in_lap_) {
      // Laps and points both have a DistanceMeters: inside a point it is the running total so far,
      // outside it is the lap's own length.
      if (in_point_) {
        point_distance_ = ParseNumber(TakeText());
      } else {
        lap_.distance = ParseNumber(TakeText());
      }
    } else if (name == "Time" && in_point_) {
      if (auto t = ParseXmlTime(TakeText())) point_time_ = t->Seconds();
    } else if (name == "LatitudeDegrees" && in_point_) {
      lat_ = ParseNumber(TakeText());
    } else if (name == "LongitudeDegrees" && in_point_) {
      lon_ = ParseNumber(TakeText());
    }
  }

  // Time, distance and position are taken independently, so a point that lacks one still
  // contributes the others.
  void EndPoint() {
    if (!in_lap_) return;
    if (point_time_) {
      if (!first_point_) first_point_ = *point_time_;
      if (!lap_.first_time) lap_.first_time = *point_time_;
      // Taking the maximum keeps a point with an earlier time from shortening the lap. first_time
      // and last_time are always set together, which EndLap relies on.
      lap_.last_time = std::max(lap_.last_time.value_or(*point_time_), *point_time_);
      end_ = std::max(end_, *point_time_);
    }
    if (point_distance_) lap_.last_distance = *point_distance_;
    // A position out of range is skipped and last_position stays, so the next good point is
    // measured from the last good one.
    if (lat_ && lon_ && std::abs(*lat_) <= 90 && std::abs(*lon_) <= 180) {
      if (lap_.last_position) {
        lap_.path +=
            GreatCircleMetres(lap_.last_position->first, lap_.last_position->second, *lat_, *lon_);
      }
      lap_.last_position = std::pair(*lat_, *lon_);
    }
  }

  void EndLap() {
    ++laps_;
    double time = 0;
    if (lap_.total_time) {
      time = *lap_.total_time;
    } else if (lap_.last_time) {
      time = *lap_.last_time - lap_.start.value_or(*lap_.first_time);
    }
    double distance = 0;
    if (lap_.distance) {
      distance = *lap_.distance;
    } else if (lap_.last_distance) {
      // The points count from the start of the activity, so the earlier laps are taken off: if the
      // previous lap ended at 1000 m and this one at 2500 m, it is 1500 m long.
      distance = *lap_.last_distance - cumulative_;
    } else {
      distance = lap_.path;
    }
    // This is done even for a lap with its own total, since a later lap without one subtracts from
    // it.
    if (lap_.last_distance) cumulative_ = *lap_.last_distance;
    // The clamp keeps a lap whose times or distances run backwards from reducing the sums of the
    // others.
    moving_ += std::max(0.0, time);
    distance_ += std::max(0.0, distance);
    // A lap may run on past its last point: with a start at 1000, a time of 300 s and a last point
    // at 1290, the end is 1300.
    if (lap_.start) end_ = std::max(end_, *lap_.start + std::max(0.0, time));
  }

  void EndActivity() {
    // The start is taken from the Id, else from the first lap, else from the first timed point.
    // lap_start_ is cleared here so that it does not carry over to the next activity.
    std::optional<XmlTime> start = id_ ? id_ : lap_start_;
    lap_start_.reset();
    double start_s = 0;
    if (start) {
      start_s = start->Seconds();
    } else if (first_point_) {
      start_s = *first_point_;
    } else {
      ++untimed_;
      return;
    }
    if (laps_ == 0) {
      ++untimed_;
      return;
    }
    if (activities_.size() >= kMostActivitiesInAFile) {
      too_many_ = true;
      return;
    }
    Activity a;
    const std::string sport = Lower(sport_);
    // The format knows Running, Biking and Other; some services write Walking and Hiking too.
    a.sport = sport == "running"                        ? Sport::kRunning
              : sport == "biking"                       ? Sport::kCycling
              : sport == "walking" || sport == "hiking" ? Sport::kWalking
                                                        : Sport::kOther;
    if (sport == "hiking") a.sub_sport = SubSport::kHiking;
    a.sport_name = sport_;
    a.start = std::chrono::sys_seconds(std::chrono::seconds(static_cast<std::int64_t>(start_s)));
    // A start taken from a track point has no offset to give, because only its seconds were kept.
    if (start) a.utc_offset = start->utc_offset;
    a.distance_m = distance_;
    a.moving_s = moving_;
    // With neither lap starts nor timed points end_ is still 0 and the difference is far below
    // zero; the elapsed time then falls back to the moving time.
    a.elapsed_s = std::max(moving_, end_ - start_s);
    a.file_name = file_name_;
    a.format = Format::kTcx;
    activities_.push_back(std::move(a));
  }

  static std::string Lower(std::string s) {
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return s;
  }

  std::string file_name_;
  bool failed_ = false;
  bool too_many_ = false;
  bool workout_ = false, course_ = false;
  bool in_activity_ = false, in_lap_ = false, in_point_ = false;
  std::string sport_;
  std::optional<XmlTime> id_;
  std::optional<XmlTime> lap_start_;
  std::size_t laps_ = 0;
  double moving_ = 0, distance_ = 0, end_ = 0, cumulative_ = 0;
  std::optional<double> first_point_;
  LapState lap_;
  std::optional<double> point_time_, point_distance_, lat_, lon_;
  std::size_t untimed_ = 0;
  std::vector<Activity> activities_;
};

}  // namespace

std::unique_ptr<Reader> MakeTcxReader(std::string file_name) {
  return std::make_unique<TcxReader>(std::move(file_name));
}

}  // namespace rwc::import
