// Start-up, the fatal path, the return to meru and the program-disk prompt, run in-process.
#include "frame/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "frame/session.h"
#include "tests/support/bench.h"

namespace rwc::frame {
namespace {

using platform::Extended;
using platform::Plain;
namespace keys = platform::keys;

// A program whose screen waits for one key.
struct Probe {
  FrameState* seen = nullptr;
  std::string name;
  char color_set = 0;
  bool post = false;
  // The returned work function captures this, so the Probe must outlive the run. It stores what it
  // saw before it waits for the key, and the test reads those members after Run returns. If the
  // start fails, the work function is not reached and name stays empty, which the fatal cases rely
  // on.
  ProgramDescription Program() {
    return ProgramDescription{"probe", false, [this](FrameState& frame) {
                                name = frame.display_name;
                                color_set = frame.ColorSet();
                                // The key has to be queued with Press before Run is called,
                                // because the run happens on the test's own thread.
                                frame.machine.device.WaitKey();
                                return post;
                              }};
  }
};

TEST(Startup, ReadsTheFilesAndReturnsToMeru) {
  testing::TestBench bench;
  // Records count from 1. The blank record is number 1 and the sample runner number 2, so the
  // hand-off's 2 must select the second entry.
  bench.WriteRecords({ParticipantRecord{}, testing::SampleRunner()});
  bench.WriteHandoff(2);
  bench.WriteConfig("2", "1");
  // Both files are kept as text before the run. This probe posts nothing, so the run must leave
  // them byte for byte the same.
  const std::string db_before = bench.ReadText("rwc.db2");
  const std::string ovl_before = bench.ReadText("rwc.ovl");
  Probe probe;
  bench.device.Press(Plain(keys::kEsc));
  EXPECT_EQ(bench.Run(probe.Program()), 0);
  EXPECT_EQ(probe.name, "Smith, Joanna         ");
  // The 2 comes from the first argument of WriteConfig. Without a usable rwc.cnf the colour set is
  // 3, so this value shows that the file was read.
  EXPECT_EQ(probe.color_set, '2');
  EXPECT_EQ(bench.launcher.started(), std::vector<std::string>{"meru"});
  EXPECT_EQ(bench.ReadText("rwc.db2"), db_before);
  EXPECT_EQ(bench.ReadText("rwc.ovl"), ovl_before);
}

// Another session rewrote rwc.ovl between this session's write and the program's read: the
// participant and program this session's meru chose, in its return point, hold. A return point
// for another folder is another session's business and changes nothing.
TEST(Startup, TheReturnPointOfTheSessionHoldsOverAnotherSessionsHandoff) {
  // The test needs two participants with different names, because the name on the screen is what
  // tells which source the start followed.
  ParticipantRecord moreau = testing::SampleRunner();
  // The field is blanked first because copy_n overwrites just six characters and would leave the
  // tail of a longer name behind.
  std::fill(moreau.LastName.begin(), moreau.LastName.end(), ' ');
  std::copy_n("Moreau", 6, moreau.LastName.begin());
  for (const bool this_folder : {true, false}) {
    testing::TestBench bench;
    bench.WriteRecords({testing::SampleRunner(), moreau});
    bench.WriteText("rwc.ovl", "\"F\",\"w\",\"n\",2,\"1\",2\r\n");  // the other session's
    const std::string folder =
        this_folder ? session::DataFolder(bench.File("rwc.ovl")) : std::string("/elsewhere");
    // The return point says 1 where rwc.ovl says 2. With this session's own folder the start must
    // take record 1, Smith. With /elsewhere it must ignore the return point and take record 2,
    // Moreau.
    bench.launcher.HandOn(session::kReturnSetting, session::ReturnText({1, 1, 1, "e", folder}));
    Probe probe;
    // A posting is needed here, since the news checked below is about one.
    probe.post = true;
    bench.device.Press(Plain(keys::kEsc));
    EXPECT_EQ(bench.Run(probe.Program()), 0);
    EXPECT_EQ(probe.name.substr(0, 6), this_folder ? "Smith," : "Moreau") << this_folder;
    // The posting is told as this session's, for its own participant.
    EXPECT_EQ(session::TakeNews(bench.launcher, session::kPostedSetting),
              std::optional<std::string>(this_folder ? "1" : "2"))
        << this_folder;
  }
}

TEST(Startup, UpperCaseDataFilesAreFoundAndKeepTheirNames) {
  testing::TestBench bench;
  bench.WriteRecords({testing::SampleRunner()});
  bench.WriteHandoff(1);
  // The records and the hand-off are first written in lower case by the bench and then renamed, so
  // the start has to match names without regard to case.
  std::filesystem::rename(bench.File("rwc.db2"), bench.File("RWC.DB2"));
  std::filesystem::rename(bench.File("rwc.ovl"), bench.File("RWC.OVL"));
  bench.WriteText("RWC.CNF", "\"a\",\"b\",\"c\",\"1\",\"0\"\r\n");
  Probe probe;
  probe.post = true;
  bench.device.Press(Plain(keys::kEsc));
  EXPECT_EQ(bench.Run(probe.Program()), 0);
  EXPECT_EQ(probe.color_set, '1');
  // The posting mark goes into the file under the name it already had. Creating a second,
  // lower-case hand-off beside it would leave two that disagree, which the next check excludes.
  // That check needs a file system that tells upper case from lower.
  EXPECT_EQ(bench.ReadText("RWC.OVL"), "\"M\",\"w\",\"y\",1,\"P\",0\r\n");
  EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.ovl")));
}

// Each case prepares a folder in which the start must fail, together with the exact message. All
// four end with exit code 1, do not start meru and do not reach the probe's screen.
TEST(Startup, FatalFailuresStopWithAMessageAtRow10) {
  struct Case {
    std::string what;
    std::function<void(testing::TestBench&)> setup;
    std::string message;
  } cases[] = {
      {"no hand-off file", [](auto& b) { b.WriteRecords({testing::SampleRunner()}); },
       "File not found: rwc.ovl"},
      {"no record file", [](auto& b) { b.WriteHandoff(1); }, "File not found: rwc.db2"},
      {"record beyond the end",
       [](auto& b) {
         b.WriteRecords({testing::SampleRunner()});
         // One record exists, so 7 lies past the end of the file.
         b.WriteHandoff(7);
       },
       "Record 7 not found in rwc.db2"},
      {"record number 0",
       [](auto& b) {
         b.WriteRecords({testing::SampleRunner()});
         // Numbering starts at 1, so 0 names no record and must be refused like a number that is
         // too high, not turned into an offset before the first record.
         b.WriteHandoff(0);
       },
       "Record 0 not found in rwc.db2"},
  };
  for (const auto& c : cases) {
    testing::TestBench bench;
    c.setup(bench);
    Probe probe;
    EXPECT_EQ(bench.Run(probe.Program()), 1) << c.what;
    EXPECT_EQ(bench.device.fatal_message(), c.message) << c.what;
    // The message is read back from the screen at row 10, column 25, as well as from the device,
    // so it must really have been drawn.
    EXPECT_EQ(bench.Text(10, 25, static_cast<int>(c.message.size())), c.message) << c.what;
    EXPECT_TRUE(bench.launcher.started().empty()) << c.what;
    EXPECT_TRUE(probe.name.empty()) << c.what;
  }
}

TEST(Startup, APostingMarksTheHandoffAndNothingElseChanges) {
  testing::TestBench bench;
  bench.WriteRecords({testing::SampleRunner()});
  // The line is deliberately untidy, with blanks around a comma and an unquoted B. After the
  // posting it comes back in the regular form, with the third value turned from n to y and the
  // other five values unchanged.
  bench.WriteText("rwc.ovl", "\"A\", \"w\" ,\"n\",1,B,3\r\n");
  Probe probe;
  probe.post = true;
  bench.device.Press(Plain(keys::kEsc));
  bench.Run(probe.Program());
  EXPECT_EQ(bench.ReadText("rwc.ovl"), "\"A\",\"w\",\"y\",1,\"B\",3\r\n");
}

TEST(ReturnToMain, AFailedStartEndsQuietly) {
  testing::TestBench bench;
  bench.WriteRecords({testing::SampleRunner()});
  bench.WriteHandoff(1);
  // The launcher refuses to start meru. The exit code becomes 1, but this is not the fatal path:
  // no message is set, and the cursor is left at row 10, column 25.
  bench.launcher.Fail(true);
  Probe probe;
  bench.device.Press(Plain(keys::kEsc));
  EXPECT_EQ(bench.Run(probe.Program()), 1);
  EXPECT_EQ(bench.console.cursor().row, 10);
  EXPECT_EQ(bench.console.cursor().column, 25);
  EXPECT_TRUE(bench.device.fatal_message().empty());
}

// Sets up a two-drive machine from two folders: the data files lie on drive B, and drive A is
// where the program disk is expected. The tests then vary what drive A holds when the program ends
// and asks for that disk.
class FloppyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_a_ = bench_.dir() / "a";
    drive_b_ = bench_.dir() / "b";
    std::filesystem::create_directories(drive_a_ / "sub");
    std::filesystem::create_directories(drive_b_);
    bench_.WriteRecords({testing::SampleRunner()});
    bench_.WriteHandoff(1);
    for (const char* name : {"rwc.db2", "rwc.ovl"}) {
      // The bench writes into its own folder, so the files are moved. Afterwards they can be found
      // on drive B alone.
      std::filesystem::rename(bench_.File(name), drive_b_ / name);
    }
    bench_.UseDrives(drive_a_, drive_b_, drive_a_ / "sub");
    // The prompt and its error lines are overwritten before Run returns, so they can be checked
    // only in snapshots taken at the waits for a key.
    bench_.device.KeepSnapshots(true);
  }
  // Row 14 of the screen shown at the n-th wait for a key.
  std::string Row14(size_t n) const { return bench_.device.snapshots().at(n).at(13); }
  testing::TestBench bench_;
  std::filesystem::path drive_a_, drive_b_;
};

TEST_F(FloppyTest, WithTheProgramDiskInPlaceItSaysPleaseWaitAndStartsMeru) {
  // Finding a file called meru on drive A is what makes the disk the right one. The wrong-disk
  // test differs by leaving it out.
  std::ofstream(drive_a_ / "meru") << "#!/bin/sh\n";
  Probe probe;
  probe.post = true;
  bench_.device.Press(Plain(keys::kEsc));    // leaves the probe's screen
  bench_.device.Press(Extended(keys::kF3));  // any key but Esc: the disk is in
  EXPECT_EQ(bench_.Run(probe.Program()), 0);
  // Snapshot 0 is the probe's own screen and snapshot 1 the prompt. Index 7 is row 8, and the 34
  // characters from offset 22 fill columns 23 to 56.
  EXPECT_EQ(bench_.device.snapshots().at(1).at(7).substr(22, 34),
            "I N S E R T   I N   D R I V E   A:");
  EXPECT_EQ(bench_.Text(14, 20, 30), "          Please wait: Working");
  // The text begins in column 30 after ten blanks, and "Please wait: " takes 13 columns, so column
  // 43 is the W of Working.
  EXPECT_EQ(bench_.console.At(14, 43).attr, (platform::Attr{16, 7}));
  EXPECT_EQ(bench_.launcher.started(), std::vector<std::string>{"meru"});
  // The data files came from drive B.
  EXPECT_EQ(probe.name, "Smith, Joanna         ");
  EXPECT_EQ(bench_.ReadText("b/rwc.ovl"), "\"M\",\"w\",\"y\",1,\"P\",0\r\n");
}

TEST_F(FloppyTest, AWrongDiskBeepsAndEscEndsWithoutMeru) {
  Probe probe;
  // The first Esc leaves the probe's screen, x claims that the disk is in, and the last Esc gives
  // up at the repeated prompt. Giving up counts as a normal end, hence exit code 0.
  bench_.device.Press(Plain(keys::kEsc));
  bench_.device.Press(Plain('x'));
  bench_.device.Press(Plain(keys::kEsc));
  EXPECT_EQ(bench_.Run(probe.Program()), 0);
  // The third wait, index 2, is the prompt shown again after the refusal. The 41 characters from
  // offset 19 cover columns 20 to 60.
  EXPECT_EQ(Row14(2).substr(19, 41), " Incorrect or corrupted disk in Drive A: ");
  EXPECT_EQ(bench_.device.bells(), 1);
  EXPECT_TRUE(bench_.launcher.started().empty());
  // The error line must be wiped before the program ends.
  EXPECT_EQ(bench_.Row(14), std::string(80, ' '));
}

TEST_F(FloppyTest, WithoutDriveBTheStartSaysSo) {
  // Replaces the drives that SetUp chose. No key is queued, because the start fails before any
  // screen waits.
  bench_.UseDrives(drive_a_, std::nullopt, drive_a_ / "sub");
  Probe probe;
  EXPECT_EQ(bench_.Run(probe.Program()), 1);
  EXPECT_EQ(bench_.device.fatal_message(), "Drive B: not ready");
  EXPECT_TRUE(bench_.launcher.started().empty());
}

TEST_F(FloppyTest, ADriveThatIsGoneIsNotReady) {
  Probe probe;
  bench_.device.Press(Plain(keys::kEsc));
  bench_.device.Press(Plain(' '));
  bench_.device.Press(Plain(keys::kEsc));
  ProgramDescription program = probe.Program();
  // The original work function is copied out first, since the new one calls it after program.work
  // has been replaced.
  auto work = program.work;
  program.work = [&](FrameState& frame) {
    const bool posted = work(frame);
    // The folder goes after the screen has ended and before the prompt looks for the disk, so the
    // start itself still finds its drives in order.
    std::filesystem::remove_all(drive_a_);  // the floppy was taken out
    return posted;
  };
  EXPECT_EQ(bench_.Run(program), 0);
  // A drive that cannot be read gets its own wording, distinct from a wrong disk, padded to the
  // same 41 columns.
  EXPECT_EQ(Row14(2).substr(19, 41), "            Drive not ready              ");
  EXPECT_EQ(bench_.device.bells(), 1);
}

}  // namespace
}  // namespace rwc::frame
