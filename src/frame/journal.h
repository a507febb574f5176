// The history journal rwc.jnl beside rwc.db2: one CSV line per change of a participant's figures
// (an event, a reversal, a new year, a weekly goal), kept for ever, since the record itself keeps
// only two weeks day by day.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/record.h"
#include "platform/launcher.h"

namespace rwc::frame::journal {

inline constexpr std::string_view kFileName = "rwc.jnl";

// kCorrection: a change of the record that the journal lacked (a program stopped between the
// record's write and its line), found at a later start; its distance is what the lifetime
// distance gained, and it is dated on the day it was found.
enum class Kind { kEvent, kReversal, kNewYear, kWeeklyGoal, kCorrection };

// One line of the journal. Names are UTF-8 as they were in the record when the change was made;
// distances are in the unit named beside them.
struct Entry {
  std::string posted;  // local date and time with its UTC offset: 2026-12-24T18:05:09+01:00
  int record = 0;      // the record number in rwc.db2
  std::string last_name;
  std::string first_name;
  Kind kind = Kind::kEvent;
  // Events and reversals (a correction has its distance and unit only, and the weekday of the
  // day it was posted).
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
  // An imported activity: when it started (local time with its UTC offset) and where it came
  // from; the gear current when an event was posted. Empty when not known.
  std::string started;
  std::string source;
  std::string gear;
  // The record as the change left it: its lifetime distance and the check of its figures
  // (RecordCheck), by which a later start can tell whether the record changed without a line
  // here. None on lines written before the journal kept them.
  std::optional<double> lifetime;
  std::optional<uint32_t> record_check;
};

// The first line of the file: the column names. Readers find each column by its name in the
// header line above the lines they read, so a journal begun by an earlier version, whose header
// has fewer columns, reads on: where a program appends to it, it first writes its own header,
// which names the columns of the lines after it. The last column, line_check, is the check of
// the line's text before it, so that a line cut anywhere never reads as another valid line.
std::string_view Header();
// The columns as the export shows them: the header without the line check.
std::string_view ExportHeader();
// The entry as one CSV line (RFC 4180 quoting), ended by CR LF. Text fields hold no control
// characters, and the imported ones are cut to kLongestText bytes, so that every line written
// stays well below kLongestLine.
std::string Line(const Entry& entry);
// The entry as the export writes it: the columns of ExportHeader, ended by CR LF, with the texts
// a spreadsheet would take for formulas made plain (csv::SpreadsheetText).
std::string ExportLine(const Entry& entry);
// The entry a line written under this program's own header holds (with or without its line
// end); nothing when it does not parse.
std::optional<Entry> Parse(std::string_view line);

// Lines longer than this are no lines the programs write: readers skip them as damaged.
inline constexpr size_t kLongestLine = 8 * 1024;
inline constexpr size_t kLongestText = 1024;

// The check of the figures a journaled change sets (the days of both weeks, the goals, the year
// and lifetime distances, the three longest events and highest years): a CRC-32 of those bytes
// of the record. Names, codes, dates and the main program's areas are left out, since changes
// that are not journaled (an edit of the names, a week ending date) make them.
uint32_t RecordCheck(const ParticipantRecord& record);

// An entry with the posting time, the record number, the names and the record's unit filled in.
Entry For(int record_number, const ParticipantRecord& record, Kind kind);
// The date of the slot of the three longest events that a posting filled, from the record before
// and after it, into long_month, long_day and long_year; left as it is when no slot changed.
void NoteLongEvent(Entry& e, const ParticipantRecord& before, const ParticipantRecord& after);
// The local time as the journal writes it.
std::string LocalTimestamp(std::chrono::system_clock::time_point when);

// Appends the entry in one write, opened for appending, so that lines of programs posting at the
// same time never mix; a new file starts with the header. False with error when the line may not
// have reached the disk (the journal is then missing it, or it is there unflushed).
// A new file is followed by a flush of its folder, so that its name survives a power cut.
enum class Appended {
  kWritten,    // on the disk
  kUnflushed,  // in the file (it reads back), but the disk reported an error on the flush
  kMissed,     // not in the file
};
Appended Append(const std::filesystem::path& path, const Entry& entry, std::string& error);

// evlog starts meru in its own place; what became of the history line of the event just posted
// goes to that meru as news of the session (session::PassNews), since rwc.ovl keeps the six items
// the PC knew. Nothing is passed for a line on the disk.
inline constexpr std::string_view kMissedSetting = "RWC_HISTORY_MISSED";
void PassHistory(platform::Launcher& launcher, Appended appended);
// What the program that started this one said of its history line: kWritten when it said
// nothing (or the setting came from elsewhere). The setting is taken, so that the programs
// started from here do not inherit it.
Appended TakeHistory(platform::Launcher& launcher);

struct Reading {
  std::vector<Entry> entries;
  int skipped = 0;  // lines that did not parse (a line cut short by a crash, damage)
  bool missing = false;
  std::string error;  // the file exists but could not be read
};

// Every line that parses, in file order.
Reading ReadAll(const std::filesystem::path& path);
// The same, handing each entry to take as it is read instead of keeping it, in memory that does
// not grow with the file; reading stops when take returns true. The reading holds no entries.
Reading Visit(const std::filesystem::path& path, const std::function<bool(Entry&&)>& take);
// The entries of one record, newest first, read from the end of the file and handed to take;
// reading stops when take returns true, so a long journal costs only what is shown. skipped
// counts the damaged lines of every record among those read, so that once the whole file is
// read it is the count Visit gives.
Reading VisitNewestFirst(const std::filesystem::path& path, int record,
                         const std::function<bool(Entry&&)>& take);

// The last entry of each of the records 1 to records that has one, by record number, read from
// the end of the file until every record has its own or the file's start is reached; lines of
// records already found are passed by unparsed. Only records with lines take room, so a file of
// many participants without a history costs nothing here.
Reading LastOfEach(const std::filesystem::path& path, int records, std::map<int, Entry>& last);

// The day an event belongs to: the day an imported activity started; for an event typed, the
// latest date on or before the day it was posted that falls on the weekday it was logged for.
std::chrono::year_month_day EventDate(const Entry& entry);
// The same from the date it was posted and the weekday it was logged for (1 Monday ... 7 Sunday).
std::chrono::year_month_day EventDate(std::chrono::year_month_day posted, int weekday);
// The date part of a posting time; nothing when it is not a date.
std::optional<std::chrono::year_month_day> PostedDate(std::string_view posted);

}  // namespace rwc::frame::journal
