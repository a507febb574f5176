// A posting killed at each of its flushes, then meru started again from the shell: the history
// agrees with the record once more, and meru says so where it had to make up for a lost line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>

#include "evlog/evlog.h"
#include "frame/journal.h"
#include "platform/file_io.h"
#include "tests/meru/meru_bench.h"
#include "tests/support/harness.h"

namespace rwc::testing {
namespace {

namespace journal = frame::journal;

struct EvlogRun : Harness {
  evlog::RecorderState state;
  EvlogRun()
      : Harness([this](platform::Machine& machine) {
          return frame::RunProgram(machine, evlog::Program(state));
        }) {}
};

// The distance the history adds up for record 1: events, reversals and corrections.
double HistoryTotal(const std::filesystem::path& path) {
  double total = 0;
  for (const auto& e : journal::ReadAll(path).entries) {
    if (e.record == 1 && e.kind != journal::Kind::kNewYear &&
        e.kind != journal::Kind::kWeeklyGoal) {
      total += static_cast<double>(e.distance);
    }
  }
  return total;
}

TEST(Crash, AKillAtEachFlushOfAPostingIsMadeUpForAtTheNextStart) {
  frame::ParticipantRecord before = SampleRunner();
  for (auto& event : before.LongEvents) event.Distance = 100;  // no date to ask for
  int killed_at = 0;
  for (int flushes = 0;; ++flushes) {
    SCOPED_TRACE("killed before flush " + std::to_string(flushes + 1));
    EvlogRun evlog;
    evlog.WriteRecords({before});
    evlog.WriteHandoff(1);
    evlog.WriteConfig("1", "1");
    // The history so far ends with a line that keeps the record as it is.
    const auto path = evlog.File(std::string(journal::kFileName));
    std::string error;
    journal::Entry goal = journal::For(1, before, journal::Kind::kWeeklyGoal);
    ASSERT_EQ(journal::Append(path, goal, error), journal::Appended::kWritten) << error;
    // 6.2 miles on Monday, posted.
    evlog.Press({kCtrlRight, kCtrlRight, kCtrlRight});
    evlog.Type("6.2");
    evlog.Press({kEnter, kEnter});
    const pid_t child = ::fork();
    if (child == 0) {
      platform::io::InjectKill(flushes);
      try {
        evlog.Run();
      } catch (...) {
        ::_exit(3);  // the key script ran out: the posting went otherwise than typed
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const bool killed = WEXITSTATUS(status) == platform::io::kKilled;
    ASSERT_TRUE(killed || WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    const bool line_written = HistoryTotal(path) != 0;

    MeruBench meru;
    meru.UseDrives(std::nullopt, std::nullopt, evlog.dir());
    meru.Press(kEsc);
    meru.Run();
    const double gained = evlog.ReadRecord(1).LifetimeDistance - before.LifetimeDistance;
    EXPECT_TRUE(gained == 0 || std::abs(gained - 6.2) < 1e-4) << gained;
    EXPECT_NEAR(HistoryTotal(path), gained, 1e-4);
    const bool said =
        meru.RowAt(0, 23).find("The history lacked a change of Smith") != std::string::npos;
    EXPECT_EQ(said, gained != 0 && !line_written) << meru.RowAt(0, 23);
    // Said once: the next start finds the history level with the record.
    MeruBench again;
    again.UseDrives(std::nullopt, std::nullopt, evlog.dir());
    again.Press(kEsc);
    again.Run();
    EXPECT_EQ(again.RowAt(0, 23).find_first_not_of(' '), std::string::npos) << again.RowAt(0, 23);
    if (!killed) break;
    killed_at = flushes + 1;
  }
  // The posting asks for a flush of the record, the journal line and rwc.ovl (file and folder).
  EXPECT_GE(killed_at, 3);
}

// The record as it is now against the last line that keeps it: a lifetime that moved is a lost
// change, other figures that moved may be a tear; a unit changed since compares nothing.
TEST(Crash, ARecordThatDiffersFromItsLastLineIsSaidOnce) {
  struct Case {
    std::string what;
    std::function<void(frame::ParticipantRecord&)> change;
    std::string said;
    float correction;  // the distance of the correction line; NAN: none
  } cases[] = {
      {"a posting without its line",
       [](frame::ParticipantRecord& r) {
         r.Week[0].Distance += 3;
         r.LifetimeDistance += 3;
       },
       "The history lacked a change of Smith", 3},
      {"a day changed, the lifetime not: torn",
       [](frame::ParticipantRecord& r) { r.Week[2].Distance = 9; },
       "Smith, Joanna's record differs from the history", 0},
      {"the unit changed since", [](frame::ParticipantRecord& r) { r.UnitsCode = 'k'; }, "", NAN},
      {"a week ending date and the names, which no line keeps",
       [](frame::ParticipantRecord& r) {
         r.WeekEndDay = 3;
         r.FirstName[0] = 'X';
       },
       "", NAN},
  };
  for (const auto& c : cases) {
    MeruBench meru;
    frame::ParticipantRecord record = SampleRunner();
    const auto path = meru.File(std::string(journal::kFileName));
    std::string error;
    ASSERT_EQ(journal::Append(path, journal::For(1, record, journal::Kind::kWeeklyGoal), error),
              journal::Appended::kWritten);
    c.change(record);
    meru.WriteRecords({record});
    meru.Press(kEsc);
    meru.Run();
    const std::string row = meru.RowAt(0, 23);
    if (c.said.empty()) {
      EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << c.what << ": " << row;
    } else {
      EXPECT_NE(row.find(c.said), std::string::npos) << c.what << ": " << row;
    }
    const auto entries = journal::ReadAll(path).entries;
    ASSERT_EQ(entries.size(), std::isnan(c.correction) ? 1u : 2u) << c.what;
    if (!std::isnan(c.correction)) {
      EXPECT_EQ(entries[1].kind, journal::Kind::kCorrection);
      EXPECT_EQ(entries[1].distance, c.correction) << c.what;
      EXPECT_EQ(entries[1].lifetime, record.LifetimeDistance);
      EXPECT_EQ(entries[1].record_check, journal::RecordCheck(record));
    }
  }
}

}  // namespace
}  // namespace rwc::testing
