// Reading the participant's history from rwc.jnl and adding it up by week, month and year.
#include "meru/history.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "frame/calendar.h"
#include "frame/gear.h"
#include "frame/record_file.h"
#include "meru/import_run.h"
#include "meru/records.h"
#include "platform/cp437.h"
#include "screen/distance_units.h"
#include "screen/whole_numbers.h"

namespace rwc::meru {
namespace {

using frame::journal::Entry;
using frame::journal::Kind;

constexpr std::string_view kMissed = "; the history missed it.";
constexpr std::string_view kUnflushed =
    "; its history line was written, but the disk reported an error.";
constexpr std::string_view kAlsoMissed = " The history missed it.";

bool IsEvent(const Entry& e) {
  return e.kind == Kind::kEvent || e.kind == Kind::kReversal || e.kind == Kind::kCorrection;
}

std::chrono::sys_days FirstChartMonday(std::chrono::year_month_day today) {
  return frame::MondayOf(std::chrono::sys_days{today}) - std::chrono::days(7 * (kChartWeeks - 1));
}

// The map sorts its (year, month) keys upwards, so walking it backwards gives the newest period
// first, whatever the order of the events. A key seen for the first time starts at 0.
template <typename Key>
std::vector<PeriodTotal> Totals(const std::vector<Entry>& events, char unit, Key key) {
  std::map<std::pair<int, int>, double> sums;
  for (const Entry& e : events) {
    const auto date = frame::journal::EventDate(e);
    sums[key(date)] += DistanceIn(e, unit);
  }
  std::vector<PeriodTotal> out;
  for (auto it = sums.rbegin(); it != sums.rend(); ++it) {
    out.push_back({it->first.first, it->first.second, it->second});
  }
  return out;
}

}  // namespace

double DistanceIn(const Entry& entry, char unit) {
  const double d = static_cast<double>(entry.distance);
  const bool want_km = unit == 'k';
  const bool have_km = entry.unit == 'k';
  // A distance already in the wanted unit is returned without a factor, so it picks up no
  // rounding. Any unit code other than 'k' counts as miles on both sides.
  if (want_km == have_km) return d;
  return d * static_cast<double>(have_km ? screen::kKilometresToMiles : screen::kMilesToKilometres);
}

History ReadHistory(const std::filesystem::path& journal, int record_number, char unit,
                    std::chrono::year_month_day today, size_t wanted) {
  History history;
  const auto first_monday = FirstChartMonday(today);
  const auto chart_end = first_monday + std::chrono::days(7 * kChartWeeks);
  history.weeks.assign(kChartWeeks, 0.0);
  bool stopped = false;
  // Entries come newest posted first, and no event is dated after its posting: once entries
  // posted on day P are reached, every event kept that happened on or after P is in its final
  // place in the list, ordered by the day it happened and then by its posting.
  std::map<std::chrono::sys_days, size_t> kept_on;  // events kept per day they happened
  std::optional<std::chrono::sys_days> reached;     // the posting day read down to
  size_t settled = 0;                               // events kept on or after that day
  std::vector<std::chrono::sys_days> days;          // the day each event kept happened
  bool passed = false;                              // an event was left out of the list
  const auto reading = frame::journal::VisitNewestFirst(journal, record_number, [&](Entry&& e) {
    const auto posted = frame::journal::PostedDate(e.posted);
    const std::chrono::sys_days posted_day{posted ? *posted : std::chrono::year_month_day{}};
    if (!reached || posted_day < *reached) {
      const auto from = kept_on.lower_bound(posted_day);
      const auto to = reached ? kept_on.lower_bound(*reached) : kept_on.end();
      for (auto it = from; it != to; ++it) settled += it->second;
      reached = posted_day;
    }
    const bool before_chart = posted && posted_day < first_monday;
    if (IsEvent(e)) {
      ++history.read;
      // The chart in the participant's unit: an entry posted in another unit is converted, in
      // single precision as a posting would hold it.
      const std::chrono::sys_days day{frame::journal::EventDate(e)};
      if (day >= first_monday && day < chart_end) {
        history.weeks[static_cast<size_t>((day - first_monday).count() / 7)] +=
            static_cast<double>(static_cast<float>(DistanceIn(e, unit)));
      }
      if (settled >= wanted) {
        // Posted before every event settled, it happened on or before their days and was posted
        // earlier: it cannot be among the first wanted, and counts in the chart alone.
        passed = true;
      } else {
        ++kept_on[day];
        if (day >= *reached) ++settled;
        days.push_back(day);
        history.events.push_back(std::move(e));
      }
    }
    stopped = settled >= wanted && before_chart;
    return stopped;
  });
  // Newest first by the day each happened, the later posting first within a day (the order read).
  std::vector<size_t> order(history.events.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return days[a] > days[b]; });
  // The reading stops only once the first wanted events are in their final places.
  const size_t keep = std::min(order.size(), wanted);
  std::vector<Entry> sorted;
  sorted.reserve(keep);
  for (size_t i = 0; i < keep; ++i) sorted.push_back(std::move(history.events[order[i]]));
  history.complete = keep == history.events.size() && !stopped && !passed;
  history.events = std::move(sorted);
  history.skipped = reading.skipped;
  history.error = reading.error;
  return history;
}

std::vector<int> BarSteps(const std::vector<double>& weeks, int steps) {
  double largest = 0;
  for (double w : weeks) largest = std::max(largest, w);
  std::vector<int> out;
  for (double w : weeks) {
    if (w <= 0 || largest <= 0) {
      out.push_back(0);
      continue;
    }
    // With 24 steps and a largest week of 25, a week of 10 gives 9.6 and so 10 steps; a week of
    // 0.1 rounds to 0 and the clamp lifts it to 1.
    const int step = static_cast<int>(screen::NearestWhole(w / largest * steps));
    out.push_back(std::clamp(step, 1, steps));
  }
  return out;
}

std::vector<PeriodTotal> MonthTotals(const std::vector<Entry>& events, char unit) {
  return Totals(events, unit, [](std::chrono::year_month_day d) {
    return std::pair<int, int>(static_cast<int>(d.year()), static_cast<int>(unsigned(d.month())));
  });
}

std::vector<PeriodTotal> YearTotals(const std::vector<Entry>& events, char unit) {
  return Totals(events, unit, [](std::chrono::year_month_day d) {
    // Month 0 puts all of a year's events under one key and marks the result as a year's total.
    return std::pair<int, int>(static_cast<int>(d.year()), 0);
  });
}

frame::journal::Appended JournalChange(const MeruState& s, int n,
                                       const frame::ParticipantRecord& written, Kind kind) {
  const auto path = s.DataPath(frame::journal::kFileName);
  if (!path) return frame::journal::Appended::kMissed;
  Entry e = frame::journal::For(n, written, kind);
  if (kind == Kind::kNewYear) {
    e.year = written.CurYear;
    e.year_distance = written.PrevYearDistance;
  } else {
    e.goal_distance = written.WeekGoalDistance;
    e.goal_rate = written.WeekGoalRate;
  }
  std::string error;
  return frame::journal::Append(*path, e, error);
}

void SayDone(MeruState& s, const std::string& done, frame::journal::Appended history) {
  using frame::journal::Appended;
  if (history == Appended::kWritten) {
    s.Say(done + ".");
  } else {
    s.Fail(done + std::string(history == Appended::kMissed ? kMissed : kUnflushed));
  }
}

void SayDiskError(MeruState& s, const std::string& warning, frame::journal::Appended history) {
  s.Fail(warning + std::string(history == frame::journal::Appended::kMissed ? kAlsoMissed : ""));
}

void CheckHistory(MeruState& s) {
  const auto journal = s.DataPath(frame::journal::kFileName);
  const auto db2 = s.DataPath("rwc.db2");
  if (!journal || !db2) return;
  frame::RecordFile file;
  if (file.Open(*db2, frame::OpenMode::kReadWrite) != frame::IoStatus::kOk) return;
  const int count = file.Count();
  std::map<int, Entry> last;
  const auto reading = frame::journal::LastOfEach(*journal, count, last);
  if (reading.missing || !reading.error.empty()) return;
  const auto describes = [](const Entry& line, const frame::ParticipantRecord& r) {
    // A unit changed since converts every figure without a line: nothing can be compared then.
    return (line.unit == 'k') != frame::InKilometres(r.UnitsCode) ||
           (line.lifetime == r.LifetimeDistance &&
            line.record_check == frame::journal::RecordCheck(r));
  };
  std::vector<std::string> lacked, torn;
  bool unwritten = false;
  // An import cut short between the record and its line left what finishes that posting: it
  // settles the record first, since a correction as well would count the activity twice. The
  // folder is read once for them, whatever the number of records.
  const std::set<int> pending = PendingRecords(*journal);
  const auto gear = s.DataPath(frame::gear::kFileName);
  for (const int n : pending) {
    if (!gear || n > count) continue;
    frame::LockWait no_wait;
    no_wait.give_up = [] { return true; };
    std::string error;
    RecoverPending(file, n, ImportFiles{*journal, *gear}, no_wait, error);
  }
  // Only the records with a history are compared: a file of many participants without one costs
  // a read of the journal, not of every record.
  for (const auto& [n, line] : last) {
    if (pending.contains(n) || !line.lifetime || !line.record_check) continue;
    frame::ParticipantRecord r;
    if (file.Read(n, r) != frame::IoStatus::kOk || describes(line, r)) continue;
    // A program at work on the record holds its lock until its line is written: it is left to
    // that program. Under the lock, the record and its last line are read again.
    frame::LockWait no_wait;
    no_wait.give_up = [] { return true; };
    const auto lock = file.LockRecord(n, no_wait);
    if (!lock.held()) continue;
    std::optional<Entry> now;
    frame::journal::VisitNewestFirst(*journal, n, [&](Entry&& e) {
      now = std::move(e);
      return true;
    });
    if (file.Read(n, r) != frame::IoStatus::kOk || !now || !now->lifetime || !now->record_check ||
        describes(*now, r)) {
      continue;
    }
    Entry correction = frame::journal::For(n, r, Kind::kCorrection);
    correction.distance = static_cast<float>(r.LifetimeDistance - *now->lifetime);
    std::string error;
    unwritten = unwritten || frame::journal::Append(*journal, correction, error) ==
                                 frame::journal::Appended::kMissed;
    const std::string name = platform::cp437::ToUtf8(Trimmed(frame::DisplayName(r)));
    (*now->lifetime != r.LifetimeDistance ? lacked : torn).push_back(name);
  }
  if (lacked.empty() && torn.empty()) return;
  std::string message;
  if (!lacked.empty()) {
    message = lacked.size() == 1 ? "The history lacked a change of " + lacked[0] + "'s record."
                                 : "The history lacked changes of " +
                                       std::to_string(lacked.size()) + " participants' records.";
  }
  if (!torn.empty()) {
    if (!message.empty()) message += " ";
    message += (torn.size() == 1 ? torn[0] + "'s record differs"
                                 : std::to_string(torn.size()) + " records differ") +
               " from the history, as a change cut short or torn by a power cut leaves it: "
               "check the figures.";
  }
  message += unwritten ? " The correction could not be added to rwc.jnl."
                       : " A correction was added to rwc.jnl.";
  s.Fail(message);
}

std::chrono::year_month_day Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0, hence the two additions.
  return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                     std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                     std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

}  // namespace rwc::meru
