// The participant's history as the History screen and its printed page show it: the events newest
// first, read from the end of rwc.jnl as far as needed, the last 26 weeks' totals, and the totals
// per month and per year.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/journal.h"
#include "frame/record.h"
#include "meru/state.h"

namespace rwc::meru {

inline constexpr int kChartWeeks = 26;

struct History {
  std::vector<frame::journal::Entry> events;  // events and reversals, newest first
  bool complete = false;      // events holds every event of the participant in the journal
  size_t read = 0;            // the participant's events read, kept or only added to the chart
  int skipped = 0;            // lines of the journal that did not parse
  std::string error;          // the journal exists but could not be read
  std::vector<double> weeks;  // kChartWeeks totals, the oldest first, in the participant's unit
};

// Reads from the end of the journal the newest wanted events (all there are when fewer) and,
// for the chart only, every other event of the chart's weeks.
History ReadHistory(const std::filesystem::path& journal, int record_number, char unit,
                    std::chrono::year_month_day today, size_t wanted);

// The chart's bars in steps of half a row, steps for the largest week, rounded to the nearest
// (ties to even); a week with any distance gets at least one step, a week of none or less none.
std::vector<int> BarSteps(const std::vector<double>& weeks, int steps);

// An entry's distance in unit ('k' kilometres, else miles), converted with the recorder's
// factors when the record's unit was another when it was posted.
double DistanceIn(const frame::journal::Entry& entry, char unit);

struct PeriodTotal {
  int year = 0;
  int month = 0;  // 1 to 12; 0 for a year's total
  double distance = 0;
};
// Totals per month and per year of all the events given, newest first.
std::vector<PeriodTotal> MonthTotals(const std::vector<frame::journal::Entry>& events, char unit);
std::vector<PeriodTotal> YearTotals(const std::vector<frame::journal::Entry>& events, char unit);

// Appends the line of a change meru made to record n (a new year, a weekly goal) to rwc.jnl,
// from the record as written, and says what became of it.
frame::journal::Appended JournalChange(const MeruState& s, int n,
                                       const frame::ParticipantRecord& written,
                                       frame::journal::Kind kind);
// The message line after a change: "done." or, as an error, done with what became of its history
// line when it is not on the disk.
void SayDone(MeruState& s, const std::string& done, frame::journal::Appended history);
// The same when the record's write reported an error from the disk: that warning, as an error,
// and whether the history missed the change too (a line written with the error is told by it).
void SayDiskError(MeruState& s, const std::string& warning, frame::journal::Appended history);

// At a start from the shell, after a program may have stopped between a record's write and its
// journal line: each record whose last line (one that keeps the record's figures) does not
// describe it as it is now gets a correction line, which brings History's totals level with the
// record again, and the message line says so. A record in the same unit and with the same
// lifetime distance whose other figures differ may be torn by a power cut: that is said too.
void CheckHistory(MeruState& s);

// Today's date on this computer's calendar.
std::chrono::year_month_day Today();

}  // namespace rwc::meru
