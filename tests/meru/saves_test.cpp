// What meru says and what rwc.db2 holds when a save meets a failing disk, another program holding
// the record, or a file that is not a participant file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "frame/record.h"
#include "frame/record_file.h"
#include "meru/records.h"
#include "platform/file_io.h"
#include "tests/meru/meru_bench.h"
#include "tests/support/record_compare.h"

namespace rwc::testing {
namespace {

using frame::ParticipantRecord;

bool ShownOnRow(const MeruBench& bench, int row, const std::string& text) {
  for (size_t n = 0; n < bench.ScreenCount(); ++n) {
    if (bench.RowAt(n, row).find(text) != std::string::npos) return true;
  }
  return false;
}

ParticipantRecord Second() {
  ParticipantRecord r = Named('r', 'm', "Okafor", "Chidi");
  r.CurYear = 2025;
  r.CurYearDistance = 750.5;
  r.PrevYear = 2024;
  r.TopYears = {{{2020, 900}, {2021, 700}, {2022, 700}}};
  return r;
}

// Each save, with the flush after its write failing: the change is in the file once, the message
// line says it was saved and that the disk reported an error, and nothing is asked again.
TEST(FlushFailure, EverySaveIsToldAsWrittenAndHeldOnce) {
  struct Case {
    const char* name;
    std::function<void(MeruBench&)> keys;
    std::function<std::vector<ParticipantRecord>(const ParticipantRecord&)> expected;
    std::string message;
  };
  const Case cases[] = {
      {"add",
       [](MeruBench& b) {
         b.Type("A");
         b.FillForm("Doe", "Jane", 'w', 'k', "1", "1", "2026", "2026");
         b.Press(kEsc);
       },
       [](const ParticipantRecord& second) {
         const ParticipantRecord added =
             meru::NewParticipant("Doe", "Jane", 'w', 'k', 1, 1, 2026, 2026);
         return std::vector<ParticipantRecord>{Named('r', 'm', "Smith", "Joanna"), second, added};
       },
       "Added as record 3, but the disk reported an error: check the disk."},
      {"edit",
       [](MeruBench& b) {
         b.Press(kDown);
         b.Type("e");
         b.Press(kEnter);
         b.Press(kEnd);
         b.Type("ie");
         b.Press(kDown, 6);
         b.Press(kEnter);
         b.Press(kEsc);
       },
       [](const ParticipantRecord& second) {
         ParticipantRecord edited = second;
         std::copy_n("Chidiie", 7, edited.FirstName.begin());
         return std::vector<ParticipantRecord>{Named('r', 'm', "Smith", "Joanna"), edited};
       },
       "Changes saved, but the disk reported an error: check the disk."},
      {"weekly goal",
       [](MeruBench& b) {
         b.Press(kDown);
         b.Press(kEnter);
         b.Type("4");
         b.ClearField();
         b.Type("25");
         b.Press(kEnter);
         b.ClearField();
         b.Type("8:30");
         b.Press(kEnter);
         b.Press(kEsc);
         b.Press(kEsc);
       },
       [](const ParticipantRecord& second) {
         ParticipantRecord goal = second;
         goal.WeekGoalDistance = 25.0f;
         goal.WeekGoalRate = 8.5f;
         return std::vector<ParticipantRecord>{Named('r', 'm', "Smith", "Joanna"), goal};
       },
       "Weekly goal saved, but the disk reported an error: check the disk."},
      {"new year",
       [](MeruBench& b) {
         b.Press(kDown);
         b.Press(kEnter);
         b.Type("5");
         b.Type("y");
         b.Press(kEsc);
         b.Press(kEsc);
       },
       [](const ParticipantRecord& second) {
         ParticipantRecord rolled = second;
         meru::BeginNewYear(rolled);
         return std::vector<ParticipantRecord>{Named('r', 'm', "Smith", "Joanna"), rolled};
       },
       "The year 2026 has begun, but the disk reported an error: check the disk."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeruBench bench;
    const ParticipantRecord second = Second();
    bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), second});
    c.keys(bench);
    platform::io::InjectFlushFailures(1, EIO);
    bench.Run();
    platform::io::InjectFlushFailures(0, 0);
    const auto expected = c.expected(second);
    ASSERT_EQ(bench.ReadText("rwc.db2").size(), expected.size() * frame::kRecordSize);
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_SAME_RECORD(bench.ReadRecord(static_cast<int>(i + 1)), expected[i])
          << "record " << i + 1;
    }
    EXPECT_TRUE(ShownOnRow(bench, 23, c.message));
  }
}

// Another program holds the record: Esc ends the wait, nothing is written, and the form stays
// open with what was typed, to be saved again or given up.
TEST(LockWait, EscEndsTheWaitAndKeepsTheForm) {
  MeruBench bench;
  const ParticipantRecord second = Second();
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), second});
  const std::string before = bench.ReadText("rwc.db2");
  frame::RecordFile other;
  ASSERT_EQ(other.Open(bench.File("rwc.db2")), frame::IoStatus::kOk);
  const auto held = other.LockRecord(2);
  ASSERT_TRUE(held.held());
  bench.Press(kDown);
  bench.Type("e");
  bench.Press(kEnter);
  bench.Press(kEnd);
  bench.Type("ie");
  bench.Press(kDown, 6);
  bench.Press(kEnter);  // save: the record is held
  bench.Press(kEsc);    // taken while waiting
  bench.Press(kEsc);    // the form, still open
  bench.Press(kEsc);
  bench.Run();
  EXPECT_EQ(bench.ReadText("rwc.db2"), before);
  EXPECT_TRUE(ShownOnRow(bench, 25, "This record is in use by another program: waiting for it"));
  // The form as the wait left it, when the Esc that closes it was read.
  EXPECT_NE(bench.RowAt(bench.ScreenCount() - 2, 23)
                .find("Nothing was changed: Record 2 is in use by another program."),
            std::string::npos);
  EXPECT_NE(bench.RowAt(bench.ScreenCount() - 2, 7).find("Chidiie"), std::string::npos);
}

// The folder is flushed once rwc.db2 is made for the first participant; when the disk reports an
// error then, the participant is added and the message says so.
TEST(NewFile, AFailedFlushOfTheNewFilesFolderIsSaid) {
  MeruBench bench;
  bench.Type("y");
  bench.FillForm("Novak", "Petra", 'w', 'k', "1", "1", "2026", "2026");
  bench.Press(kEsc);
  // The first flush is the folder's, after the file is made.
  platform::io::InjectFlushFailures(1, EIO);
  bench.Run();
  platform::io::InjectFlushFailures(0, 0);
  EXPECT_EQ(bench.ReadText("rwc.db2").size(), static_cast<size_t>(frame::kRecordSize));
  EXPECT_TRUE(
      ShownOnRow(bench, 23, "Added as record 1, but the disk reported an error: check the disk."));
}

// A FIFO or a device in place of rwc.db2 is named at once: meru neither blocks in opening it nor
// reads it without end.
TEST(NotAFile, AFifoOrADeviceAsRwcDb2IsNamed) {
  for (const std::string what : {"fifo", "device"}) {
    SCOPED_TRACE(what);
    MeruBench bench;
    if (what == "fifo") {
      ASSERT_EQ(::mkfifo(bench.File("rwc.db2").c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", bench.File("rwc.db2"));
    }
    bench.Press(kEsc);
    bench.Run();
    EXPECT_TRUE(
        ShownOnRow(bench, 23, "rwc.db2 is not a regular file: meru reads only a regular file."));
  }
}

// An empty rwc.db2 (what a first add cut short leaves) holds no participant: the first one is
// offered as when there is no file.
TEST(NewFile, AnEmptyFileIsOfferedAsNoFileYet) {
  MeruBench bench;
  bench.WriteText("rwc.db2", "");
  bench.Type("y");
  bench.FillForm("Novak", "Petra", 'w', 'k', "1", "1", "2026", "2026");
  bench.Press(kEsc);
  bench.Run();
  EXPECT_TRUE(ShownOnRow(bench, 9, "There is no participant file rwc.db2 here yet."));
  EXPECT_EQ(bench.ReadText("rwc.db2").size(), static_cast<size_t>(frame::kRecordSize));
  EXPECT_SAME_RECORD(bench.ReadRecord(1),
                     meru::NewParticipant("Novak", "Petra", 'w', 'k', 1, 1, 2026, 2026));
}

// The file made for the first participant is taken away again when the participant could not be
// written into it, so that the next start offers to create it once more.
TEST(NewFile, AFirstAddThatFailsLeavesNoFile) {
  MeruBench bench;
  bench.Type("y");
  bench.FillForm("Novak", "Petra", 'w', 'k', "1", "1", "2026", "2026");
  bench.Press(kEsc);  // the form stays open with what was typed; give up
  bench.Press(kEsc);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit none = saved;
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  bench.Run();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(
      ShownOnRow(bench, 23, "rwc.db2 could not be written: File too large; nothing was added."));
  EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.db2")));
}

}  // namespace
}  // namespace rwc::testing
