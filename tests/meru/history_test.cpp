// meru and the history journal: the lines of a new year and a weekly goal, what the user is told
// when the history missed a change, and the History screen.
#include "meru/history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/journal.h"
#include "frame/record.h"
#include "meru/launch.h"
#include "tests/meru/meru_bench.h"

namespace rwc::testing {
namespace {

namespace keys = platform::keys;
namespace journal = frame::journal;
using frame::ParticipantRecord;

bool Contains(const std::string& row, const std::string& text) {
  return row.find(text) != std::string::npos;
}

// The journal's lines after the header, without their posting time.
std::vector<std::string> JournalLines(const MeruBench& bench) {
  const std::string text = bench.ReadText(std::string(journal::kFileName));
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return lines;
  EXPECT_EQ(lines.front(), journal::Header());
  lines.erase(lines.begin());
  for (auto& line : lines) {
    const size_t comma = line.find(',');
    EXPECT_TRUE(journal::PostedDate(line.substr(0, comma))) << line;
    line.erase(0, comma + 1);
  }
  return lines;
}

// This computer's calendar year, so that the year begun is no later than it.
int16_t CalendarYear() {
  return static_cast<int16_t>(static_cast<int>(meru::Today().year()));
}

ParticipantRecord Okafor() {
  ParticipantRecord r = Named('r', 'm', "Okafor", "Chidi");
  r.CurYear = static_cast<int16_t>(CalendarYear() - 1);
  r.CurYearDistance = 750.5;
  return r;
}

// The second participant chosen, a new year begun and a weekly goal set.
void NewYearAndGoal(MeruBench& bench) {
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Okafor()});
  bench.Press(kDown);
  bench.Press(kEnter);
  bench.Type("5");
  bench.Type("y");
  bench.Type("4");
  bench.Type("30");
  bench.Press(kEnter);
  bench.Type("9:15");
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
}

TEST(Journal, ANewYearAndAWeeklyGoalEachAddTheirLine) {
  MeruBench bench;
  NewYearAndGoal(bench);
  EXPECT_EQ(JournalLines(bench),
            (std::vector<std::string>{"2,Okafor,Chidi,new year,,,,,,mi,,,,," +
                                          std::to_string(CalendarYear()) + ",750.5,,",
                                      "2,Okafor,Chidi,weekly goal,,,,,,mi,,,,,,,30,9.25"}));
  EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 1 - 1, 23), "Weekly goal saved."));
}

TEST(Journal, AChangeTheHistoryMissedIsMadeAndSaysSo) {
  MeruBench bench;
  std::filesystem::create_directory(bench.File(std::string(journal::kFileName)));
  NewYearAndGoal(bench);
  const ParticipantRecord after = bench.ReadRecord(2);
  EXPECT_EQ(after.CurYear, CalendarYear());
  EXPECT_EQ(after.PrevYearDistance, 750.5);
  EXPECT_EQ(after.WeekGoalDistance, 30.0f);
  bool year_said = false;
  for (size_t n = 0; n < bench.ScreenCount(); ++n) {
    year_said =
        year_said || Contains(bench.RowAt(n, 23), "The year " + std::to_string(CalendarYear()) +
                                                      " has begun for Okafor, Chidi; the "
                                                      "history missed it.");
  }
  EXPECT_TRUE(year_said);
  EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 1 - 1, 23),
                       "Weekly goal saved; the history missed it."));
  EXPECT_EQ(bench.device.bells(), 2);
}

TEST(Journal, APostingTheHistoryMissedIsAnnouncedSo) {
  struct Case {
    std::string what;
    bool back_from_evlog;  // meru's own session started evlog for record 2
    std::string handoff;
    std::string message;
  } cases[] = {
      {"back from evlog", true, "\"F\",\"e\",\"y\",2,\"1\",1\r\n",
       "Event posted for Okafor, Chidi; the history missed it."},
      {"evlog started from the shell", false, "\"M\",\"w\",\"y\",2,\"P\",0\r\n",
       "An event was posted, but the history missed it."},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Okafor()});
    bench.WriteText("rwc.ovl", c.handoff);
    if (c.back_from_evlog) {
      std::error_code error;
      const auto folder =
          std::filesystem::weakly_canonical(bench.File("rwc.ovl"), error).parent_path();
      bench.launcher.HandOn(meru::kReturnSetting, meru::ReturnText({2, 1, 1, "e", folder}));
    }
    journal::PassMissed(bench.launcher, true);
    bench.Press(kUp);
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    EXPECT_TRUE(Contains(bench.RowAt(0, 23), c.message)) << c.what;
    // Taken, so that the programs meru starts next do not inherit it.
    EXPECT_FALSE(bench.launcher.Inherited(journal::kMissedSetting).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace rwc::testing
