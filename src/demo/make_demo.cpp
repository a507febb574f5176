// Writes a demo data directory: a runner in miles and a cyclist in kilometres with a year of
// events in rwc.jnl, the records being what that year left them, so that a newcomer can try the
// system at once and History has something to show.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/data_files.h"
#include "frame/journal.h"
#include "frame/program.h"
#include "frame/record.h"

namespace {

namespace chrono = std::chrono;
namespace journal = rwc::frame::journal;
using rwc::frame::DaySlot;
using rwc::frame::ParticipantRecord;

// Weeks of history, this calendar week the last of them.
constexpr int kWeeks = 52;

// Blanks go in first, so a short name such as "Pat" is padded with spaces to the end of its field.
// The copy runs to the end of the string without looking at the field's size, so both names must
// fit.
void SetName(ParticipantRecord& r, const std::string& last, const std::string& first) {
  r.LastName.fill(' ');
  r.FirstName.fill(' ');
  std::copy(last.begin(), last.end(), r.LastName.begin());
  std::copy(first.begin(), first.end(), r.FirstName.begin());
}

int16_t Short(int value) {
  return static_cast<int16_t>(value);
}

// A number from 0 to 999 that belongs to a day and a participant, the same whatever day the demo
// is made on.
int DayNumber(chrono::sys_days day, int participant) {
  uint32_t x = static_cast<uint32_t>(day.time_since_epoch().count()) * 2654435761u +
               static_cast<uint32_t>(participant) * 40503u;
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  return static_cast<int>(x % 1000);
}

struct Event {
  float distance = 0;
  int hours = 0, minutes = 0, seconds = 0;
};

Event Timed(float distance, double minutes_per_unit) {
  const int total = static_cast<int>(static_cast<double>(distance) * minutes_per_unit * 60.0);
  return Event{distance, total / 3600, total / 60 % 60, total % 60};
}

// Tenths as a distance, exact to the tenth as typed.
float Tenths(int tenths) {
  return static_cast<float>(tenths) / 10.0f;
}

// What the runner ran on a day (Monday 0 ... Sunday 6), weeks_back weeks before this one: easy
// runs on Monday and Thursday, a longer one on Tuesday, the long run on Sunday; a half marathon
// and a marathon during the year.
std::optional<Event> RunnerOn(chrono::sys_days day, int weekday, int weeks_back) {
  const int n = DayNumber(day, 1);
  const double pace = 8.2 + n % 90 / 60.0;  // 8:12 to 9:41 a mile
  if (weekday == 6 && weeks_back == 11) return Timed(26.2f, 9.05);
  if (weekday == 6 && weeks_back == 30) return Timed(13.1f, 8.1);
  switch (weekday) {
    case 0:
      return Timed(Tenths(30 + n % 25), pace);
    case 1:
      return Timed(Tenths(50 + n % 30), pace);
    case 3:
      return n % 5 == 0 ? std::nullopt : std::optional(Timed(Tenths(31 + n % 20), pace - 0.5));
    case 6:
      return Timed(Tenths(70 + n % 70), pace + 0.4);
    default:
      return std::nullopt;
  }
}

// What the cyclist rode: Monday and Wednesday after work, a long ride on Saturday.
std::optional<Event> CyclistOn(chrono::sys_days day, int weekday, int weeks_back) {
  const int n = DayNumber(day, 2);
  const double minutes_per_km = 60.0 / (23.0 + n % 50 / 10.0);  // 23 to 27.9 km/h
  if (weekday == 5 && weeks_back == 20) return Timed(162.0f, 60.0 / 24.5);
  switch (weekday) {
    case 0:
      return Timed(Tenths(250 + n % 150), minutes_per_km);
    case 2:
      return Timed(Tenths(300 + n % 200), minutes_per_km);
    case 5:
      return Timed(Tenths(500 + n % 500), minutes_per_km * 1.05);
    default:
      return std::nullopt;
  }
}

chrono::system_clock::time_point LocalTime(chrono::sys_days day, int hour, int minute) {
  const chrono::year_month_day date(day);
  std::tm local{};
  local.tm_year = static_cast<int>(date.year()) - 1900;
  local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  return chrono::system_clock::from_time_t(std::mktime(&local));
}

void SetWeekEnd(ParticipantRecord& r, chrono::sys_days sunday) {
  const chrono::year_month_day date(sunday);
  r.WeekEndMonth = Short(static_cast<int>(static_cast<unsigned>(date.month())));
  r.WeekEndDay = Short(static_cast<int>(static_cast<unsigned>(date.day())));
  r.WeekEndYear = Short(static_cast<int>(date.year()));
}

// One participant's year: the record as it stood before the history began, changed by each
// event, weekly goal and new year in turn, every change a line of the journal.
class History {
 public:
  History(int number, ParticipantRecord record) : number_(number), record_(std::move(record)) {}

  void Goal(chrono::system_clock::time_point when, float distance, float rate) {
    record_.WeekGoalDistance = distance;
    record_.WeekGoalRate = rate;
    journal::Entry e = Entry(when, journal::Kind::kWeeklyGoal);
    e.goal_distance = distance;
    e.goal_rate = rate;
    entries_.push_back(std::move(e));
  }

  // Begins the year as meru does: the ended year among the three highest where it reaches them.
  void NewYear(chrono::system_clock::time_point when) {
    std::vector<rwc::frame::TopYear> tops(record_.TopYears.begin(), record_.TopYears.end());
    tops.push_back({record_.CurYear, record_.CurYearDistance});
    std::stable_sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) {
      return (a.Year != 0) > (b.Year != 0) ||
             (a.Year != 0 && b.Year != 0 && a.Distance > b.Distance);
    });
    std::copy(tops.begin(), tops.begin() + 3, record_.TopYears.begin());
    record_.PrevYear = record_.CurYear;
    record_.PrevYearDistance = record_.CurYearDistance;
    record_.CurYear = Short(record_.CurYear + 1);
    record_.CurYearDistance = 0;
    journal::Entry e = Entry(when, journal::Kind::kNewYear);
    e.year = record_.CurYear;
    e.year_distance = record_.PrevYearDistance;
    entries_.push_back(std::move(e));
  }

  // Posts an event as evlog does, the first of a week beginning it (as weekstat then dates it).
  void Post(chrono::system_clock::time_point when, chrono::sys_days day, int weekday,
            const Event& event) {
    const chrono::sys_days sunday = day + chrono::days(6 - weekday);
    const bool begin = !week_ || *week_ != sunday;
    if (begin) {
      record_.PrevWeekEndMonth = record_.WeekEndMonth;
      record_.PrevWeekEndDay = record_.WeekEndDay;
      record_.PrevWeekEndYear = record_.WeekEndYear;
      record_.PrevWeekGoalDistance = record_.WeekGoalDistance;
      record_.PrevWeekGoalRate = record_.WeekGoalRate;
      record_.PrevWeek = record_.Week;
      record_.Week.fill(DaySlot{});
      SetWeekEnd(record_, sunday);
      week_ = sunday;
    }
    DaySlot& slot = record_.Week[static_cast<size_t>(weekday)];
    slot.Distance += event.distance;
    slot.Hours += static_cast<float>(event.hours);
    slot.Minutes += static_cast<float>(event.minutes);
    slot.Seconds += static_cast<float>(event.seconds);
    record_.LifetimeDistance += static_cast<double>(event.distance);
    record_.CurYearDistance += static_cast<double>(event.distance);
    auto& longest = record_.LongEvents;
    size_t shortest = 0;
    if (longest[0].Distance > longest[1].Distance) shortest = 1;
    if (longest[shortest].Distance > longest[2].Distance) shortest = 2;
    const bool long_event = event.distance > static_cast<float>(longest[shortest].Distance);
    const chrono::year_month_day date(day);
    if (long_event) {
      longest[shortest] =
          rwc::frame::LongEvent{Short(static_cast<int>(static_cast<unsigned>(date.month()))),
                                Short(static_cast<int>(static_cast<unsigned>(date.day()))),
                                Short(static_cast<int>(date.year())),
                                static_cast<double>(event.distance),
                                static_cast<float>(event.hours),
                                static_cast<float>(event.minutes)};
    }
    journal::Entry e = Entry(when, journal::Kind::kEvent);
    e.begin_week = begin;
    e.weekday = weekday + 1;
    e.typed_distance = event.distance;
    e.typed_unit = e.unit;
    e.distance = event.distance;
    e.hours = event.hours;
    e.minutes = event.minutes;
    e.seconds = event.seconds;
    if (long_event) {
      e.long_month = longest[shortest].Month;
      e.long_day = longest[shortest].Day;
      e.long_year = longest[shortest].Year;
    }
    entries_.push_back(std::move(e));
  }

  const ParticipantRecord& record() const { return record_; }
  const std::vector<journal::Entry>& entries() const { return entries_; }

 private:
  journal::Entry Entry(chrono::system_clock::time_point when, journal::Kind kind) const {
    journal::Entry e = journal::For(number_, record_, kind);
    e.posted = journal::LocalTimestamp(when);
    return e;
  }

  int number_;
  ParticipantRecord record_;
  std::vector<journal::Entry> entries_;
  std::optional<chrono::sys_days> week_;  // the Sunday that ends the week being posted
};

// The record as it stood before the history began, first_day; the years before it from earlier
// logs.
ParticipantRecord RunnerBefore(int year) {
  ParticipantRecord r;
  r.ActivityCode = 'r';
  r.UnitsCode = 'm';
  SetName(r, "Johnson", "Pat");
  r.StartMonth = 3;
  r.StartDay = 15;
  r.StartYear = Short(year - 6);
  r.LifetimeDistance = 5240.6;
  r.LongEvents[0] = {10, 13, Short(year - 2), 20.0, 2, 51};
  r.LongEvents[1] = {4, 21, Short(year - 3), 15.5, 2, 9};
  r.LongEvents[2] = {9, 8, Short(year - 1), 14.0, 1, 58};
  r.TopYears[0] = {Short(year - 3), 1204.6};
  r.TopYears[1] = {Short(year - 1), 1187.2};
  r.TopYears[2] = {Short(year - 4), 1090.4};
  r.CurYear = Short(year);
  r.PrevYear = Short(year - 1);
  r.PrevYearDistance = 1187.2;
  return r;
}

ParticipantRecord CyclistBefore(int year) {
  ParticipantRecord r;
  r.ActivityCode = 'c';
  r.UnitsCode = 'k';
  SetName(r, "Moreau", "Claire");
  r.StartMonth = 6;
  r.StartDay = 1;
  r.StartYear = Short(year - 3);
  r.LifetimeDistance = 11830.5;
  r.LongEvents[0] = {7, 9, Short(year - 1), 150.4, 6, 10};
  r.LongEvents[1] = {8, 23, Short(year - 2), 121.0, 4, 35};
  r.LongEvents[2] = {5, 2, Short(year - 1), 118.0, 4, 31};
  r.TopYears[0] = {Short(year - 1), 6020.5};
  r.TopYears[1] = {Short(year - 2), 4711.0};
  r.TopYears[2] = {Short(year - 3), 2379.0};
  r.CurYear = Short(year);
  r.PrevYear = Short(year - 1);
  r.PrevYearDistance = 6020.5;
  return r;
}

// The year before today: weeks from the Monday kWeeks - 1 weeks before this one, up to today.
struct Demo {
  ParticipantRecord runner, cyclist;
  std::vector<journal::Entry> entries;  // in the order they were posted
};

Demo MakeDemo(chrono::sys_days today) {
  const chrono::weekday today_weekday(today);
  const int weekday_today = static_cast<int>(today_weekday.iso_encoding()) - 1;
  const chrono::sys_days this_monday = today - chrono::days(weekday_today);
  const chrono::sys_days first_monday = this_monday - chrono::weeks(kWeeks - 1);
  const int first_year = static_cast<int>(chrono::year_month_day(first_monday).year());
  // The year's distance so far as the history begins, from the day of the year it begins on;
  // none where that year is this one, whose every event is then in the history.
  const bool earlier_year = first_year < static_cast<int>(chrono::year_month_day(today).year());
  const auto before_year = [&](double per_day) {
    if (!earlier_year) return 0.0;
    const chrono::sys_days new_year_day =
        chrono::sys_days(chrono::year(first_year) / chrono::January / 1);
    return per_day * static_cast<double>((first_monday - new_year_day).count());
  };
  ParticipantRecord runner = RunnerBefore(first_year);
  runner.CurYearDistance = static_cast<double>(static_cast<int>(before_year(3.1) * 10)) / 10;
  ParticipantRecord cyclist = CyclistBefore(first_year);
  cyclist.CurYearDistance = static_cast<double>(static_cast<int>(before_year(15.5) * 10)) / 10;
  History runs(1, runner);
  History rides(2, cyclist);
  runs.Goal(LocalTime(first_monday, 7, 0), 22.0f, 8.75f);
  rides.Goal(LocalTime(first_monday, 7, 1), 150.0f, 25.0f);
  for (chrono::sys_days day = first_monday; day <= today; day += chrono::days(1)) {
    const int weekday = static_cast<int>((day - first_monday).count() % 7);
    const int weeks_back =
        static_cast<int>((this_monday - (day - chrono::days(weekday))).count() / 7);
    const int year = static_cast<int>(chrono::year_month_day(day).year());
    for (History* history : {&runs, &rides}) {
      if (history->record().CurYear < year) history->NewYear(LocalTime(day, 6, 50));
    }
    // Posted the same evening; today's in the morning, so that none lies ahead of now.
    const int hour = day == today ? 7 : 19;
    if (const auto run = RunnerOn(day, weekday, weeks_back))
      runs.Post(LocalTime(day, hour, 15), day, weekday, *run);
    if (const auto ride = CyclistOn(day, weekday, weeks_back))
      rides.Post(LocalTime(day, hour, 40), day, weekday, *ride);
    // The runner's goal rises this week, once the week has begun: last week keeps the old one.
    if (weeks_back == 0 && weekday == 0) runs.Goal(LocalTime(day, hour, 20), 25.0f, 8.5f);
  }
  Demo demo{runs.record(), rides.record(), runs.entries()};
  demo.entries.insert(demo.entries.end(), rides.entries().begin(), rides.entries().end());
  std::stable_sort(demo.entries.begin(), demo.entries.end(),
                   [](const auto& a, const auto& b) { return a.posted < b.posted; });
  return demo;
}

std::optional<chrono::sys_days> ParseDate(std::string_view text) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  char end = 0;
  if (text.size() != 10 ||
      std::sscanf(std::string(text).c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &end) != 3)
    return std::nullopt;
  const chrono::year_month_day date{chrono::year(year), chrono::month(month), chrono::day(day)};
  if (!date.ok() || year < 1900 || year > 9999) return std::nullopt;
  return chrono::sys_days(date);
}

chrono::sys_days LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return chrono::sys_days(chrono::year(local.tm_year + 1900) /
                          chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
                          chrono::day(static_cast<unsigned>(local.tm_mday)));
}

}  // namespace

int main(int argc, char** argv) {
  // --today DATE (or --today=DATE) is this program's own option; the rest is the frame's.
  std::optional<chrono::sys_days> today;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      args.insert(args.end(), argv + i, argv + argc);
      break;
    }
    if (i > 0 && (arg == "--today" || arg.substr(0, 8) == "--today=")) {
      std::string_view value = arg.size() > 8 ? arg.substr(8) : std::string_view();
      if (arg == "--today") {
        if (i + 1 >= argc) {
          std::fprintf(stderr, "rwc_make_demo: --today needs a date, YYYY-MM-DD\n");
          return 2;
        }
        value = argv[++i];
      }
      today = ParseDate(value);
      if (!today) {
        std::fprintf(stderr, "rwc_make_demo: \"%.*s\" is no date; --today takes YYYY-MM-DD\n",
                     static_cast<int>(value.size()), value.data());
        return 2;
      }
      continue;
    }
    args.push_back(argv[i]);
  }
  std::vector<std::string> operands;
  const rwc::frame::ProgramHelp help{
      "rwc_make_demo",
      "[--today YYYY-MM-DD] DIRECTORY",
      {"Writes a demo data directory for the fitness log: rwc.db2 with a runner in miles and a "
       "cyclist in kilometres, a year of their events, weekly goals and new years in rwc.jnl, "
       "and rwc.ovl and rwc.cnf with colour set 1. The records are what that year left them: "
       "this calendar week is their current week, the week before it their previous week.",
       "--today takes another day than today, so that the same demo can be made on any day.",
       "DIRECTORY is created when it does not exist; one that already holds rwc.db2 is left as "
       "it is. Start meru in it to try the system."}};
  if (const auto status = rwc::frame::HandleCommandLine(static_cast<int>(args.size()), args.data(),
                                                        help, &operands)) {
    return *status;
  }
  if (operands.size() != 1) {
    std::fprintf(stderr, "rwc_make_demo: %s; see --help\n",
                 operands.empty() ? "no directory given" : "only one directory is taken");
    return 2;
  }
  const std::filesystem::path dir = operands[0];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (std::filesystem::exists(dir / "rwc.db2")) {
    std::fprintf(stderr, "%s already holds rwc.db2; left as it is\n", dir.c_str());
    return 0;
  }
  const Demo demo = MakeDemo(today ? *today : LocalToday());
  std::ofstream db(dir / "rwc.db2", std::ios::binary);
  for (const auto& record : {demo.runner, demo.cyclist}) {
    const auto bytes = record.Bytes();
    db.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  }
  db.close();
  rwc::frame::HandoffState handoff;
  handoff.HandoffText1 = "";
  handoff.ModuleCode = "w";
  handoff.UpdatedFlag = "n";
  handoff.RecordNumber = 1;
  using rwc::frame::WriteResult;
  const WriteResult results[] = {
      rwc::frame::WriteHandoff(dir / "rwc.ovl", handoff),
      rwc::frame::ReplaceFile(dir / "rwc.cnf",
                              rwc::frame::DisplayConfigLine({"", "", "", "1", "1"}))};
  bool written = db.good();
  bool disk_error = false;
  for (const WriteResult result : results) {
    written = written && result != WriteResult::kNotWritten;
    disk_error = disk_error || result == WriteResult::kDiskError;
  }
  // The journal in one file written at once, each line as the programs write it.
  std::string lines = std::string(journal::Header()) + "\r\n";
  for (const journal::Entry& entry : demo.entries) lines += journal::Line(entry);
  const WriteResult journal_written = rwc::frame::ReplaceFile(dir / journal::kFileName, lines);
  written = written && journal_written != WriteResult::kNotWritten;
  disk_error = disk_error || journal_written == WriteResult::kDiskError;
  if (!written) {
    std::fprintf(stderr, "could not write the demo data in %s\n", dir.c_str());
    return 1;
  }
  if (disk_error) {
    std::fprintf(stderr, "the demo data in %s was written, but the disk reported an error\n",
                 dir.c_str());
    return 1;
  }
  return 0;
}
