// An import carried out: the activity files read into what the plan takes, each planned activity
// posted into the record under its lock with its line of the journal, and meru --import, which
// does it from the command line.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "frame/journal.h"
#include "frame/record.h"
#include "frame/record_file.h"
#include "import/import.h"
#include "meru/import_plan.h"
#include "platform/drives.h"

namespace rwc::meru {

// What the files gave: one ImportActivity for each activity, beside the file it came from and the
// words for its sport, and one line for each file or part of one that gave nothing.
struct ReadFiles {
  std::vector<ImportActivity> activities;
  std::vector<std::string> files;   // the file of each activity, as found
  std::vector<std::string> sports;  // "running", "trail running", "swimming"
  struct Refused {
    std::string file;    // as found
    std::string reason;  // reads after the file's name: "is cut short: it ends inside a message"
  };
  std::vector<Refused> refusals;
};
ReadFiles ReadActivityFiles(std::span<const std::filesystem::path> paths,
                            const import::Progress& progress = {});
// One activity as the plan takes it. An activity whose file gives no UTC offset is taken to have
// happened on this computer's clock.
ImportActivity FromFile(const import::Activity& activity);
// Where it came from, as the journal keeps it: the file's name and, for FIT, the device's serial
// number and when it created the file: "run.fit device 3945849289 created 2017-06-11T14:34:09Z".
std::string SourceText(const import::Activity& activity);

// The record with the planned activity posted, as evlog would have posted it on its day: the
// week roll (twice after a gap), the day of this or the previous week, the year and the lifetime,
// and the three longest events with the activity's own date.
frame::ParticipantRecord PostPlanned(const PlannedActivity& planned,
                                     frame::ParticipantRecord record);

// The journal line of a planned activity posted into record n: before and after are the record
// as read under the lock and as written.
frame::journal::Entry ImportLine(int n, const PlannedActivity& planned,
                                 const ImportActivity& activity,
                                 const frame::ParticipantRecord& before,
                                 const frame::ParticipantRecord& after, std::string gear);

// How the posting of one activity ended.
enum class Posting {
  kPosted,            // in the record, its line in the journal
  kDiskError,         // in the record and the journal, but the disk reported an error
  kHistoryMissed,     // in the record; its line did not reach the journal
  kNotPosted,         // nothing written
  kUncertain,         // it could not be told whether the record took it
  kChangedMeanwhile,  // another program changed the record since the plan: nothing written
  kInUse,             // the wait for the record was ended: nothing written
};
struct PostingResult {
  Posting posting = Posting::kNotPosted;
  frame::ParticipantRecord record;  // the record as it now stands, for kPosted to kHistoryMissed
  std::string error;                // the system's words, where it gave some
};

struct ImportFiles {
  std::filesystem::path journal;
  std::filesystem::path gear;
};

// The journal line of an activity of record n whose posting is under way, and the check of the
// record before it: written and flushed beside rwc.jnl before the record is written, removed once
// the line is in the journal, so that an import killed between the two leaves what the next
// import needs to finish the posting.
std::filesystem::path PendingPath(const std::filesystem::path& journal, int n);
// The records that have such a line beside journal, read from its folder once.
std::set<int> PendingRecords(const std::filesystem::path& journal);

// What the next import of the record found of one that was cut short.
enum class Recovery {
  kNone,       // nothing was under way
  kCompleted,  // the record held the activity: its line is in the journal now
  kDiscarded,  // the record never took it: it is posted again like any other
  kFailed,     // the line could not be added yet (error says why); the next import tries again
  // The record has changed since, by another program: whether it took the activity cannot be
  // told. Nothing is done; the pending line stays for the user to look at (error names it).
  kUnknown,
};
// Finishes or drops the posting of record n that an interrupted import left under way, under the
// record's lock.
Recovery RecoverPending(const frame::RecordFile& file, int n, const ImportFiles& files,
                        const frame::LockWait& wait, std::string& error);

// Posts one planned activity into record n as one posting: the record read again under its lock,
// which must still be expected (what the plan was made on, or what the posting before this one
// left), posted, written and flushed, and then, still under the lock, its journal line with the
// gear the user picked for it (empty: none), or with nothing picked the participant's current
// gear as the list has it then.
PostingResult PostActivity(const frame::RecordFile& file, int n, const ImportFiles& files,
                           const PlannedActivity& planned, const ImportActivity& activity,
                           const frame::ParticipantRecord& expected, const frame::LockWait& wait,
                           const std::optional<std::string>& gear = std::nullopt);

// The record's lines of the journal, oldest first.
frame::journal::Reading RecordHistory(const std::filesystem::path& journal, int n);

// meru --import when the command line asks for it: runs it and returns the exit status; nothing
// when the command line asks for no import. Lines go to out, messages to err.
std::optional<int> RunImport(int argc, char** argv, const platform::Drives& drives,
                             std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace rwc::meru
