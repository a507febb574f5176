// Reading the participant's history from rwc.jnl and adding it up by week, month and year.
#include "meru/history.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include "screen/distance_units.h"

namespace rwc::meru {
namespace {

using frame::journal::Entry;
using frame::journal::Kind;

constexpr std::string_view kMissed = "; the history missed it.";

bool IsEvent(const Entry& e) {
  return e.kind == Kind::kEvent || e.kind == Kind::kReversal;
}

std::chrono::sys_days FirstChartMonday(std::chrono::year_month_day today) {
  const std::chrono::sys_days day{today};
  const auto monday =
      day - std::chrono::days(static_cast<int>(std::chrono::weekday(day).iso_encoding()) - 1);
  return monday - std::chrono::days(7 * (kChartWeeks - 1));
}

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
  if (want_km == have_km) return d;
  return d * static_cast<double>(have_km ? screen::kKilometresToMiles : screen::kMilesToKilometres);
}

History ReadHistory(const std::filesystem::path& journal, int record_number, char unit,
                    std::chrono::year_month_day today, size_t wanted) {
  History history;
  const auto first_monday = FirstChartMonday(today);
  size_t events = 0;
  bool stopped = false;
  // Entries come newest posted first; once one was posted before the chart's first week, every
  // later one was too, and an event is never dated after its posting.
  auto reading =
      frame::journal::ReadNewestFirst(journal, record_number, [&](const std::vector<Entry>& got) {
        if (IsEvent(got.back())) ++events;
        const auto posted = frame::journal::PostedDate(got.back().posted);
        const bool before_chart = posted && std::chrono::sys_days(*posted) < first_monday;
        stopped = events >= wanted && before_chart;
        return stopped;
      });
  history.complete = !stopped;
  history.skipped = reading.skipped;
  history.error = reading.error;
  for (auto& e : reading.entries) {
    if (IsEvent(e)) history.events.push_back(std::move(e));
  }
  // The chart in the participant's unit: the totals of entries posted in another unit converted.
  std::vector<Entry> converted = history.events;
  for (Entry& e : converted) {
    e.distance = static_cast<float>(DistanceIn(e, unit));
  }
  history.weeks = frame::journal::WeeklyTotals(converted, today, kChartWeeks);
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
    const int step = static_cast<int>(std::nearbyint(w / largest * steps));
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
    return std::pair<int, int>(static_cast<int>(d.year()), 0);
  });
}

bool JournalChange(const MeruState& s, int n, const frame::ParticipantRecord& written, Kind kind) {
  const auto path = s.DataPath(frame::journal::kFileName);
  if (!path) return false;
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

void SayDone(MeruState& s, const std::string& done, bool journaled) {
  if (journaled) {
    s.Say(done + ".");
  } else {
    s.Fail(done + std::string(kMissed));
  }
}

std::chrono::year_month_day Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                     std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                     std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

}  // namespace rwc::meru
