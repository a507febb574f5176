// The small files at a program's start and end: strange files in their place, what a program
// started from the shell says, leftovers of a crashed rewrite, and the hand-off written after a
// posting on a failing disk.
#include <gtest/gtest.h>
#include <utime.h>

#include <cerrno>
#include <ctime>

#include "frame/program.h"
#include "platform/file_io.h"
#include "tests/frame/strange_files.h"
#include "tests/support/bench.h"

namespace rwc::frame {
namespace {

using platform::Plain;
namespace keys = platform::keys;

// A program whose screen waits for one key and may report a posting.
ProgramDescription Probe(char* color_set, bool post = false,
                         std::function<void()> before_end = {}) {
  // The closure copies the pointer, post and before_end, so the caller's char must live until Run
  // returns.
  return ProgramDescription{"probe", false, [=](FrameState& frame) {
                              *color_set = frame.ColorSet();
                              frame.machine.device.WaitKey();
                              // This hook runs after the key and before the program's closing
                              // writes, which lets a test bring in trouble that the start never
                              // meets.
                              if (before_end) before_end();
                              return post;
                            }};
}

class StrangeFileAtStart : public ::testing::TestWithParam<testing::Strange> {};

TEST_P(StrangeFileAtStart, AsRwcCnfTheProgramRunsWithTheDefaults) {
  testing::TestBench bench;
  bench.WriteRecords({testing::SampleRunner()});
  bench.WriteHandoff(1);
  // This must stop the test on failure: programs also run without any rwc.cnf, so a file that was
  // not made would let the rest pass without testing anything.
  ASSERT_TRUE(testing::MakeStrange(bench.File("rwc.cnf"), GetParam()));
  char color_set = 0;
  bench.device.Press(Plain(keys::kEsc));
  EXPECT_EQ(bench.Run(Probe(&color_set)), 0);
  // The huge file opens with a valid line whose fourth value, the colour set, is 1. Getting 3
  // shows that the file was rejected as a whole and its first line was not used.
  EXPECT_EQ(color_set, '3');
  EXPECT_EQ(bench.launcher.started(), std::vector<std::string>{"meru"});
}

// Unlike rwc.cnf, the hand-off has no defaults to fall back on, so a strange file in its place is
// fatal. The run must also return at all: a plain read would hang on the FIFO and never reach the
// end of the device.
TEST_P(StrangeFileAtStart, AsRwcOvlTheProgramStopsWithAMessage) {
  testing::TestBench bench;
  bench.WriteRecords({testing::SampleRunner()});
  ASSERT_TRUE(testing::MakeStrange(bench.File("rwc.ovl"), GetParam()));
  char color_set = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(bench.Run(Probe(&color_set)), 1);
  // The file is there: nothing is said about starting from meru.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The huge file is an ordinary one and fails on its size. The FIFO and the link fail on their
  // type, and the link is judged by the device it points to.
  const bool regular =
      GetParam() != testing::Strange::kFifo && GetParam() != testing::Strange::kDevZero;
  const std::string message = regular ? "File too large: rwc.ovl" : "Not a regular file: rwc.ovl";
  EXPECT_EQ(bench.device.fatal_message(), message);
  EXPECT_EQ(bench.Text(10, 25, static_cast<int>(message.size())), message);
  EXPECT_TRUE(bench.launcher.started().empty());
}

// Runs both tests above for three of the kinds; kJustTooLong is not among them. The last argument
// names the instances, and gtest accepts only letters, digits and underscores there, without
// duplicates.
INSTANTIATE_TEST_SUITE_P(Kinds, StrangeFileAtStart,
                         ::testing::Values(testing::Strange::kFifo, testing::Strange::kDevZero,
                                           testing::Strange::kHugeSparse),
                         [](const auto& kind) { return testing::StrangeName(kind.param); });

// The hint is printed only when rwc.ovl is missing, which is how a start without meru shows
// itself. In the first case rwc.db2 is missing too, yet the message names rwc.ovl, so the hand-off
// is looked for first.
TEST(StartedFromTheShell, WithoutRwcOvlStandardErrorNamesMeru) {
  struct Case {
    std::string what;
    bool handoff;
    std::string message;
    std::string said;
  } cases[] = {
      {"no rwc.ovl", false, "File not found: rwc.ovl",
       "probe is started from meru, which chooses the participant.\n"},
      {"rwc.ovl but no rwc.db2", true, "File not found: rwc.db2", ""},
  };
  // The word probe in the expected hint is the name given in the ProgramDescription.
  for (const auto& c : cases) {
    testing::TestBench bench;
    if (c.handoff) bench.WriteHandoff(1);
    char color_set = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(bench.Run(Probe(&color_set)), 1) << c.what;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.what;
    EXPECT_EQ(bench.device.fatal_message(), c.message) << c.what;
  }
}

TEST(Startup, RemovesOldLeftoversOfACrashedRewrite) {
  testing::TestBench bench;
  bench.WriteRecords({testing::SampleRunner()});
  bench.WriteHandoff(1);
  const std::time_t now = std::time(nullptr);
  bench.WriteText(".rwc.ovl.tmp-k3Jd9Q", "\"M\",\"w\",\"y\"");
  bench.WriteText(".rwc.cnf.tmp-a1B2c3", "x");
  // Sets both the access and the modification time back by 3600 seconds. The other leftover keeps
  // its present time, so age is the one thing that decides between them.
  const utimbuf hour_ago{now - 3600, now - 3600};
  ASSERT_EQ(::utime(bench.File(".rwc.ovl.tmp-k3Jd9Q").c_str(), &hour_ago), 0);
  char color_set = 0;
  bench.device.Press(Plain(keys::kEsc));
  bench.Run(Probe(&color_set));
  EXPECT_FALSE(std::filesystem::exists(bench.File(".rwc.ovl.tmp-k3Jd9Q")));
  // Just made: perhaps another program's rewrite under way.
  EXPECT_TRUE(std::filesystem::exists(bench.File(".rwc.cnf.tmp-a1B2c3")));
}

// The last number given to InjectFlushFailures is how many flushes succeed before one fails. With
// 0 the new file's flush fails and the old hand-off must stay whole. With 1 that flush succeeds
// and the folder's fails, when the new line is already in place. Neither may keep meru from
// starting.
TEST(Startup, AHandoffWrittenOnAFailingDiskHoldsOneLineAndMeruStarts) {
  struct Case {
    std::string what;
    int fail_after;
    bool marked;  // rwc.ovl holds the posting mark
  } cases[] = {
      {"the new file's flush fails", 0, false},
      {"the folder's flush fails", 1, true},
  };
  for (const auto& c : cases) {
    testing::TestBench bench;
    bench.WriteRecords({testing::SampleRunner()});
    bench.WriteHandoff(1);
    const std::string before = bench.ReadText("rwc.ovl");
    char color_set = 0;
    bench.device.Press(Plain(keys::kEsc));
    // Passed as before_end, so the count begins after the start-up is over and the first flush
    // counted belongs to the closing rewrite.
    const auto fail = [&] { platform::io::InjectFlushFailures(1, EIO, c.fail_after); };
    EXPECT_EQ(bench.Run(Probe(&color_set, true, fail)), 0) << c.what;
    // The injected failure is not tied to the bench, so it is cleared here before it can reach the
    // next case.
    platform::io::InjectFlushFailures(0, 0);
    EXPECT_EQ(bench.ReadText("rwc.ovl"), c.marked ? "\"M\",\"w\",\"y\",1,\"P\",0\r\n" : before)
        << c.what;
    EXPECT_EQ(bench.launcher.started(), std::vector<std::string>{"meru"}) << c.what;
    for (const auto& e : std::filesystem::directory_iterator(bench.dir())) {
      // With a start position of 0, rfind returns 0 exactly when the name begins with .rwc. The
      // check therefore finds a temporary file left by the failed rewrite.
      EXPECT_NE(e.path().filename().string().rfind(".rwc", 0), 0u) << e.path();
    }
  }
}

}  // namespace
}  // namespace rwc::frame
