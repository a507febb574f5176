// Times the import's duplicate check on a real clock: the participant's lines read from a
// 100,000-line journal and the plan of a folder's activities against them, half of which the
// journal holds already, beside a C program that reads the same file and does the same look-up,
// the two taken in turns.
#include "meru/import_plan.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/import_duplicates_c.h"
#include "frame/journal.h"
#include "frame/record.h"

namespace {

namespace journal = rwc::frame::journal;
using Clock = std::chrono::steady_clock;

constexpr double kTargetMs = 50;
constexpr int kLines = 100000;
// Folder steps through the journal by kLines / kActivities, here 100 lines, so this must not
// exceed kLines or the step becomes 0. It must also be even: of 5 activities, k = 0, 2 and 4 would
// be duplicates, while main would expect 5 / 2 = 2.
constexpr int kActivities = 1000;

rwc::frame::ParticipantRecord Runner() {
  rwc::frame::ParticipantRecord r;
  r.ActivityCode = 'r';
  r.UnitsCode = 'k';
  const std::string last = "Smith";
  std::copy(last.begin(), last.end(), r.LastName.begin());
  r.CurYear = 2027;
  r.PrevYear = 2026;
  r.WeekEndMonth = 1;
  r.WeekEndDay = 10;
  r.WeekEndYear = 2027;
  return r;
}

// The activity of line i: one every three hours back from 9 Jan 2027, 3 to 13 km.
rwc::meru::ImportActivity ActivityOfLine(int i) {
  rwc::meru::ImportActivity a;
  a.sport = rwc::meru::Sport::kRunning;
  const auto last =
      std::chrono::local_days{std::chrono::year{2027} / 1 / 9} + std::chrono::hours(7);
  a.start = last - std::chrono::hours(3 * i);
  a.utc_offset = std::chrono::minutes(60);
  a.distance_m = 3000 + (i * 37) % 10000;
  a.moving_s = a.distance_m * 0.33;
  a.elapsed_s = a.moving_s + 60;
  a.source = "activity_" + std::to_string(i) + ".fit";
  return a;
}

void WriteJournal(const std::filesystem::path& path, const rwc::frame::ParticipantRecord& r) {
  std::string text = std::string(journal::Header()) + "\r\n";
  // Counts down so that the oldest activity is written first and the newest ends the file.
  for (int i = kLines - 1; i >= 0; --i) {
    const auto a = ActivityOfLine(i);
    journal::Entry e = journal::For(1, r, journal::Kind::kEvent);
    e.weekday = 1 + i % 7;
    e.typed_distance = static_cast<float>(a.distance_m / 1000);
    e.typed_unit = 'k';
    // The runner's units are kilometres too, so the typed distance needs no conversion.
    e.distance = e.typed_distance;
    e.minutes = 30;
    e.started = rwc::meru::StartedText(a);
    e.source = a.source;
    text += journal::Line(e);
  }
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first timed reading.
  std::ofstream(path, std::ios::binary) << text;
}

// Half of the activities are lines of the journal, exported once more (another file, 20 s and
// 1 % off); the other half started half an hour after one.
std::vector<rwc::meru::ImportActivity> Folder() {
  std::vector<rwc::meru::ImportActivity> folder;
  for (int k = 0; k < kActivities; ++k) {
    auto a = ActivityOfLine(k * (kLines / kActivities));
    a.source = "export_" + std::to_string(k) + ".gpx";
    if (k % 2 == 0) {
      a.start += std::chrono::seconds(20);
      a.distance_m *= 1.01;
    } else {
      // The distance stays that of the line, so only the start tells the two apart. With lines
      // three hours apart, the next later one is still two and a half hours away.
      a.start += std::chrono::minutes(30);
    }
    folder.push_back(a);
  }
  return folder;
}

// Milliseconds of the reading and of the check, and the duplicates found.
struct Timed {
  double read_ms;
  double check_ms;
  long duplicates;
};

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The reading time takes in collecting the entries and reversing them; the check time is
// PlanImport alone. Counting the duplicates comes after the last clock reading.
Timed Ours(const std::filesystem::path& path, const rwc::frame::ParticipantRecord& r,
           const std::vector<rwc::meru::ImportActivity>& folder) {
  const auto start = Clock::now();
  std::vector<journal::Entry> entries;
  // The 1 is the participant number that WriteJournal gave to each entry.
  const journal::Reading reading = journal::VisitNewestFirst(path, 1, [&](journal::Entry&& e) {
    entries.push_back(std::move(e));
    return false;
  });
  // The visit hands over the newest line first; the plan is given them oldest first, as they stand
  // in the file.
  std::reverse(entries.begin(), entries.end());
  const auto read = Clock::now();
  // A fixed date, the day after the newest line, keeps the result independent of the day the bench
  // is run.
  const auto plan = rwc::meru::PlanImport(
      {r, entries, std::chrono::year_month_day{std::chrono::year{2027} / 1 / 10}, folder});
  const auto end = Clock::now();
  long duplicates = 0;
  for (const auto& p : plan.planned) {
    duplicates += p.placement == rwc::meru::Placement::kAlreadyPosted;
  }
  // A failed or short reading becomes -1, which can never equal the expected count, so main
  // reports it.
  if (!reading.error.empty() || entries.size() != static_cast<size_t>(kLines)) duplicates = -1;
  return {Ms(start, read), Ms(read, end), duplicates};
}

// The two vectors run in parallel, one start in UTC seconds and one distance for each activity.
Timed TheC(const std::filesystem::path& path, const std::vector<long long>& starts,
           const std::vector<float>& kilometres) {
  const auto start = Clock::now();
  RwcCJournal* j = rwc_c_read_journal(path.c_str());
  const auto read = Clock::now();
  const long found =
      j ? rwc_c_duplicates(j, starts.data(), kilometres.data(), static_cast<long>(starts.size()))
        : -1;
  const auto end = Clock::now();
  rwc_c_free_journal(j);
  return {Ms(start, read), Ms(read, end), found};
}

// Sorts its own copy, so the caller's order is kept. It needs at least one value; of an even
// number it takes the upper middle one.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  std::vector<double> ours, c, ratios;
  void Take(double a, double b) {
    ours.push_back(a);
    c.push_back(b);
    // The ratio is taken within each run, and its median may differ from the ratio of the medians:
    // 4, 9, 10 against 2, 3, 10 gives 2, not 9 / 3.
    ratios.push_back(a / b);
  }
  void Print(const char* what, int runs) const {
    std::printf("  %-46s meru %7.2f ms  (target <= %.0f ms)   C %7.2f ms   ratio %5.2fx  (%d)\n",
                what, Median(ours), kTargetMs, Median(c), Median(ratios), runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A word instead of a number becomes 0 here and is turned away below.
  const int runs = argc > 1 ? std::atoi(argv[1]) : 11;
  if (runs < 1) {
    std::fprintf(stderr, "usage: import_plan_bench [RUNS]  (RUNS a whole number from 1)\n");
    return 2;
  }
  // The process number keeps benches running at the same time out of each other's files.
  const auto dir =
      std::filesystem::temp_directory_path() / ("rwc_import_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / journal::kFileName;
  const auto record = Runner();
  WriteJournal(path, record);
  const auto folder = Folder();
  std::vector<long long> starts;
  std::vector<float> kilometres;
  for (const auto& a : folder) {
    // Local time less its offset is UTC: 07:00:20 at 60 minutes becomes 06:00:20.
    starts.push_back((std::chrono::sys_seconds{a.start.time_since_epoch()} - a.utc_offset)
                         .time_since_epoch()
                         .count());
    kilometres.push_back(static_cast<float>(a.distance_m / 1000));
  }
  Figures check, whole;
  long our_found = 0, c_found = 0;
  for (int i = 0; i < runs; ++i) {
    // In turns, each first every other time, so that neither always finds the cache warmed by the
    // other.
    Timed a{}, b{};
    if (i % 2 == 0) {
      a = Ours(path, record, folder);
      b = TheC(path, starts, kilometres);
    } else {
      b = TheC(path, starts, kilometres);
      a = Ours(path, record, folder);
    }
    check.Take(a.check_ms, b.check_ms);
    whole.Take(a.read_ms + a.check_ms, b.read_ms + b.check_ms);
    our_found = a.duplicates;
    c_found = b.duplicates;
  }
  // Removed before the counts are judged, so that a wrong count leaves no files behind either.
  std::filesystem::remove_all(dir);
  std::printf(
      "import duplicate check, %d activities (half of them in the journal) against a "
      "%d-line journal, medians of the runs in turns:\n",
      kActivities, kLines);
  check.Print("the check, the journal's lines read before", runs);
  whole.Print("the journal read and checked", runs);
  // Only the even k of Folder count as duplicates, 500 of 1,000. The exit status rests on this
  // count; the times are only printed beside their target.
  const long expected = kActivities / 2;
  if (our_found != expected || c_found != expected) {
    std::printf("  wrong duplicates found: meru %ld, C %ld, expected %ld\n", our_found, c_found,
                expected);
    return 1;
  }
  return 0;
}
