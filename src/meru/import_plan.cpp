// The plan of an import: the record's current week from the record and its history, then each
// activity in the order it happened against that week, the weeks it begins moving it on.
#include "meru/import_plan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <numeric>

#include "frame/calendar.h"
#include "screen/conventions.h"
#include "screen/distance_units.h"
#include "screen/whole_numbers.h"

namespace rwc::meru {
namespace {

namespace journal = frame::journal;
using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::sys_seconds;
using std::chrono::year_month_day;

// The list's column for where an activity goes holds this many characters.
constexpr size_t kWhereWidth = 24;

constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::string_view kThisWeek = "this week, ";
constexpr std::string_view kNewWeek = "new week, ";
constexpr std::string_view kPreviousWeek = "previous week, ";
static_assert(kPreviousWeek.size() + std::string_view("Wednesday").size() <= kWhereWidth);

constexpr std::string_view kYearAndLifetime = "year and lifetime only";
constexpr std::string_view kLifetimeOnly = "lifetime only";
constexpr std::string_view kAlreadyPosted = "already in the history";
constexpr std::string_view kTwiceInImport = "twice in this import";
constexpr std::string_view kNewYearFirst = "Begin a New Year first";
constexpr std::string_view kWeekUnknown = "the week is not known";
constexpr std::string_view kAfterToday = "dated after today";
constexpr std::string_view kLeftOut = "left out";
static_assert(screen::EveryLineFitsIn(std::array{kYearAndLifetime, kLifetimeOnly, kAlreadyPosted,
                                                 kTwiceInImport, kNewYearFirst, kWeekUnknown,
                                                 kAfterToday, kLeftOut},
                                      kWhereWidth));

// Another sport than the participant's: "a ride: not posted"; an activity of none of the three
// sports is named by the file's own word.
constexpr std::string_view kNotPosted = ": not posted";
constexpr std::array<std::string_view, 3> kSportWords = {"a run", "a walk", "a ride"};
constexpr std::string_view kAnotherSport = "another sport";

constexpr std::array<std::string_view, 5> kWeekSourceTexts = {
    "as given", "from the week ending date", "from the last week begun", "from the latest event",
    "not known"};

// Two activities that started within this much of each other, with distances within
// kSameDistance of the longer, are one activity.
constexpr std::chrono::seconds kSameStart{60};
constexpr float kSameDistance = 0.02f;

using frame::MondayOf;

int WeekdayOf(sys_days day) {
  return static_cast<int>(std::chrono::weekday(day).iso_encoding());
}

std::optional<sys_days> StoredDate(int16_t month, int16_t day, int16_t year) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1) return std::nullopt;
  const year_month_day date{std::chrono::year(year),
                            std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return sys_days{date};
}

bool IsPosting(const journal::Entry& e) {
  return e.kind == journal::Kind::kEvent || e.kind == journal::Kind::kReversal;
}

bool BeginsWeek(const journal::Entry& e) {
  return e.kind == journal::Kind::kEvent && e.begin_week;
}

// Lines the import wrote hold when the activity started.
bool Imported(const journal::Entry& e) {
  return !e.started.empty();
}

// The day an event of the history happened: an imported activity's start on its own clock, an
// event typed into evlog the day it was added for; nothing when the line's time is damaged.
std::optional<sys_days> DayOf(const journal::Entry& e) {
  if (Imported(e)) {
    const auto started = ParseStarted(e.started);
    if (!started) return std::nullopt;
    return sys_days{std::chrono::floor<days>(started->local).time_since_epoch()};
  }
  const auto posted = journal::PostedDate(e.posted);
  if (!posted) return std::nullopt;
  return sys_days{journal::EventDate(*posted, e.weekday)};
}

// The week of a stretch of postings between two week rolls: the week of the posting that began
// it, or, for the stretch before the first roll the history holds, the week of its latest event.
std::optional<sys_days> WeekOfStretch(std::span<const journal::Entry* const> stretch) {
  if (stretch.empty()) return std::nullopt;
  if (BeginsWeek(*stretch.front())) {
    const auto day = DayOf(*stretch.front());
    if (day) return MondayOf(*day);
    return std::nullopt;
  }
  std::optional<sys_days> latest;
  for (const journal::Entry* e : stretch) {
    const auto day = DayOf(*e);
    if (day && (!latest || *day > *latest)) latest = day;
  }
  if (latest) return MondayOf(*latest);
  return std::nullopt;
}

struct HistoryWeeks {
  std::optional<sys_days> current;   // the week the history's last stretch is in
  std::optional<sys_days> previous;  // the week of the stretch before it
};

HistoryWeeks WeeksOfHistory(std::span<const journal::Entry> entries) {
  // An imported activity that began no week may have gone into the previous week or into the
  // totals only: it tells nothing of the record's weeks. Every event typed went into this week.
  std::vector<const journal::Entry*> postings;
  for (const auto& e : entries) {
    if (IsPosting(e) && (BeginsWeek(e) || !Imported(e))) postings.push_back(&e);
  }
  const auto last_begin = std::find_if(postings.rbegin(), postings.rend(),
                                       [](const journal::Entry* e) { return BeginsWeek(*e); });
  HistoryWeeks weeks;
  if (last_begin == postings.rend()) {
    weeks.current = WeekOfStretch(postings);
    return weeks;
  }
  const auto current_start = last_begin.base() - 1;
  weeks.current = WeekOfStretch(std::span(current_start, postings.end()));
  const auto before_begin = std::find_if(std::next(last_begin), postings.rend(),
                                         [](const journal::Entry* e) { return BeginsWeek(*e); });
  const auto previous_start =
      before_begin == postings.rend() ? postings.begin() : before_begin.base() - 1;
  weeks.previous = WeekOfStretch(std::span(previous_start, current_start));
  return weeks;
}

bool EmptyWeek(const std::array<frame::DaySlot, 7>& week) {
  return std::all_of(week.begin(), week.end(), [](const frame::DaySlot& d) {
    return d.Distance == 0 && d.Hours == 0 && d.Minutes == 0 && d.Seconds == 0;
  });
}

// Whether the record's previous week is the week before current: its stored ending date says so;
// without one, an empty previous week cannot be another; otherwise the history must show it, and
// it tells only when its own current week is this one.
bool PreviousIsWeekBefore(const frame::ParticipantRecord& r, const HistoryWeeks& history,
                          sys_days current) {
  const sys_days week_before = current - days(7);
  if (const auto stored = StoredDate(r.PrevWeekEndMonth, r.PrevWeekEndDay, r.PrevWeekEndYear)) {
    return MondayOf(*stored) == week_before;
  }
  if (EmptyWeek(r.PrevWeek)) return true;
  return history.current == current && history.previous == week_before;
}

Sport SportOf(char activity_code) {
  if (activity_code == 'r') return Sport::kRunning;
  if (activity_code == 'w') return Sport::kWalking;
  return Sport::kCycling;  // every other code is a cycler's, as the programs title it
}

std::string NotPostedText(const ImportActivity& a) {
  std::string what;
  if (a.sport == Sport::kOther) {
    what = a.sport_name.empty() ? std::string(kAnotherSport) : a.sport_name;
  } else {
    what = kSportWords[static_cast<size_t>(a.sport)];
  }
  return what + std::string(kNotPosted);
}

float Kilometres(const ImportActivity& a) {
  const float km = static_cast<float>(a.distance_m / 1000.0);
  return km >= 0 ? km : 0;  // also for a distance that is not a number
}

sys_seconds UtcStart(const ImportActivity& a) {
  return sys_seconds{a.start.time_since_epoch()} - a.utc_offset;
}

bool SameDistance(float a, float b) {
  const float longer = a > b ? a : b;
  const float gap = a > b ? a - b : b - a;
  return gap <= kSameDistance * longer;
}

// An activity already posted, as the duplicate check compares it.
struct Posted {
  sys_seconds start;
  float kilometres;
  std::string_view source;
};

// Whether a is the same activity as one already posted: started within a minute of it and, with
// a distance within 2 %, or read from the same source (the same file read again, whose distance
// a newer reading may give otherwise). A source alone does not tell: a phone names its exported
// files after the time of day, so that every morning's run can come as Morning_Run.gpx.
bool Same(const Posted& a, const Posted& b) {
  const auto gap = a.start > b.start ? a.start - b.start : b.start - a.start;
  if (gap > kSameStart) return false;
  return SameDistance(a.kilometres, b.kilometres) || (!a.source.empty() && a.source == b.source);
}

// Postings by start, for the duplicate check.
class PostedIndex {
 public:
  // Taken as they come, then put in order once.
  void Take(const Posted& p, size_t id) { items_.push_back({p, id}); }
  void Order() {
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return a.posted.start < b.posted.start; });
  }
  void Add(const Posted& p, size_t id) {
    const auto at = std::upper_bound(
        items_.begin(), items_.end(), p.start,
        [](sys_seconds start, const Item& item) { return start < item.posted.start; });
    items_.insert(at, {p, id});
  }
  std::optional<size_t> Find(const Posted& p) const {
    auto it = std::lower_bound(
        items_.begin(), items_.end(), p.start - kSameStart,
        [](const Item& item, sys_seconds start) { return item.posted.start < start; });
    for (; it != items_.end() && it->posted.start <= p.start + kSameStart; ++it) {
      if (Same(p, it->posted)) return it->id;
    }
    return std::nullopt;
  }

 private:
  struct Item {
    Posted posted;
    size_t id;
  };
  std::vector<Item> items_;
};

// The activities the history holds from earlier imports.
PostedIndex HistoryIndex(std::span<const journal::Entry> entries) {
  PostedIndex index;
  for (size_t k = 0; k < entries.size(); ++k) {
    const journal::Entry& e = entries[k];
    if (e.kind != journal::Kind::kEvent || !Imported(e)) continue;
    const auto started = ParseStarted(e.started);
    if (!started) continue;
    const float kilometres =
        e.typed_unit == 'k' ? e.typed_distance : e.typed_distance * screen::kMilesToKilometres;
    index.Take({started->Utc(), kilometres, e.source}, k);
  }
  index.Order();
  return index;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ReadNumber(std::string_view text, int& value) {
  if (!AllDigits(text)) return false;
  return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

}  // namespace

bool Posts(Placement placement) {
  switch (placement) {
    case Placement::kThisWeek:
    case Placement::kNewWeek:
    case Placement::kPreviousWeek:
    case Placement::kYearAndLifetime:
    case Placement::kLifetimeOnly:
      return true;
    default:
      return false;
  }
}

std::string_view WeekSourceText(WeekSource source) {
  return kWeekSourceTexts[static_cast<size_t>(source)];
}

CurrentWeek FindCurrentWeek(const frame::ParticipantRecord& r,
                            std::span<const journal::Entry> entries) {
  const HistoryWeeks history = WeeksOfHistory(entries);
  CurrentWeek week;
  std::optional<sys_days> monday;
  if (const auto stored = StoredDate(r.WeekEndMonth, r.WeekEndDay, r.WeekEndYear)) {
    // Every week roll clears this date, so it was stored for the week the record holds now.
    monday = MondayOf(*stored);
    week.source = WeekSource::kWeekEnding;
  } else if (history.current) {
    monday = history.current;
    const bool begun = std::any_of(entries.begin(), entries.end(), BeginsWeek);
    week.source = begun ? WeekSource::kWeekBegun : WeekSource::kLatestEvent;
  }
  if (!monday) return week;
  week.monday = year_month_day{*monday};
  week.previous_is_week_before = PreviousIsWeekBefore(r, history, *monday);
  return week;
}

ImportPlan PlanImport(const PlanRequest& q) {
  const frame::ParticipantRecord& r = q.record;
  ImportPlan plan;
  if (q.stated_week && q.stated_week->ok()) {
    const sys_days monday = MondayOf(sys_days{*q.stated_week});
    plan.week.source = WeekSource::kStated;
    plan.week.monday = year_month_day{monday};
    plan.week.previous_is_week_before = PreviousIsWeekBefore(r, WeeksOfHistory(q.journal), monday);
  } else {
    plan.week = FindCurrentWeek(r, q.journal);
  }

  const PostedIndex history = HistoryIndex(q.journal);
  PostedIndex imported;

  std::vector<size_t> order(q.activities.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const auto& x = q.activities[a];
    const auto& y = q.activities[b];
    if (x.start != y.start) return x.start < y.start;
    return UtcStart(x) < UtcStart(y);
  });

  std::optional<sys_days> week;
  if (plan.week.monday) week = sys_days{*plan.week.monday};
  // Activities come in the order they happened, so after a roll none is of the week before.
  const bool previous_is_week_before = plan.week.previous_is_week_before;
  const sys_days today{q.today};
  const Sport participant = SportOf(r.ActivityCode);

  for (const size_t i : order) {
    const ImportActivity& a = q.activities[i];
    const Choice choice =
        q.choices.size() == q.activities.size() ? q.choices[i] : Choice::kAsPlanned;
    PlannedActivity p;
    p.activity = i;
    const sys_days day = std::chrono::floor<days>(sys_seconds{a.start.time_since_epoch()});
    p.date = year_month_day{day};
    p.weekday = WeekdayOf(day);
    p.typed_kilometres = Kilometres(a);
    p.distance = screen::PostedDistance(p.typed_kilometres, 'k', r.UnitsCode);
    // The moving time in whole seconds, to the nearest (ties to even).
    const auto whole = screen::RoundToInt32(a.moving_s);
    const int32_t total = whole && *whole > 0 ? *whole : 0;
    p.hours = total / 3600;
    p.minutes = total / 60 % 60;
    p.seconds = total % 60;
    const int year = static_cast<int>(p.date.year());
    if (year == r.CurYear) {
      p.year = YearTotal::kCurrent;
    } else if (year == r.PrevYear) {
      p.year = YearTotal::kPrevious;
    }
    const Posted posted{UtcStart(a), p.typed_kilometres, a.source};

    auto refuse = [&](Placement why, std::string text) {
      p.placement = why;
      p.where = std::move(text);
      p.weekday = 0;
      p.year = YearTotal::kNone;
    };
    if (choice == Choice::kLeftOut) {
      refuse(Placement::kLeftOut, std::string(kLeftOut));
    } else if (day > today) {
      refuse(Placement::kAfterToday, std::string(kAfterToday));
    } else if (history.Find(posted)) {
      refuse(Placement::kAlreadyPosted, std::string(kAlreadyPosted));
    } else if (const auto same = imported.Find(posted)) {
      refuse(Placement::kTwiceInImport, std::string(kTwiceInImport));
      p.same_as = same;
    } else if (a.sport != participant && choice != Choice::kChosen) {
      refuse(Placement::kOtherSport, NotPostedText(a));
    } else if (year > r.CurYear) {
      refuse(Placement::kNewYearFirst, std::string(kNewYearFirst));
    } else if (!week) {
      refuse(Placement::kWeekUnknown, std::string(kWeekUnknown));
    } else {
      const sys_days monday = MondayOf(day);
      const std::string weekday(kWeekdayNames[static_cast<size_t>(p.weekday - 1)]);
      if (monday == *week) {
        p.placement = Placement::kThisWeek;
        p.where = std::string(kThisWeek) + weekday;
      } else if (monday > *week) {
        // The week before it empty when the gap was longer than a week: nothing of the record's
        // current week may show as that week's.
        p.rolls = monday - *week == days(7) ? 1 : 2;
        week = monday;
        p.placement = Placement::kNewWeek;
        p.where = std::string(kNewWeek) + weekday;
      } else if (monday == *week - days(7) && previous_is_week_before) {
        p.placement = Placement::kPreviousWeek;
        p.where = std::string(kPreviousWeek) + weekday;
      } else {
        p.weekday = 0;
        p.placement =
            p.year == YearTotal::kNone ? Placement::kLifetimeOnly : Placement::kYearAndLifetime;
        p.where = std::string(p.year == YearTotal::kNone ? kLifetimeOnly : kYearAndLifetime);
      }
      imported.Add(posted, i);
    }
    plan.planned.push_back(std::move(p));
  }
  return plan;
}

std::optional<year_month_day> ParseDate(std::string_view text) {
  int y = 0, m = 0, d = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ReadNumber(text.substr(0, 4), y) ||
      !ReadNumber(text.substr(5, 2), m) || !ReadNumber(text.substr(8, 2), d)) {
    return std::nullopt;
  }
  const year_month_day date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                            std::chrono::day(static_cast<unsigned>(d))};
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string StartedText(const ImportActivity& a) {
  const auto day = std::chrono::floor<days>(a.start);
  const year_month_day date{day};
  const std::chrono::hh_mm_ss time{a.start - day};
  const int offset = static_cast<int>(a.utc_offset.count());
  const int magnitude = offset < 0 ? -offset : offset;
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text.data();
}

std::optional<Started> ParseStarted(std::string_view text) {
  if (text.size() < 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto date = ParseDate(text.substr(0, 10));
  int h = 0, m = 0, s = 0;
  if (!date || !ReadNumber(text.substr(11, 2), h) || !ReadNumber(text.substr(14, 2), m) ||
      !ReadNumber(text.substr(17, 2), s) || h > 23 || m > 59 || s > 60) {
    return std::nullopt;
  }
  Started started;
  started.local = std::chrono::local_days{sys_days{*date}.time_since_epoch()} +
                  std::chrono::hours(h) + std::chrono::minutes(m) + std::chrono::seconds(s);
  const std::string_view zone = text.substr(19);
  if (zone == "Z") return started;
  int zh = 0, zm = 0;
  if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
      !ReadNumber(zone.substr(1, 2), zh) || !ReadNumber(zone.substr(4, 2), zm) || zm > 59) {
    return std::nullopt;
  }
  const std::chrono::minutes offset{zh * 60 + zm};
  started.utc_offset = zone[0] == '-' ? -offset : offset;
  return started;
}

}  // namespace rwc::meru
