// The import carried out, activity by activity, and meru --import.
#include "meru/import_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string_view>

#include "frame/gear.h"
#include "frame/posting.h"
#include "meru/history.h"
#include "platform/file_io.h"
#include "screen/distance_units.h"

namespace rwc::meru {
namespace {

namespace journal = frame::journal;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// This computer's lead on UTC at an instant.
std::chrono::seconds LocalOffsetAt(sys_seconds when) {
  // Both sides count seconds since 1970, so the instant passes straight into localtime_r. The
  // offset holds for that instant only, summer time included. An instant the C library cannot
  // convert gets an offset of zero, as if the clock ran on UTC.
  const std::time_t t = static_cast<std::time_t>(when.time_since_epoch().count());
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return std::chrono::seconds(0);
  return std::chrono::seconds(local.tm_gmtoff);
}

std::string IsoUtc(sys_seconds when) {
  // floor, not a cast, picks the day: an instant before 1970 still falls on its own day, and the
  // time left over is never negative.
  const auto day = std::chrono::floor<std::chrono::days>(when);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{when - day};
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  return text.data();
}

Sport SportOf(import::Sport sport) {
  // There is no default case, so a compiler that warns about switches can point out a sport added
  // to import::Sport and not handled here. Until then such a sport ends up as kOther.
  switch (sport) {
    case import::Sport::kRunning:
      return Sport::kRunning;
    case import::Sport::kWalking:
      return Sport::kWalking;
    case import::Sport::kCycling:
      return Sport::kCycling;
    case import::Sport::kOther:
      break;
  }
  return Sport::kOther;
}

std::string SportText(const import::Activity& a) {
  const std::string_view sub = import::SubSportWord(a.sub_sport);
  std::string word(import::SportWord(a));
  // Without a sub-sport the plain word stands alone. Otherwise the sub-sport goes in front, as in
  // "trail" and "running" giving "trail running". Walking drops its own word because the sub-sport
  // already says it.
  if (sub.empty()) return word;
  if (a.sport == import::Sport::kCycling) return std::string(sub) + " cycling";
  if (a.sport == import::Sport::kWalking) return std::string(sub);  // hiking
  return std::string(sub) + " " + word;
}

// The slot of the three longest events that holds the shortest of them; the first on a tie, as
// the posting of an event takes it.
size_t ShortestLongest(const frame::ParticipantRecord& record) {
  const auto& longest = record.LongEvents;
  size_t shortest = 0;
  // Strict comparisons keep the earlier slot on a tie. Distances 10, 8, 8 give slot 1: 10 > 8
  // moves it from 0 to 1, and 8 > 8 does not move it to 2.
  if (longest[0].Distance > longest[1].Distance) shortest = 1;
  if (longest[shortest].Distance > longest[2].Distance) shortest = 2;
  return shortest;
}

frame::Event EventOf(const PlannedActivity& p) {
  frame::Event event;
  event.day_index = static_cast<int16_t>(p.weekday);
  // Both units are worked out from the typed kilometres, so the event suits a record kept in
  // either one. begin_week is not set here; PostPlanned sets it for kNewWeek alone.
  event.miles = screen::PostedDistance(p.typed_kilometres, 'k', 'm');
  event.kilometres = screen::PostedDistance(p.typed_kilometres, 'k', 'k');
  event.hours = p.hours;
  event.minutes = p.minutes;
  event.seconds = p.seconds;
  return event;
}

// Thrown from inside the record's lock when the record is no longer what the plan was made on:
// the lock is let go with nothing written.
struct ChangedMeanwhile {};
// Thrown from inside the lock when the pending line cannot be kept: nothing is written.
struct PendingNotKept {
  std::string error;
};

// Writes the pending line and flushes it, and its folder when the file is new.
bool WritePending(const std::filesystem::path& path, std::string_view text, std::string& error) {
  // O_TRUNC drops whatever an earlier pending file of this record held, so the file never mixes
  // two postings.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = platform::io::WriteAll(fd, text.data(), text.size()) && platform::io::FlushData(fd);
  // errno is turned into words before close, which may change it.
  if (!ok) error = std::strerror(errno);
  ::close(fd);
  if (ok) {
    // The file's own flush does not make its name in the folder last through a power cut, so the
    // folder is flushed too. A path with no folder part means the current one.
    const int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ok = platform::io::FlushAll(dir);
      if (!ok) error = std::strerror(errno);
      ::close(dir);
    }
  }
  return ok;
}

// The pending file's second line: the check of the record as it was before the posting.
constexpr std::string_view kBeforeTag = "before,";
std::string PendingBefore(const frame::ParticipantRecord& before) {
  std::array<char, 16> hex{};
  // Padded to eight digits because ReadBefore takes eight characters after the tag: a check of
  // 0x1a2b becomes "before,00001a2b".
  std::snprintf(hex.data(), hex.size(), "%08x", journal::RecordCheck(before));
  return std::string(kBeforeTag) + hex.data() + "\r\n";
}
std::optional<uint32_t> ReadBefore(std::string_view text) {
  const size_t at = text.find(kBeforeTag);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view hex = text.substr(at + kBeforeTag.size(), 8);
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  // A character that is not a hex digit stops the parse before the end, and the whole check is
  // then refused. RecoverPending treats a missing check as a file to discard.
  if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
  return value;
}

void RemovePending(const std::filesystem::path& path) {
  // A failed removal is not reported. The file is then met again by RecoverPending, where
  // InJournal keeps a line that is already in the journal from being added twice.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// Whether the journal holds the line already: the newest lines of the record are looked at.
bool InJournal(const std::filesystem::path& path, const journal::Entry& line) {
  bool found = false;
  journal::VisitNewestFirst(path, line.record, [&](journal::Entry&& e) {
    // The posting time, the start and the source together identify a line. found is set afresh for
    // each entry, so the answer relies on the visit ending at the first true.
    found = e.posted == line.posted && e.started == line.started && e.source == line.source;
    return found;
  });
  return found;
}

}  // namespace

std::string SourceText(const import::Activity& a) {
  std::string source = a.file_name;
  // The device and the creation time are added independently, each only when the file gave it;
  // with neither, the source is the bare file name.
  if (a.device_serial) source += " device " + std::to_string(*a.device_serial);
  if (a.file_created) source += " created " + IsoUtc(*a.file_created);
  return source;
}

ImportActivity FromFile(const import::Activity& a) {
  ImportActivity out;
  out.sport = SportOf(a.sport);
  out.sport_name = SportText(a);
  std::chrono::seconds offset{0};
  // The file's own offset wins. With local_only, start holds local time as if it were UTC, so the
  // offset is looked up twice: on a clock two hours ahead, 18:00 is first moved back to 16:00 UTC,
  // and the offset at that instant is used. This matters near a change of the clocks.
  if (a.utc_offset) {
    offset = *a.utc_offset;
  } else if (a.local_only) {
    // The start is the device's local time; this computer's clock then tells the offset.
    offset = LocalOffsetAt(a.start - LocalOffsetAt(a.start));
  } else {
    // Here start is a true instant, so one lookup is enough.
    offset = LocalOffsetAt(a.start);
  }
  out.start = import::LocalStart(a, offset);
  // Whole minutes are kept, cut toward zero, while the local start above uses the offset to the
  // second.
  out.utc_offset = std::chrono::duration_cast<std::chrono::minutes>(offset);
  out.distance_m = a.distance_m;
  out.moving_s = a.moving_s;
  out.elapsed_s = a.elapsed_s;
  out.source = SourceText(a);
  return out;
}

ReadFiles ReadActivityFiles(std::span<const std::filesystem::path> paths,
                            const import::Progress& progress) {
  ReadFiles read;
  for (const import::FileResult& file : import::ReadPaths(paths, progress)) {
    for (const import::Activity& a : file.activities) {
      // The three lists grow together, so one index finds an activity, its file and its sport. A
      // file may add activities and refusals alike.
      read.activities.push_back(FromFile(a));
      read.files.push_back(file.path.string());
      read.sports.push_back(SportText(a));
    }
    for (const import::Refusal& r : file.refusals) {
      read.refusals.push_back({file.path.string(), r.reason});
    }
  }
  return read;
}

frame::ParticipantRecord PostPlanned(const PlannedActivity& p, frame::ParticipantRecord record) {
  frame::Event event = EventOf(p);
  const frame::LongEventDate date{static_cast<int16_t>(static_cast<unsigned>(p.date.month())),
                                  static_cast<int16_t>(static_cast<unsigned>(p.date.day())),
                                  static_cast<int16_t>(static_cast<int>(p.date.year()))};
  // Activities of the current or a new week go through frame::Post. The three older placements
  // leave the switch and are added by hand below, and the placements that are not posted give the
  // record back unchanged.
  switch (p.placement) {
    case Placement::kThisWeek:
      return frame::Post(event, record, date);
    case Placement::kNewWeek:
      // After a gap of more than a week the previous week is the empty week before this one.
      for (int roll = 1; roll < p.rolls; ++roll) frame::RollWeek(record);
      // begin_week makes frame::Post do the last roll itself, so the loop above does one fewer
      // than p.rolls: none for 1, one for 2.
      event.begin_week = true;
      return frame::Post(event, record, date);
    case Placement::kPreviousWeek:
    case Placement::kYearAndLifetime:
    case Placement::kLifetimeOnly:
      break;
    default:
      return record;
  }
  // frame::Post is not called on this path, so the longest events are handled here. Both answers
  // are taken from the record before anything is added to it.
  const bool enters = frame::EntersLongest(event, record);
  const size_t shortest = ShortestLongest(record);
  const float d = frame::InKilometres(record.UnitsCode) ? event.kilometres : event.miles;
  const float hours = static_cast<float>(event.hours);
  const float minutes = static_cast<float>(event.minutes);
  if (p.placement == Placement::kPreviousWeek) {
    // weekday must be 1 to 7, giving slots 0 to 6. A weekday of 0 would turn into a huge index.
    auto& slot = record.PrevWeek[static_cast<size_t>(p.weekday - 1)];
    // The activity is added to what the day already holds. Minutes and seconds are summed without
    // carrying: 50 and 20 minutes make 70.
    slot.Distance += d;
    slot.Hours += hours;
    slot.Minutes += minutes;
    slot.Seconds += static_cast<float>(event.seconds);
  }
  // The year comes from the plan and not from the placement, so a day of the previous week can
  // count toward the previous year. With kNone only the lifetime grows.
  if (p.year == YearTotal::kCurrent) record.CurYearDistance += static_cast<double>(d);
  if (p.year == YearTotal::kPrevious) record.PrevYearDistance += static_cast<double>(d);
  record.LifetimeDistance += static_cast<double>(d);
  if (enters) {
    // The shortest of the three is overwritten in place. Its time is kept as hours and minutes,
    // without the seconds.
    record.LongEvents[shortest] =
        frame::LongEvent{date.month, date.day, date.year, static_cast<double>(d), hours, minutes};
  }
  return record;
}

journal::Entry ImportLine(int n, const PlannedActivity& p, const ImportActivity& a,
                          const frame::ParticipantRecord& before,
                          const frame::ParticipantRecord& after, std::string gear) {
  // Built from the record after the posting: RecoverPending compares the line's record_check with
  // the stored record to tell whether the posting went through.
  journal::Entry e = journal::For(n, after, journal::Kind::kEvent);
  e.begin_week = p.placement == Placement::kNewWeek;
  // The weekday it happened on, whichever week or total it went into.
  e.weekday = static_cast<int>(std::chrono::weekday(sys_days{p.date}).iso_encoding());
  e.typed_distance = p.typed_kilometres;
  e.typed_unit = 'k';
  // The same conversion as in EventOf, in the record's own unit, so that the line shows the
  // distance that was added.
  e.distance = screen::PostedDistance(p.typed_kilometres, 'k', after.UnitsCode);
  e.hours = p.hours;
  e.minutes = p.minutes;
  e.seconds = p.seconds;
  journal::NoteLongEvent(e, before, after);
  // The start and the source are two of the three fields InJournal compares, so a change in how
  // either is written affects how lines are recognised.
  e.started = StartedText(a);
  e.source = a.source;
  e.gear = std::move(gear);
  return e;
}

constexpr std::string_view kPendingPrefix = "rwc.jnl-pending-";

// Only the folder of the journal path is used: "data/rwc.jnl" and record 12 give
// "data/rwc.jnl-pending-12".
std::filesystem::path PendingPath(const std::filesystem::path& journal, int n) {
  return journal.parent_path() / (std::string(kPendingPrefix) + std::to_string(n));
}

std::set<int> PendingRecords(const std::filesystem::path& journal) {
  std::set<int> records;
  std::error_code error;
  const auto dir = journal.has_parent_path() ? journal.parent_path() : std::filesystem::path(".");
  // A folder that cannot be opened gives an empty set, the same as one with nothing pending.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kPendingPrefix)) continue;
    const std::string_view digits = std::string_view(name).substr(kPendingPrefix.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Building the name again from the number turns away spellings PendingPath would not make:
    // "007" parses as 7, but the name for 7 ends in "-7".
    if (ec == std::errc() && end == digits.data() + digits.size() && n > 0 &&
        PendingPath(journal, n).filename() == name) {
      records.insert(n);
    }
  }
  return records;
}

PostingResult PostActivity(const frame::RecordFile& file, int n, const ImportFiles& files,
                           const PlannedActivity& planned, const ImportActivity& activity,
                           const frame::ParticipantRecord& expected, const frame::LockWait& wait,
                           const std::optional<std::string>& gear) {
  PostingResult result;
  const auto expected_bytes = expected.Bytes();
  const std::filesystem::path pending = PendingPath(files.journal, n);
  // Starts as kMissed so that a written record whose journal step never ran is reported as
  // kHistoryMissed and not as posted.
  journal::Appended appended = journal::Appended::kMissed;
  journal::Entry line;
  frame::UncertainWrite uncertain;
  frame::UpdateOutcome outcome = frame::UpdateOutcome::kNotWritten;
  try {
    outcome = file.Update(
        n, activity.source,
        [&](frame::ParticipantRecord& record) {
          // The plan's totals and placements hold only for the record they were made on, so a
          // difference in any byte ends the posting. The exception leaves Update before the record
          // is changed.
          if (record.Bytes() != expected_bytes) throw ChangedMeanwhile{};
          // A copy is needed because the next line overwrites record, while the journal line and
          // the pending check both need the state before it.
          const frame::ParticipantRecord read = record;
          record = PostPlanned(planned, record);
          line = ImportLine(n, planned, activity, read, record,
                            gear ? *gear : frame::gear::CurrentName(files.gear, n));
          std::string error;
          // The pending file must be on disk before this function returns and the record is
          // written. In the other order, an import killed in between could leave a posted activity
          // with no trace, and it could be posted again.
          if (!WritePending(pending, journal::Line(line) + PendingBefore(read), error)) {
            RemovePending(pending);
            throw PendingNotKept{"cannot write " + pending.filename().string() + ": " + error};
          }
        },
        wait, uncertain, result.record,
        [&](const frame::ParticipantRecord&, const frame::ParticipantRecord&) {
          appended = journal::Append(files.journal, line, result.error);
          // A line that missed the journal stays pending: the next import adds it.
          if (appended != journal::Appended::kMissed) RemovePending(pending);
        });
  } catch (const ChangedMeanwhile&) {
    result.posting = Posting::kChangedMeanwhile;
    return result;
  } catch (const PendingNotKept& e) {
    result.posting = Posting::kNotPosted;
    result.error = e.error;
    return result;
  }
  // Saved at once, since RemovePending and other calls below may change errno.
  const int error = errno;
  switch (outcome) {
    case frame::UpdateOutcome::kWritten:
    case frame::UpdateOutcome::kWrittenDiskError:
      if (appended == journal::Appended::kMissed) {
        result.posting = Posting::kHistoryMissed;
      } else if (outcome == frame::UpdateOutcome::kWrittenDiskError ||
                 appended == journal::Appended::kUnflushed) {
        result.posting = Posting::kDiskError;
        // Words already given by the journal step are kept; the system's error fills in only when
        // there are none.
        if (result.error.empty()) result.error = std::strerror(error);
      } else {
        result.posting = Posting::kPosted;
      }
      return result;
    case frame::UpdateOutcome::kCancelled:
      result.posting = Posting::kInUse;
      return result;
    case frame::UpdateOutcome::kUncertain:
      // The pending line stays: the next import tells from the record whether it was posted.
      result.posting = Posting::kUncertain;
      result.error = std::strerror(error);
      return result;
    case frame::UpdateOutcome::kGone:
      // With the record gone there is no posting left to finish, so the pending line goes too.
      RemovePending(pending);
      result.posting = Posting::kNotPosted;
      result.error = "the record is no longer in rwc.db2";
      return result;
    case frame::UpdateOutcome::kReadOnly:
      result.posting = Posting::kNotPosted;
      result.error = "rwc.db2 is read-only";
      return result;
    case frame::UpdateOutcome::kNotWritten:
      break;
  }
  // The record reads as it was before: nothing of it is under way.
  RemovePending(pending);
  result.posting = Posting::kNotPosted;
  result.error = std::strerror(error);
  return result;
}

Recovery RecoverPending(const frame::RecordFile& file, int n, const ImportFiles& files,
                        const frame::LockWait& wait, std::string& error) {
  const std::filesystem::path pending = PendingPath(files.journal, n);
  const platform::io::RegularFile opened = platform::io::OpenRegular(pending, O_RDONLY);
  // A pending file that cannot be opened counts as nothing under way, which is also the ordinary
  // case of no file at all.
  if (opened.fd < 0) return Recovery::kNone;
  // A pending file holds one journal line and the record's check before it.
  std::string text(journal::kLongestLine + 64, '\0');
  size_t got = 0;
  const bool read = platform::io::ReadAll(opened.fd, text.data(), text.size(), got);
  const int read_error = errno;
  ::close(opened.fd);
  if (!read) {
    error = "the posting under way cannot be read: " + std::string(std::strerror(read_error));
    return Recovery::kFailed;
  }
  // Cut to the bytes actually read, so the zero filling of the buffer is not parsed.
  text.resize(got);
  const size_t end = text.find("\r\n");
  const auto line = journal::Parse(text.substr(0, end));
  // The test for npos comes first because npos + 2 would wrap round to 1 and the search would run
  // over the journal line itself.
  const auto before = end == std::string::npos ? std::nullopt : ReadBefore(text.substr(end + 2));
  // A file cut short was being written when the import ended, before the record was.
  if (!line || line->record != n || !line->record_check || !before) {
    RemovePending(pending);
    return Recovery::kDiscarded;
  }
  // Held until the function returns, so the record cannot change between the comparison of its
  // check and the line going into the journal.
  const frame::RecordFile::Lock lock = file.LockRecord(n, wait);
  if (!lock.held()) {
    error = lock.gave_up() ? "the record is in use by another program" : std::strerror(errno);
    return Recovery::kFailed;
  }
  frame::ParticipantRecord record;
  if (file.Read(n, record) != frame::IoStatus::kOk) {
    error = "record " + std::to_string(n) + " cannot be read";
    return Recovery::kFailed;
  }
  const uint32_t now = journal::RecordCheck(record);
  // Three outcomes: the record matches the line's check, so it took the activity; it matches the
  // check before, so it was never written; or it matches neither, and another change came in
  // between. If the pending checks are A before and B after, a record now at C is kUnknown and the
  // file stays.
  if (now != *line->record_check) {
    if (now != *before) {
      error = pending.filename().string() + " names " + line->source + " started " + line->started;
      return Recovery::kUnknown;
    }
    RemovePending(pending);
    return Recovery::kDiscarded;
  }
  // The import may have ended after the line was added but before the pending file was removed, so
  // the journal is searched first. If the line still cannot be added, the pending file stays for
  // the next attempt.
  if (!InJournal(files.journal, *line) &&
      journal::Append(files.journal, *line, error) == journal::Appended::kMissed) {
    return Recovery::kFailed;
  }
  RemovePending(pending);
  return Recovery::kCompleted;
}

journal::Reading RecordHistory(const std::filesystem::path& path, int n) {
  std::vector<journal::Entry> mine;
  // Entries of record n are moved out as the journal is visited, so they keep its order. The other
  // fields of the reading still describe the whole journal, not just this record's lines.
  journal::Reading reading = journal::Visit(path, [&](journal::Entry&& e) {
    if (e.record == n) mine.push_back(std::move(e));
    return false;
  });
  reading.entries = std::move(mine);
  return reading;
}

}  // namespace rwc::meru
