// meru and the small files: strange files as rwc.ovl and rwc.cnf, leftovers of a crashed
// rewrite, a shared rwc.cnf behind a symlink, and rwc.ovl and rwc.cnf written on a failing disk.
#include <gtest/gtest.h>
#include <utime.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "frame/data_files.h"
#include "frame/session.h"
#include "meru/launch.h"
#include "platform/file_io.h"
#include "tests/frame/strange_files.h"
#include "tests/meru/meru_bench.h"

namespace rwc::testing {
namespace {

bool Contains(const std::string& row, const std::string& text) {
  return row.find(text) != std::string::npos;
}

// A row of the screen meru showed when it read the key from_end keys before the last.
std::string Shown(const MeruBench& bench, int row, size_t from_end = 0) {
  return bench.RowAt(bench.ScreenCount() - 1 - from_end, row);
}

class StrangeFilesForMeru : public ::testing::TestWithParam<Strange> {};

TEST_P(StrangeFilesForMeru, TheMenuOpensInMonochromeAndAProgramStarts) {
  MeruBench bench;
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
  ASSERT_TRUE(MakeStrange(bench.File("rwc.ovl"), GetParam()));
  ASSERT_TRUE(MakeStrange(bench.File("rwc.cnf"), GetParam()));
  bench.Press(kEnter);
  bench.Type("1");
  EXPECT_EQ(bench.Run(), 0);
  // rwc.ovl names nobody to come back to: meru began at its Participants Menu.
  EXPECT_TRUE(Contains(Shown(bench, 1, 1), "P A R T I C I P A N T S   M E N U"));
  EXPECT_EQ(bench.console.At(2, 1).attr.bg, frame::FillColorRoles('3')[14]);
  EXPECT_EQ(bench.launcher.started(), std::vector<std::string>{"evlog"});
  EXPECT_TRUE(
      std::filesystem::is_regular_file(std::filesystem::symlink_status(bench.File("rwc.ovl"))));
  EXPECT_EQ(bench.ReadText("rwc.ovl"), "\"F\",\"e\",\"n\",1,\"1\",1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, StrangeFilesForMeru,
                         ::testing::Values(Strange::kFifo, Strange::kDevZero, Strange::kHugeSparse),
                         [](const auto& kind) { return StrangeName(kind.param); });

TEST(MeruStart, RemovesOnlyOldLeftoversOfACrashedRewrite) {
  MeruBench bench;
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
  bench.WriteText(".rwc.ovl.tmp-Qw3rT9", "\"F\",\"e\"");
  bench.WriteText(".rwc.cnf.tmp-Zx8cV7", "\"1\"");
  const std::time_t hour_ago = std::time(nullptr) - 3600;
  const utimbuf old{hour_ago, hour_ago};
  ASSERT_EQ(::utime(bench.File(".rwc.ovl.tmp-Qw3rT9").c_str(), &old), 0);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_FALSE(std::filesystem::exists(bench.File(".rwc.ovl.tmp-Qw3rT9")));
  // Just made: perhaps a program replacing rwc.cnf right now.
  EXPECT_TRUE(std::filesystem::exists(bench.File(".rwc.cnf.tmp-Zx8cV7")));
}

TEST(Display, ASymlinkedRwcCnfGetsTheNewSettingsAtItsTarget) {
  MeruBench bench;
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
  std::filesystem::create_directory(bench.File("club"));
  bench.WriteText("club/shared.cnf", "\"a\",\"b\",\"c\",\"2\",\"1\"\r\n");
  std::filesystem::create_symlink("club/shared.cnf", bench.File("rwc.cnf"));
  bench.Press(kEnter);
  bench.Type("6");
  bench.Type("1");
  bench.Press(kEnter);
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_TRUE(Contains(Shown(bench, 23, 1), "Display settings saved in rwc.cnf."));
  EXPECT_TRUE(std::filesystem::is_symlink(bench.File("rwc.cnf")));
  EXPECT_EQ(bench.ReadText("club/shared.cnf"), "\"a\",\"b\",\"c\",\"1\",\"1\"\r\n");
}

TEST(Display, OnAFailingDiskSaysWhatRwcCnfHolds) {
  const std::string before = "\"a\",\"b\",\"c\",\"2\",\"1\"\r\n";
  const std::string after = "\"a\",\"b\",\"c\",\"1\",\"1\"\r\n";
  struct Case {
    std::string what;
    int flushes_before;  // that succeed: the new file's, then its folder's
    std::string said;
    std::string held;
    uint8_t background;  // role 14 of the colour set meru shows then
    bool form_open;      // the form stays for another try
  } cases[] = {
      {"the new file's flush fails", 0,
       "rwc.cnf could not be written: the display settings were not changed.", before, 4, true},
      {"the folder's flush fails", 1,
       "Display settings saved, but the disk reported an error: check the disk.", after, 1, false},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
    bench.WriteText("rwc.cnf", before);
    bench.Press(kEnter);
    bench.Type("6");
    bench.Type("1");
    bench.Press(kEnter);
    bench.Press(kEnter);
    if (c.form_open) bench.Press(kEsc);
    bench.Type("1");  // evlog starts: meru ends with the Functions Menu on the screen
    platform::io::InjectFlushFailures(1, EIO, c.flushes_before);
    bench.Run();
    platform::io::InjectFlushFailures(0, 0);
    EXPECT_TRUE(Contains(Shown(bench, 23, c.form_open ? 1 : 0), c.said)) << c.what;
    EXPECT_EQ(bench.ReadText("rwc.cnf"), c.held) << c.what;
    EXPECT_EQ(bench.console.At(2, 1).attr.bg, c.background) << c.what;
  }
}

TEST(Return, OnAFailingDiskSaysWhatRwcOvlHolds) {
  const std::string marked = "\"F\",\"e\",\"y\",1,\"1\",1\r\n";
  struct Case {
    std::string what;
    int flushes_before;  // that succeed: the new file's, then its folder's
    std::string said;
    std::string held;
  } cases[] = {
      {"the new file's flush fails", 0,
       "Event posted for Smith, Joanna. rwc.ovl could not be rewritten: check the", marked},
      {"the folder's flush fails", 1,
       "Event posted for Smith, Joanna. rwc.ovl was rewritten, but the disk reported",
       "\"\",\"e\",\"n\",1,\"1\",1\r\n"},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
    bench.WriteText("rwc.ovl", marked);
    // meru comes back from the evlog it started for Smith, who posted.
    std::error_code error;
    const auto folder =
        std::filesystem::weakly_canonical(bench.File("rwc.ovl"), error).parent_path();
    bench.launcher.HandOn(meru::kReturnSetting, meru::ReturnText({1, 1, 1, "e", folder}));
    frame::session::PassNews(bench.launcher, frame::session::kPostedSetting, "1");
    bench.Press(kEsc);
    bench.Press(kEsc);
    platform::io::InjectFlushFailures(1, EIO, c.flushes_before);
    bench.Run();
    platform::io::InjectFlushFailures(0, 0);
    EXPECT_TRUE(Contains(Shown(bench, 1, 1), "F U N C T I O N S   M E N U")) << c.what;
    EXPECT_TRUE(Contains(Shown(bench, 23, 1), c.said)) << c.what << ": " << Shown(bench, 23, 1);
    EXPECT_EQ(bench.ReadText("rwc.ovl"), c.held) << c.what;
  }
}

}  // namespace
}  // namespace rwc::testing
