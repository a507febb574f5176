// The history journal rwc.jnl beside rwc.db2: one CSV line per change of a participant's figures
// (an event, a reversal, a new year, a weekly goal), kept for ever, since the record itself keeps
// only two weeks day by day.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/record.h"
#include "platform/launcher.h"

namespace rwc::frame::journal {

inline constexpr std::string_view kFileName = "rwc.jnl";

enum class Kind { kEvent, kReversal, kNewYear, kWeeklyGoal };

// One line of the journal. Names are UTF-8 as they were in the record when the change was made;
// distances are in the unit named beside them.
struct Entry {
  std::string posted;  // local date and time with its UTC offset: 2026-12-24T18:05:09+01:00
  int record = 0;      // the record number in rwc.db2
  std::string last_name;
  std::string first_name;
  Kind kind = Kind::kEvent;
  // Events and reversals.
  bool begin_week = false;  // the event began a new week
  int weekday = 0;          // 1 Monday ... 7 Sunday
  float typed_distance = 0;
  char typed_unit = 'm';  // 'k' kilometres, 'm' miles
  float distance = 0;     // added to the day, in the record's unit; negative for a reversal
  char unit = 'm';        // the record's unit
  int hours = 0, minutes = 0, seconds = 0;
  // The date typed for a long event, when one was asked (month 0: none).
  int16_t long_month = 0, long_day = 0, long_year = 0;
  // A new year: the year begun and the distance of the year that ended.
  int16_t year = 0;
  double year_distance = 0;
  // A weekly goal: the distance and the pace (minutes per unit) or speed (units per hour).
  float goal_distance = 0;
  float goal_rate = 0;
};

// The first line of the file: the column names.
std::string_view Header();
// The entry as one CSV line (RFC 4180 quoting), ended by CR LF.
std::string Line(const Entry& entry);
// The entry a line holds (with or without its line end); nothing when it does not parse.
std::optional<Entry> Parse(std::string_view line);

// An entry with the posting time, the record number, the names and the record's unit filled in.
Entry For(int record_number, const ParticipantRecord& record, Kind kind);
// The local time as the journal writes it.
std::string LocalTimestamp(std::chrono::system_clock::time_point when);

// Appends the entry in one write, opened for appending, so that lines of programs posting at the
// same time never mix; a new file starts with the header. False with error when the line may not
// have reached the disk (the journal is then missing it, or it is there unflushed).
bool Append(const std::filesystem::path& path, const Entry& entry, std::string& error);

// evlog starts meru in its own place; whether the history missed the event just posted goes to
// that meru as a setting it inherits (the environment), since rwc.ovl keeps the six items the PC
// knew.
inline constexpr std::string_view kMissedSetting = "RWC_HISTORY_MISSED";
void PassMissed(platform::Launcher& launcher, bool missed);
// True when the program that started this one said the history missed its posting; the setting
// is taken, so that the programs started from here do not inherit it.
bool TakeMissed(platform::Launcher& launcher);

struct Reading {
  std::vector<Entry> entries;
  int skipped = 0;  // lines that did not parse (a line cut short by a crash, damage)
  bool missing = false;
  std::string error;  // the file exists but could not be read
};

// Every line that parses, in file order.
Reading ReadAll(const std::filesystem::path& path);
// The entries of one record, newest first, read from the end of the file; reading stops as soon
// as enough(entries so far) says so, so a long journal costs only what is shown. Lines of other
// records count as skipped only when not even their record number can be read.
Reading ReadNewestFirst(const std::filesystem::path& path, int record,
                        const std::function<bool(const std::vector<Entry>&)>& enough);
// The same, handing each entry to take as it is read instead of keeping it; reading stops when
// take returns true. The reading holds no entries.
Reading VisitNewestFirst(const std::filesystem::path& path, int record,
                         const std::function<bool(Entry&&)>& take);

// The day an event belongs to: the latest date on or before the day it was posted that falls on
// the weekday it was logged for.
std::chrono::year_month_day EventDate(const Entry& entry);
// The same from the date it was posted and the weekday it was logged for (1 Monday ... 7 Sunday).
std::chrono::year_month_day EventDate(std::chrono::year_month_day posted, int weekday);
// The date part of a posting time; nothing when it is not a date.
std::optional<std::chrono::year_month_day> PostedDate(std::string_view posted);

// Distances of events and reversals added up per week (Monday to Sunday), for the weeks weeks
// that end with the one holding today; index 0 is the oldest week.
std::vector<double> WeeklyTotals(const std::vector<Entry>& entries,
                                 std::chrono::year_month_day today, int weeks);

}  // namespace rwc::frame::journal
