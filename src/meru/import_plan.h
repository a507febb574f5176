// Where each activity read from a watch's, bike computer's or phone's file goes in a participant's
// record, worked out before anything is posted: the record's current week, the day, week or totals
// it lands in, what it adds, and which are already in the history or not the participant's sport.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/journal.h"
#include "frame/record.h"

namespace rwc::meru {

enum class Sport { kRunning, kWalking, kCycling, kOther };

// One activity as a file gave it.
struct ImportActivity {
  Sport sport = Sport::kOther;
  std::string sport_name;  // the file's own word for it ("trail running", "swimming")
  // When it started, on the clock of the place it happened, and that clock's lead on UTC.
  std::chrono::local_seconds start{};
  std::chrono::minutes utc_offset{0};
  double distance_m = 0;
  double moving_s = 0;
  double elapsed_s = 0;
  std::string source;  // where it came from, as the journal keeps it
};

// How the record's current week (Monday to Sunday) was found.
enum class WeekSource {
  kStated,       // named by the user (the Import screen's question, meru --import --week)
  kWeekEnding,   // the current week's ending date stored in the record
  kWeekBegun,    // the last posting in the history that began a week
  kLatestEvent,  // the latest event in the history, which began none
  kUnknown,      // nothing tells
};

struct CurrentWeek {
  WeekSource source = WeekSource::kUnknown;
  std::optional<std::chrono::year_month_day> monday;  // nothing when unknown
  // The record's previous week is the week just before the current one: it may take activities
  // of that week onto their days.
  bool previous_is_week_before = false;
};

enum class Placement {
  kThisWeek,         // onto its weekday of the current week
  kNewWeek,          // begins its week (the week roll, twice after a gap), then onto its weekday
  kPreviousWeek,     // onto its weekday of the previous week
  kYearAndLifetime,  // older: the current or previous year's distance and the lifetime
  kLifetimeOnly,     // older than the years the record keeps
  // Not posted:
  kAlreadyPosted,  // the history holds it
  kTwiceInImport,  // an earlier activity of this import is the same
  kOtherSport,     // another sport than the participant's, and not chosen
  kNewYearFirst,   // after the record's current year
  kWeekUnknown,    // the record's current week is not known
  kAfterToday,     // dated after today
  kLeftOut,        // the user left it out
};

bool Posts(Placement placement);

// Which year's distance an activity adds to.
enum class YearTotal { kNone, kCurrent, kPrevious };

struct PlannedActivity {
  size_t activity = 0;  // its place in the activities given
  Placement placement = Placement::kLeftOut;
  std::string where;  // what the list shows: "this week, Tuesday", "a ride: not posted"
  std::chrono::year_month_day date{};  // the day it happened; a long event's date too
  int weekday = 0;                     // 1 Monday ... 7 Sunday
  int rolls = 0;                       // week rolls before it is added: 1, or 2 after a gap
  YearTotal year = YearTotal::kNone;
  // What it adds: the kilometres the file gave, as if typed, and the distance in the record's unit
  // to a tenth as evlog converts a typed distance; the moving time.
  float typed_kilometres = 0;
  float distance = 0;
  int hours = 0, minutes = 0, seconds = 0;
  std::optional<size_t> same_as;  // kTwiceInImport: the activity that is posted
};

// What the user decided in the list, per activity in the order given.
enum class Choice { kAsPlanned, kChosen, kLeftOut };

struct ImportPlan {
  CurrentWeek week;                      // as the record stood before the import
  std::vector<PlannedActivity> planned;  // in the order the activities happened
};

struct PlanRequest {
  const frame::ParticipantRecord& record;
  // This record's lines of the journal, in file order (the oldest first); other records' lines
  // would be taken for this one's.
  std::span<const frame::journal::Entry> journal;
  std::chrono::year_month_day today;
  std::span<const ImportActivity> activities;
  // Any day of the week the user named as the record's current one; it stands for whatever the
  // record and the history tell.
  std::optional<std::chrono::year_month_day> stated_week = std::nullopt;
  std::span<const Choice> choices = {};  // empty, or one per activity
};

// Where each activity goes, taken in the order they happened (by the day and time on the clock
// where each happened): each one posted moves the record on for the next, as posting them one
// after the other will.
ImportPlan PlanImport(const PlanRequest& request);

// The record's current week as the record and its history tell it.
CurrentWeek FindCurrentWeek(const frame::ParticipantRecord& record,
                            std::span<const frame::journal::Entry> journal);

// The words for how the week was found, for the preview: "from the week ending date".
std::string_view WeekSourceText(WeekSource source);

// The option of meru --import that names the week when the record does not tell it.
inline constexpr std::string_view kWeekOption = "--week";
// A date as that option takes it, YYYY-MM-DD; nothing when it is not a date.
std::optional<std::chrono::year_month_day> ParseDate(std::string_view text);

// When an activity started, as the journal keeps it: local time with its UTC offset,
// 2026-12-24T18:05:09+01:00.
std::string StartedText(const ImportActivity& activity);

// A moment read from such a text: the local time and the offset; nothing when it is not one.
struct Started {
  std::chrono::local_seconds local{};
  std::chrono::minutes utc_offset{0};
  std::chrono::sys_seconds Utc() const {
    return std::chrono::sys_seconds{local.time_since_epoch()} - utc_offset;
  }
};
std::optional<Started> ParseStarted(std::string_view text);

}  // namespace rwc::meru
