// The GPX reader: a file is one activity, its tracks and their segments together. Its distance is
// summed along the points, segment by segment; its moving time leaves out the stretches slower
// than its sport's standstill speed.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "import/reader.h"
#include "import/xml_text.h"

namespace rwc::import {
namespace {

// Below these speeds a stretch between two points counts as standing, not moving: a walker or
// hiker under 0.5 m/s (1.8 km/h) has stopped, whatever the slope; a runner under 1.0 m/s
// (3.6 km/h) is walking or waiting at a crossing; a rider under 1.5 m/s (5.4 km/h) can barely
// keep a bicycle upright and is stopped or pushing. Other sports take the walker's.
constexpr double kWalkingStandstill = 0.5;
constexpr double kRunningStandstill = 1.0;
constexpr double kCyclingStandstill = 1.5;
constexpr std::array<double, 3> kStandstills = {kWalkingStandstill, kRunningStandstill,
                                                kCyclingStandstill};

std::size_t StandstillIndex(Sport sport) {
  return sport == Sport::kRunning ? 1 : sport == Sport::kCycling ? 2 : 0;
}

struct Kind {
  Sport sport;
  SubSport sub_sport;
};

// A track's type is free text: "running", "Ride", "trail_running", "mountain_biking", ...
Kind KindOf(const std::string& type) {
  std::string s;
  for (char c : type) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') s += c;
  }
  const auto has = [&s](const char* word) { return s.find(word) != std::string::npos; };
  if (has("trailrun")) return {Sport::kRunning, SubSport::kTrail};
  if (has("treadmill")) return {Sport::kRunning, SubSport::kTreadmill};
  if (has("run") || has("jog")) return {Sport::kRunning, SubSport::kNone};
  if (has("hik")) return {Sport::kWalking, SubSport::kHiking};
  if (has("walk")) return {Sport::kWalking, SubSport::kNone};
  const bool bike = has("cycl") || has("bik") || has("ride");
  if (bike && (has("ebike") || has("emountain") || has("electric")))
    return {Sport::kCycling, SubSport::kEBike};
  if (bike && (has("mountain") || has("mtb"))) return {Sport::kCycling, SubSport::kMountain};
  if (bike && has("gravel")) return {Sport::kCycling, SubSport::kGravel};
  if (bike && (has("indoor") || has("virtual"))) return {Sport::kCycling, SubSport::kIndoor};
  if (bike && has("road")) return {Sport::kCycling, SubSport::kRoad};
  if (bike) return {Sport::kCycling, SubSport::kNone};
  return {Sport::kOther, SubSport::kNone};
}

class GpxReader : public Reader, private XmlStream {
 public:
  explicit GpxReader(std::string file_name) : file_name_(std::move(file_name)) {}

  bool Feed(std::span<const std::uint8_t> bytes) override {
    if (failed_) return false;
    if (!Parse(bytes, false)) failed_ = true;
    return !failed_;
  }

  FileResult Finish() override {
    FileResult result;
    if (!failed_ && !Parse({}, true)) failed_ = true;
    if (failed_) {
      result.refusals.push_back(Failure(file_name_));
      return result;
    }
    if (used_) MakeActivity();
    result.activities = std::move(activities_);
    if (result.activities.empty()) {
      if (untimed_count_ == 0) {
        result.refusals.push_back(
            {file_name_, RefusalKind::kNotActivity, "is not an activity: it holds no track"});
      } else {
        result.refusals.push_back(
            {file_name_, RefusalKind::kNoTimes, "has no times: no time can be worked out"});
      }
    } else if (untimed_count_ > 0) {
      result.refusals.push_back({file_name_, RefusalKind::kNoTimes, UntimedTracks()});
    }
    return result;
  }

 private:
  // "has no times in its track 2: that track is left out", or in its tracks 2, 5 and 7, or in
  // its tracks 2, 5, 7, 8, 9 and 20 more.
  static constexpr std::size_t kNamedTracks = 5;
  std::string UntimedTracks() const {
    if (untimed_count_ == 1)
      return "has no times in its track " + std::to_string(untimed_[0]) +
             ": that track is left out";
    std::string text = "has no times in its tracks ";
    for (std::size_t i = 0; i < untimed_.size(); ++i) {
      if (i > 0)
        text += (i + 1 == untimed_.size() && untimed_count_ == untimed_.size()) ? " and " : ", ";
      text += std::to_string(untimed_[i]);
    }
    if (untimed_count_ > untimed_.size())
      text += " and " + std::to_string(untimed_count_ - untimed_.size()) + " more";
    return text + ": those tracks are left out";
  }

  // One track as it is read; it joins the activity when every one of its points has a time.
  struct Track {
    std::size_t points = 0;
    std::size_t timed = 0;
    double distance = 0;
    std::array<double, kStandstills.size()> moving{};  // at each standstill speed
    std::optional<XmlTime> first;
    double last = 0;
  };

  void Open(std::string_view name, const char** attributes) override {
    if (name == "trk") {
      in_track_ = true;
      ++tracks_;
      track_ = Track{};
      type_.clear();
      return;
    }
    if (!in_track_) return;
    if (name == "trkseg") {
      last_.reset();
    } else if (name == "trkpt") {
      in_point_ = true;
      time_.reset();
      lat_ = lon_ = std::nullopt;
      if (auto lat = Attribute(attributes, "lat")) lat_ = ParseNumber(*lat);
      if (auto lon = Attribute(attributes, "lon")) lon_ = ParseNumber(*lon);
    } else if ((name == "time" && in_point_) || (name == "type" && !in_point_)) {
      Collect();
    }
  }

  void Close(std::string_view name) override {
    if (!in_track_) return;
    if (name == "trk") {
      EndTrack();
      in_track_ = in_point_ = false;
    } else if (name == "trkpt") {
      EndPoint();
      in_point_ = false;
    } else if (name == "time" && in_point_) {
      time_ = ParseXmlTime(TakeText());
    } else if (name == "type" && !in_point_) {
      type_ = TakeText();
    }
  }

  struct Point {
    double lat = 0, lon = 0;
    std::optional<double> time;
  };

  void EndPoint() {
    if (!lat_ || !lon_ || std::abs(*lat_) > 90 || std::abs(*lon_) > 180) return;
    Track& t = track_;
    ++t.points;
    Point p{*lat_, *lon_, std::nullopt};
    if (time_) {
      ++t.timed;
      p.time = time_->Seconds();
      if (!t.first || *p.time < t.first->Seconds()) t.first = *time_;
      t.last = std::max(t.last, *p.time);
    }
    if (last_) {
      const double d = GreatCircleMetres(last_->lat, last_->lon, p.lat, p.lon);
      t.distance += d;
      if (p.time && last_->time && *p.time > *last_->time) {
        const double dt = *p.time - *last_->time;
        for (std::size_t i = 0; i < kStandstills.size(); ++i) {
          if (d / dt >= kStandstills[i]) t.moving[i] += dt;
        }
      }
    }
    last_ = p;
  }

  // The gap between two tracks, like that between two segments, is neither distance nor moving
  // time: the device was off or had lost its position.
  void EndTrack() {
    const Track& t = track_;
    if (t.points == 0) return;  // an empty track is no recording
    if (t.timed < t.points) {
      // The first few are named, the rest only counted.
      if (untimed_.size() < kNamedTracks) untimed_.push_back(tracks_);
      ++untimed_count_;
      return;
    }
    if (!used_) {
      used_ = true;
      type_used_ = type_;
      first_ = *t.first;
      last_time_ = t.last;
    }
    if (t.first->Seconds() < first_.Seconds()) first_ = *t.first;
    last_time_ = std::max(last_time_, t.last);
    distance_ += t.distance;
    for (std::size_t i = 0; i < kStandstills.size(); ++i) moving_[i] += t.moving[i];
  }

  void MakeActivity() {
    Activity a;
    const Kind kind = KindOf(type_used_);
    a.sport = kind.sport;
    a.sub_sport = kind.sub_sport;
    a.sport_name = type_used_;
    a.start = first_.utc;
    a.utc_offset = first_.utc_offset;
    a.distance_m = distance_;
    a.moving_s = moving_[StandstillIndex(kind.sport)];
    a.elapsed_s = last_time_ - first_.Seconds();
    a.file_name = file_name_;
    a.format = Format::kGpx;
    activities_.push_back(std::move(a));
  }

  std::string file_name_;
  bool failed_ = false;
  bool in_track_ = false, in_point_ = false;
  std::size_t tracks_ = 0;
  std::string type_;
  Track track_;
  std::optional<Point> last_;
  std::optional<XmlTime> time_;
  std::optional<double> lat_, lon_;
  std::vector<std::size_t> untimed_;  // the first few tracks without times
  std::size_t untimed_count_ = 0;
  // The tracks that joined the activity, together.
  bool used_ = false;
  std::string type_used_;
  XmlTime first_;
  double last_time_ = 0;
  double distance_ = 0;
  std::array<double, kStandstills.size()> moving_{};
  std::vector<Activity> activities_;
};

}  // namespace

std::unique_ptr<Reader> MakeGpxReader(std::string file_name) {
  return std::make_unique<GpxReader>(std::move(file_name));
}

}  // namespace rwc::import
