// meru --import: activity files posted into a participant's record from a script or cron, one
// line per activity on standard output.
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "frame/gear.h"
#include "meru/history.h"
#include "meru/import_run.h"

namespace rwc::meru {
namespace {

constexpr std::string_view kImportOption = "--import";
constexpr std::string_view kRecordOption = "--record";
constexpr std::string_view kDryRunOption = "--dry-run";
constexpr std::string_view kGearOption = "--gear";

// What the line says instead of where an activity went, when its posting failed or the import
// had stopped before it.
constexpr std::string_view kStopped = "not posted: the import stopped before it";

struct Request {
  std::optional<int> record;
  bool dry_run = false;
  std::optional<std::chrono::year_month_day> week;
  std::optional<std::string> gear;  // named: every activity gets it instead of the current gear
  std::vector<std::filesystem::path> paths;
};

// The command line after --import; nothing, with the reason in why, when it is wrong.
std::optional<Request> ParseRequest(int argc, char** argv, std::string& why) {
  Request q;
  bool options = true;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After a bare -- everything is a path, so a file whose name begins with a dash can still be
    // given.
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == kDryRunOption) {
      q.dry_run = true;
    } else if (options && (arg == kRecordOption || arg == kWeekOption || arg == kGearOption)) {
      if (i + 1 >= argc) {
        why = std::string(arg) + " needs a value";
        return std::nullopt;
      }
      // The value is the next argument whatever it looks like; stepping i past it keeps it from
      // being read again as an option or a path. An option given twice keeps its last value.
      const std::string_view value = argv[++i];
      if (arg == kRecordOption) {
        int n = 0;
        // The whole text must be the number: for 12x from_chars stops at the x and end falls
        // short, an empty value or +3 gives an error, and so does a number too big for an int.
        // Whether the file holds a record n is checked later, in RunImport.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || end != value.data() + value.size() || n < 1 ||
            n > frame::kMostRecords) {
          why = "--record takes a record number, not " + std::string(value);
          return std::nullopt;
        }
        q.record = n;
      } else if (arg == kGearOption) {
        q.gear = std::string(value);
      } else {
        q.week = ParseDate(value);
        if (!q.week) {
          why = "--week takes a day of the record's current week as YYYY-MM-DD, not " +
                std::string(value);
          return std::nullopt;
        }
      }
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      why = "unknown option " + std::string(arg);
      return std::nullopt;
    } else {
      q.paths.emplace_back(arg);
    }
  }
  if (q.paths.empty()) {
    why = "--import needs at least one file or folder";
    return std::nullopt;
  }
  return q;
}

std::string DateText(std::chrono::year_month_day date) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text.data();
}

// Only labels the distance: PlanImport has already converted it to the record's units, so the same
// record's units code must be passed here.
std::string DistanceText(float distance, char units_code) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f %s", static_cast<double>(distance),
                frame::InKilometres(units_code) ? "km" : "mi");
  return text.data();
}

// Only the hours go unpadded: a moving time of 3725 seconds, which PlanImport splits into 1, 2 and
// 5, reads 1:02:05.
std::string TimeText(const PlannedActivity& p) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%d:%02d:%02d", p.hours, p.minutes, p.seconds);
  return text.data();
}

// What the line says of a posting that did not end as planned.
std::string FailureText(const PostingResult& r, int n) {
  const std::string record = "record " + std::to_string(n);
  switch (r.posting) {
    case Posting::kPosted:
      break;
    case Posting::kDiskError:
      return "posted, but the disk reported an error (" + r.error + "): check the disk";
    case Posting::kHistoryMissed:
      return "posted into rwc.db2, but its line did not reach rwc.jnl (" + r.error +
             "); the next import adds the line";
    case Posting::kNotPosted:
      return "not posted: " + record + " could not be written (" + r.error + ")";
    case Posting::kUncertain:
      return "perhaps posted: it could not be told whether " + record + " took it (" + r.error +
             "); the next import tells from the record and posts it once";
    case Posting::kChangedMeanwhile:
      return "not posted: another program changed " + record + " meanwhile; import again";
    case Posting::kInUse:
      return "not posted: " + record + " is in use by another program";
  }
  return "";
}

// Placements that leave the exit status at 0. An activity already posted is among them, so a cron
// job can be given the same folder again without reporting a failure.
bool Fine(Placement placement) {
  return Posts(placement) || placement == Placement::kAlreadyPosted ||
         placement == Placement::kTwiceInImport;
}

}  // namespace

std::optional<int> RunImport(int argc, char** argv, const platform::Drives& drives, std::FILE* out,
                             std::FILE* err) {
  if (argc < 2 || std::string_view(argv[1]) != kImportOption) return std::nullopt;
  // Status 2 is for a request that has to be given differently: a wrong command line, a
  // participant or week not named, a record or gear that is not there. Status 1 is for files that
  // cannot be used and for activities that were not posted.
  auto fail = [&](int status, const std::string& text) {
    std::fprintf(err, "meru: %s\n", text.c_str());
    return status;
  };
  std::string why;
  const auto request = ParseRequest(argc, argv, why);
  if (!request) return fail(2, why + "; see --help");
  const Request& q = *request;

  const auto data_file = [&](std::string_view name) {
    const std::string dos(name);
    // When the current drive is A the data files are looked for on B; from any other drive the
    // bare name is resolved.
    return drives.Resolve(drives.CurrentDrive() == 'A' ? "b:\\" + dos : dos);
  };
  const auto db2 = data_file("rwc.db2");
  const auto journal_path = data_file(frame::journal::kFileName);
  const auto gear_path = data_file(frame::gear::kFileName);
  if (!db2 || !journal_path || !gear_path) return fail(1, "drive B: is not ready");

  frame::RecordFile file;
  switch (file.Open(*db2, q.dry_run ? frame::OpenMode::kReadOnly : frame::OpenMode::kReadWrite)) {
    case frame::IoStatus::kOk:
      break;
    case frame::IoStatus::kMissing:
      return fail(1, "there is no rwc.db2 here: nothing was imported");
    case frame::IoStatus::kNotRegular:
      return fail(1, "rwc.db2 is not a regular file: nothing was imported");
    default:
      return fail(1, "cannot open rwc.db2: " + std::string(std::strerror(errno)) +
                         "; nothing was imported");
  }
  const int count = file.Count();
  if (count == 0) return fail(1, "rwc.db2 holds no participant: nothing was imported");
  // With several participants, taking the first unasked could post into the wrong record. The
  // fallback to 1 below therefore applies only when record 1 is the sole one.
  if (!q.record && count > 1) {
    return fail(
        2, "rwc.db2 holds " + std::to_string(count) + " participants: choose one with --record N");
  }
  const int n = q.record.value_or(1);
  if (n > count) {
    return fail(2, "rwc.db2 holds no record " + std::to_string(n) + " (it holds " +
                       std::to_string(count) + ")");
  }
  frame::ParticipantRecord record;
  if (file.Read(n, record) != frame::IoStatus::kOk) {
    return fail(1, "cannot read record " + std::to_string(n) + " of rwc.db2: nothing was imported");
  }
  const ImportFiles files{*journal_path, *gear_path};
  // Checked before anything is posted, so a mistyped name ends the import with nothing written.
  if (q.gear) {
    // Only a gear of this participant in use, named exactly as the Gear screen shows it.
    const frame::gear::List list = frame::gear::Read(*gear_path);
    if (!list.error.empty()) {
      return fail(1, "cannot read rwc.gea (" + list.error + "): nothing was imported");
    }
    const bool in_use = std::any_of(list.gear.begin(), list.gear.end(), [&](const auto& g) {
      return g.record == n && !g.retired && g.name == *q.gear;
    });
    if (!in_use) {
      return fail(2, "record " + std::to_string(n) + " has no gear in use named " + *q.gear +
                         ": nothing was imported");
    }
  }
  // A script or cron waits for the record as long as another program holds it, and says so.
  frame::LockWait wait;
  wait.begin = [&] {
    std::fprintf(err, "meru: record %d is in use by another program: waiting for it\n", n);
  };
  // Finishing a posting writes, so a dry run only reports that one is pending. Its line may not be
  // in the journal yet, and the plan then lists that activity as still to post.
  if (q.dry_run) {
    if (std::filesystem::exists(PendingPath(files.journal, n))) {
      std::fprintf(err,
                   "meru: an import into record %d was cut short; the next import finishes "
                   "its last posting, which this dry run may list again\n",
                   n);
    }
  } else {
    std::string error;
    // Must come before RecordHistory: when the pending posting did reach the record, its line is
    // in rwc.jnl after this, and the history read next lets PlanImport recognise the activity
    // instead of posting it a second time.
    switch (RecoverPending(file, n, files, wait, error)) {
      case Recovery::kNone:
      case Recovery::kDiscarded:
        break;
      case Recovery::kCompleted:
        std::fprintf(err,
                     "meru: the last posting of an import cut short is in record %d; its "
                     "line is now in rwc.jnl\n",
                     n);
        break;
      // Posting again could count the activity twice and dropping it could lose it, so the import
      // stops and leaves the decision to the user.
      case Recovery::kUnknown:
        return fail(1, "an import into record " + std::to_string(n) +
                           " was cut short, and the record has changed since: whether it took "
                           "the last activity cannot be told (" +
                           error +
                           "). Look at the record's figures (weekstat, lifestat), then remove "
                           "that file; nothing was imported");
      case Recovery::kFailed:
        return fail(1, "an import into record " + std::to_string(n) +
                           " was cut short, and its last posting cannot be finished yet (" + error +
                           "): nothing was imported");
    }
  }
  const frame::journal::Reading history = RecordHistory(*journal_path, n);
  if (!history.error.empty()) {
    // Without the history the activities posted before cannot be told: nothing is posted.
    return fail(1, "cannot read rwc.jnl (" + history.error +
                       "), which tells the activities imported before: nothing was imported");
  }
  if (history.skipped > 0) {
    std::fprintf(err, "meru: %d damaged line%s of rwc.jnl left out\n", history.skipped,
                 history.skipped == 1 ? "" : "s");
  }

  const ReadFiles read = ReadActivityFiles(q.paths);
  // With no choices given, each activity is taken as planned, so one of another sport is refused.
  // Planning also sorts the activities by start, and the loop below keeps to that order.
  const ImportPlan plan = PlanImport(
      {record, history.entries, Today(), read.activities, q.week, std::span<const Choice>{}});
  // One activity without a week stops them all, before the first posting. PlanImport gives this
  // placement only after its other refusals, so a folder of activities already in the history does
  // not call for --week.
  const bool week_needed = std::any_of(plan.planned.begin(), plan.planned.end(), [](auto& p) {
    return p.placement == Placement::kWeekUnknown;
  });
  if (week_needed) {
    return fail(2, "neither record " + std::to_string(n) +
                       " nor its history tells which week is its current one: name a day of it "
                       "with --week YYYY-MM-DD; nothing was imported");
  }
  if (plan.week.monday) {
    std::fprintf(err, "meru: record %d: the current week begins on Monday %s (%s)\n", n,
                 DateText(*plan.week.monday).c_str(),
                 std::string(WeekSourceText(plan.week.source)).c_str());
  }

  frame::ParticipantRecord current = record;
  bool stopped = false;
  bool all_fine = read.refusals.empty();
  int posted = 0, already = 0, not_posted = 0;
  for (const PlannedActivity& p : plan.planned) {
    const ImportActivity& a = read.activities[p.activity];
    std::string where = p.where;
    // The order of these cases matters: an activity the plan refused or found already posted keeps
    // its own reason even after the import has stopped, and only one that would have been posted
    // gets kStopped.
    if (!Fine(p.placement)) {
      all_fine = false;
      ++not_posted;
    } else if (!Posts(p.placement)) {
      // This takes in kTwiceInImport too: of two copies of one new ride, one counts as posted and
      // the other here.
      ++already;
    } else if (stopped) {
      where = kStopped;
      ++not_posted;
    } else if (q.dry_run) {
      ++posted;
    } else {
      const PostingResult r = PostActivity(file, n, files, p, a, current, wait, q.gear);
      if (r.posting == Posting::kPosted) {
        // The next posting has to start from the record as this one left it, not from the one read
        // at the beginning.
        current = r.record;
        ++posted;
      } else {
        where = FailureText(r, n);
        all_fine = false;
        // Later plans count on this one. If Tuesday's run was to begin a new week and failed,
        // Thursday's is still planned as "this week", though the record has not moved on to that
        // week. The rest is left for another import, which plans afresh.
        stopped = true;
        // In these two cases the record did take the activity and only something after it failed,
        // so it counts as posted though the import stops. kUncertain counts as not posted.
        const bool in_record =
            r.posting == Posting::kDiskError || r.posting == Posting::kHistoryMissed;
        ++(in_record ? posted : not_posted);
      }
    }
    std::fprintf(out, "%s\t%s\t%s\t%s\t%s\n", read.files[p.activity].c_str(),
                 DateText(p.date).c_str(), DistanceText(p.distance, record.UnitsCode).c_str(),
                 TimeText(p).c_str(), where.c_str());
  }
  // Three fields stay empty so that the reason stands in the fifth column, as where does for an
  // activity.
  for (const auto& r : read.refusals) {
    std::fprintf(out, "%s\t\t\t\trefused: %s\n", r.file.c_str(), r.reason.c_str());
  }
  std::fprintf(err, "meru: %d %s, %d already in the history, %d not posted, %zu refused%s\n",
               posted, q.dry_run ? "to post" : "posted", already, not_posted, read.refusals.size(),
               q.dry_run ? " (dry run: nothing was written)" : "");
  std::fflush(out);
  return all_fine ? 0 : 1;
}

}  // namespace rwc::meru
