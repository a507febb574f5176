// What an activity file from a watch, a bike computer or a phone holds for the log: one Activity
// for each activity in it, or the reason the file gives none.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rwc::import {

// The three sports the log keeps, and everything else under kOther with the file's own name.
enum class Sport : std::uint8_t { kRunning, kWalking, kCycling, kOther };

// What the file says beyond the sport, where it is one of those the log tells apart.
enum class SubSport : std::uint8_t {
  kNone,
  kTrail,      // running
  kTreadmill,  // running
  kHiking,     // walking
  kRoad,       // cycling
  kMountain,   // cycling
  kGravel,     // cycling
  kIndoor,     // cycling: a trainer or a spin bike
  kEBike,      // cycling
};

enum class Format : std::uint8_t { kFit, kTcx, kGpx };

struct Activity {
  Sport sport = Sport::kOther;
  SubSport sub_sport = SubSport::kNone;
  // The file's own word for the sport ("swimming", "Other", a GPX track's type); for an
  // activity of kOther it is the name to show.
  std::string sport_name;
  std::chrono::sys_seconds start{};  // UTC
  // Local time minus UTC at the start, where the file tells it.
  std::optional<std::chrono::seconds> utc_offset;
  // Set where the file gives the start in local time only (an older device whose clock counted
  // from power-on and that noted the local time once): start then holds that local time as if it
  // were UTC, and utc_offset is empty.
  bool local_only = false;
  double distance_m = 0;
  double moving_s = 0;    // the timer time: what a pace is worked out from
  double elapsed_s = 0;   // from the start to the end, pauses included
  std::string file_name;  // the file's name without its folder
  Format format = Format::kFit;
  // FIT only: the device's serial number and when the device created the file.
  std::optional<std::uint32_t> device_serial;
  std::optional<std::chrono::sys_seconds> file_created;
};

enum class RefusalKind : std::uint8_t {
  kNotActivity,  // settings, monitoring, a workout plan, a course, a GPX without a track
  kDamaged,      // not the format it claims to be, a check sum that does not match
  kCut,          // ends before its last message
  kTooLarge,     // over kLargestFile, read or unpacked
  kNoTimes,      // no time can be worked out from it
  kUnreadable,   // the system could not read it
};

// A file, or part of one, from which nothing is taken.
struct Refusal {
  std::string file_name;
  RefusalKind kind = RefusalKind::kDamaged;
  // Reads after the file's name: "is cut short: it ends inside a message".
  std::string reason;
  // One line: the file's name and the reason.
  std::string Line() const { return file_name + " " + reason; }
};

// Everything read from one file. A refused file gives no activities; a GPX file may give its
// activity beside refusals of tracks that were left out (a track without times).
struct FileResult {
  std::filesystem::path path;
  std::vector<Activity> activities;
  std::vector<Refusal> refusals;
};

// Files larger than this are refused unread, and so are compressed files that unpack to more.
inline constexpr std::uint64_t kLargestFile = std::uint64_t{64} << 20;

// No device writes more activities into one file (a multisport day has a handful); a file that
// holds more is refused as damaged rather than filling the memory with them.
inline constexpr std::size_t kMostActivitiesInAFile = 1000;

// The local time at the start: the file's own offset where it tells one, otherwise the offset
// given (the computer's, say, at that instant).
std::chrono::local_seconds LocalStart(const Activity& activity,
                                      std::chrono::seconds offset_if_untold);

// "running", "walking", "cycling", or the activity's own sport name ("other" where it has none).
std::string_view SportWord(const Activity& activity);
// "trail", "treadmill", "hiking", "road", "mountain", "gravel", "indoor", "e-bike" or "".
std::string_view SubSportWord(SubSport sub_sport);

}  // namespace rwc::import
