// The Functions Menu: starting the programs through rwc.ovl and coming back, the weekly goal,
// Begin a New Year, the display settings in rwc.cnf, and help on every menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "frame/data_files.h"
#include "frame/record.h"
#include "frame/session.h"
#include "meru/launch.h"
#include "platform/cp437.h"
#include "tests/meru/meru_bench.h"
#include "tests/support/record_compare.h"

namespace rwc::testing {
namespace {

namespace keys = platform::keys;
using frame::ParticipantRecord;

bool Contains(const std::string& row, const std::string& text) {
  return row.find(text) != std::string::npos;
}

// Two participants; the second is chosen in the Participants Menu.
void ChooseSecond(MeruBench& bench, const ParticipantRecord& second) {
  // Queues the keys that lead to the Functions Menu for record 2; nothing happens until Run. One
  // screen is kept for each key waited for: 0 is the Participants Menu, 1 the same after Down, 2
  // the Functions Menu, and 3 what the test's next key brings up. RowsAt counts rows from 0, RowAt
  // and FinalRow from 1.
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), second});
  bench.Press(kDown);
  bench.Press(kEnter);
}

TEST(StartProgram, HandOffLineForEachProgram) {
  struct Case {
    std::vector<platform::Key> keys;
    std::string program;
    std::string line;
  };
  // Expected fields after the "F": the program's letter, the posting flag still "n", the record
  // number, "1", and the menu item. The last case reaches item 3 with the pointer and Enter, and
  // has to give the same kind of line as typing a digit.
  const Case cases[] = {
      {{platform::Plain('1')}, "evlog", "\"F\",\"e\",\"n\",2,\"1\",1\r\n"},
      {{platform::Plain('2')}, "weekstat", "\"F\",\"w\",\"n\",2,\"1\",2\r\n"},
      {{platform::Extended(keys::kDown), platform::Extended(keys::kDown), platform::Plain(13)},
       "lifestat",
       "\"F\",\"l\",\"n\",2,\"1\",3\r\n"},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    ChooseSecond(bench, Named('c', 'k', "Okafor", "Chidi"));
    for (const auto& key : c.keys) bench.device.Press(key);
    EXPECT_EQ(bench.Run(), 0);
    EXPECT_EQ(bench.launcher.started(), std::vector<std::string>{c.program});
    // The bench's launcher notes the program's name, and rwc.ovl is still as meru wrote it.
    EXPECT_EQ(bench.ReadText("rwc.ovl"), c.line) << c.program;
  }
}

TEST(StartProgram, AProgramThatCannotStartIsNamedAndNotReopenedLater) {
  MeruBench bench;
  ChooseSecond(bench, Named('c', 'k', "Okafor", "Chidi"));
  bench.launcher.Fail(true);
  bench.Type("1");
  // After the failed start meru is still in the Functions Menu, so two Escs are needed to leave.
  // The last two screens are therefore the Functions Menu, where the message is looked for, and
  // the Participants Menu.
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_EQ(bench.launcher.started(), std::vector<std::string>{"evlog"});
  EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 2, 23),
                       "evlog could not be started: it is neither beside meru nor on the PATH."));
  // The failed start blanks the "F" and keeps the other fields. Together with the withdrawn return
  // setting below, this leaves nothing that would make a later start reopen the Functions Menu.
  EXPECT_EQ(bench.ReadText("rwc.ovl"), "\"\",\"e\",\"n\",2,\"1\",1\r\n");
  EXPECT_FALSE(bench.launcher.Inherited(meru::kReturnSetting).has_value());
}

// What a program started by meru hands back when it starts meru again: the environment that
// meru gave it, as the launcher keeps it.
void ReturnTo(MeruBench& bench, int participant, int functions_item, const std::string& module) {
  // The weakly canonical form also works while rwc.ovl does not exist yet. The folder is part of
  // the return point, and a return point for a different folder is not followed, so it has to be
  // spelled in resolved form.
  std::error_code error;
  const auto folder = std::filesystem::weakly_canonical(bench.File("rwc.ovl"), error).parent_path();
  bench.launcher.HandOn(meru::kReturnSetting,
                        meru::ReturnText({participant, 1, functions_item, module, folder}));
}

TEST(Return, ReopensTheFunctionsMenuAndAnnouncesAPostingOnce) {
  struct Case {
    std::string flag;
    bool announced;
    std::string ovl_after;
  };
  // An announced posting is used up: "F" becomes empty and "y" becomes "n". Without a posting,
  // rwc.ovl has to stay exactly as it was.
  const Case cases[] = {{"y", true, "\"\",\"e\",\"n\",2,\"1\",4\r\n"},
                        {"n", false, "\"F\",\"e\",\"n\",2,\"1\",4\r\n"}};
  for (const Case& c : cases) {
    MeruBench bench;
    bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Named('c', 'k', "Okafor", "Chidi")});
    bench.WriteText("rwc.ovl", "\"F\",\"e\",\"" + c.flag + "\",2,\"1\",4\r\n");
    ReturnTo(bench, 2, 4, "e");
    // evlog's news of its posting, which it leaves with the mark.
    if (c.announced) frame::session::PassNews(bench.launcher, frame::session::kPostedSetting, "2");
    // Splits the run into screen 0, with the message, and screen 1, where it has to be gone.
    // Without this key, screen 1 would be the Participants Menu and would prove nothing about the
    // message going away.
    bench.Press(kUp);  // any key: the message has been seen
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    const auto& first = bench.RowsAt(0);
    EXPECT_TRUE(Contains(first.at(0), "F U N C T I O N S   M E N U"));
    EXPECT_EQ(first.at(2).substr(4, 13), "Okafor, Chidi");
    // The pointer is back on the entry it was on: Weekly Goal.
    EXPECT_TRUE(Contains(first.at(9), "► 4. Weekly Goal"));
    EXPECT_EQ(Contains(first.at(22), "Event posted for Okafor, Chidi."), c.announced) << c.flag;
    EXPECT_FALSE(Contains(bench.RowsAt(1).at(22), "Event posted")) << c.flag;
    // Esc goes to the Participants Menu with the participant pointed at.
    EXPECT_EQ(bench.FinalRow(6).substr(0, 12), RowOf({{3, "►"}, {4, "   2"}}).substr(0, 12));
    EXPECT_EQ(bench.ReadText("rwc.ovl"), c.ovl_after) << c.flag;
    EXPECT_FALSE(bench.launcher.Inherited(meru::kReturnSetting).has_value());

    // Started again from the shell, meru opens the Participants Menu whatever rwc.ovl holds.
    MeruBench again;
    // A new bench has a launcher of its own with nothing handed on, which is what a start from the
    // shell looks like. The "F" and "y" in rwc.ovl must then have no effect, and the file must not
    // be rewritten.
    again.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Named('c', 'k', "Okafor", "Chidi")});
    again.WriteText("rwc.ovl", "\"F\",\"e\",\"y\",2,\"1\",4\r\n");
    again.Press(kEsc);
    again.Run();
    EXPECT_TRUE(Contains(again.FinalRow(1), "P A R T I C I P A N T S   M E N U"));
    EXPECT_FALSE(Contains(again.FinalRow(23), "Event posted"));
    EXPECT_EQ(again.ReadText("rwc.ovl"), "\"F\",\"e\",\"y\",2,\"1\",4\r\n");
  }
}

TEST(Return, APostingIsAnnouncedOnlyFromTheNewsOfThisSessionsEvlog) {
  struct Case {
    std::string started;  // the program this meru started for participant 2
    std::string ovl;
    int news;  // the record this session's evlog said it posted to; 0: none
    bool announced;
  };
  const Case cases[] = {
      {"e", "\"F\",\"e\",\"y\",2,\"1\",1\r\n", 2, true},
      // Another session's evlog posted for participant 1 meanwhile.
      {"e", "\"F\",\"e\",\"y\",1,\"1\",1\r\n", 0, false},
      // This meru started weekstat; the posting is another session's evlog's.
      {"w", "\"F\",\"e\",\"y\",2,\"1\",1\r\n", 0, false},
      // Not written by meru, and no news.
      {"e", "\"M\",\"e\",\"y\",2,\"1\",1\r\n", 0, false},
      // Another session's evlog rewrote rwc.ovl after this one's posting: the news holds.
      {"e", "\"F\",\"e\",\"n\",1,\"1\",1\r\n", 2, true},
  };
  for (const Case& c : cases) {
    MeruBench bench;
    bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Named('c', 'k', "Okafor", "Chidi")});
    bench.WriteText("rwc.ovl", c.ovl);
    // The return point names participant 2 in each case, even where rwc.ovl names 1. The title
    // check below therefore shows that the participant comes from the return point and not from
    // the shared file.
    ReturnTo(bench, 2, 1, c.started);
    if (c.news != 0) {
      frame::session::PassNews(bench.launcher, frame::session::kPostedSetting,
                               std::to_string(c.news));
    }
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    const auto& first = bench.RowsAt(0);
    EXPECT_EQ(first.at(2).substr(4, 13), "Okafor, Chidi") << c.ovl;
    EXPECT_EQ(Contains(first.at(22), "Event posted"), c.announced) << c.started << " " << c.ovl;
    // A posting that is not this session's has to stay in rwc.ovl unchanged, because the session
    // it belongs to may still read it.
    if (!c.announced) {
      EXPECT_EQ(bench.ReadText("rwc.ovl"), c.ovl) << c.started;
    }
  }
}

TEST(Return, AReturnPointForAnotherFolderOrAMissingRecordOpensTheParticipantsMenu) {
  MeruBench other;
  MeruBench bench;
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Named('c', 'k', "Okafor", "Chidi")});
  bench.WriteText("rwc.ovl", "\"F\",\"e\",\"n\",2,\"1\",1\r\n");
  // Builds a return point with the other bench's folder and hands it to this one. Participant and
  // program would fit here, so the folder alone is what makes meru ignore it, and it does so
  // without reopening the Functions Menu.
  ReturnTo(other, 2, 1, "e");
  bench.launcher.HandOn(meru::kReturnSetting, other.launcher.Inherited(meru::kReturnSetting));
  bench.Press(kEsc);
  bench.Run();
  EXPECT_TRUE(Contains(bench.FinalRow(1), "P A R T I C I P A N T S   M E N U"));

  // The opposite case: the folder is right, but the file holds one record and the return point
  // asks for the second. This time the user is told why the Participants Menu opened.
  MeruBench gone;
  gone.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
  ReturnTo(gone, 2, 1, "e");
  gone.Press(kEsc);
  gone.Run();
  EXPECT_TRUE(Contains(gone.FinalRow(1), "P A R T I C I P A N T S   M E N U"));
  EXPECT_TRUE(Contains(gone.FinalRow(23), "Record 2 is no longer in rwc.db2."));
}

TEST(Return, TwoSessionsOnOneFolderEachComeBackToTheirOwnParticipant) {
  MeruBench first;
  first.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Named('c', 'k', "Okafor", "Chidi")});
  MeruBench second;
  // Both benches work on the first one's folder, so they share rwc.db2 and rwc.ovl, while each
  // keeps its own launcher and with it its own return point.
  second.UseDrives(std::nullopt, std::nullopt, first.dir());

  // The first session opens weekstat for Smith (record 1), the second then evlog for Okafor.
  first.Press(kEnter).Type("2");
  EXPECT_EQ(first.Run(), 0);
  second.Press({kDown, kEnter}).Type("1");
  EXPECT_EQ(second.Run(), 0);
  ASSERT_EQ(second.launcher.started(), std::vector<std::string>{"evlog"});
  // Okafor's evlog posts an event and writes rwc.ovl back, as it read it, with UpdatedFlag "y".
  std::string error;
  // evlog itself does not run here. The test does in its place what it would leave behind: the
  // flag in the shared rwc.ovl, and the news in the second session's launcher only.
  auto posted = frame::ReadHandoff(first.File("rwc.ovl"), error);
  ASSERT_TRUE(posted.has_value()) << error;
  posted->UpdatedFlag = "y";
  ASSERT_EQ(frame::WriteHandoff(first.File("rwc.ovl"), *posted), frame::WriteResult::kWritten);
  frame::session::PassNews(second.launcher, frame::session::kPostedSetting, "2");
  const std::string ovl = first.ReadText("rwc.ovl");

  // weekstat ends and starts meru again: Smith's menu, no posting announced, rwc.ovl untouched;
  // Weekly Goal from there starts on Smith's goal and Lifetime Statistics hands over record 1.
  // (The screens of a bench's earlier runs come first.)
  const size_t back = first.ScreenCount();
  // The screen count is taken before the keys run, so index back is the first screen after the
  // return. "4" and Esc open and leave the goal form, at back + 1, and "3" then starts lifestat.
  first.Type("4").Press(kEsc).Type("3");
  EXPECT_EQ(first.Run(), 0);
  EXPECT_EQ(first.RowsAt(back).at(2).substr(4, 13), "Smith, Joanna");
  EXPECT_FALSE(Contains(first.RowsAt(back).at(22), "Event posted"));
  EXPECT_TRUE(Contains(first.RowsAt(back + 1).at(2), "Smith, Joanna"));
  EXPECT_EQ(first.launcher.started(), (std::vector<std::string>{"weekstat", "lifestat"}));
  // Record 1 in the line shows that the first session handed over its own participant, although
  // rwc.ovl named record 2 when it came back.
  EXPECT_EQ(first.ReadText("rwc.ovl"), "\"F\",\"l\",\"n\",1,\"1\",3\r\n");

  // Okafor's evlog ends: the second session comes back to Okafor and announces the posting, which
  // the first session's rwc.ovl no longer holds: it was rewritten when lifestat was started.
  first.WriteText("rwc.ovl", ovl);
  const size_t second_back = second.ScreenCount();
  second.Press(kEsc).Press(kEsc);
  second.Run();
  EXPECT_EQ(second.RowsAt(second_back).at(2).substr(4, 13), "Okafor, Chidi");
  EXPECT_TRUE(Contains(second.RowsAt(second_back).at(22), "Event posted for Okafor, Chidi."));
}

// What is typed into the two fields of the goal form, and the floats expected in the record. The
// rate is a pace in minutes for running and walking and a speed for cycling.
struct GoalCase {
  char activity;
  std::string distance;
  std::string rate;
  float stored_distance;
  float stored_rate;
};

TEST(WeeklyGoal, StoredAsTheProgramsReadIt) {
  // A pace typed as minutes:seconds is stored in decimal minutes: 8:30 gives 8 + 30 / 60 = 8.5.
  // For 8:20 the expected value is worked out in double and then narrowed, since 8.333... has no
  // exact float. An empty distance is stored as 0.
  const GoalCase cases[] = {
      {'r', "25", "8:30", 25.0f, 8.5f},
      {'w', "10.5", "12.25", 10.5f, 12.25f},
      {'r', "", "8:20", 0.0f, static_cast<float>(8 + 20 / 60.0)},
      {'c', "100", "15.5", 100.0f, 15.5f},
      // The largest goals weekstat shows.
      {'r', "999.9", "999:54", 999.9f, static_cast<float>(999 + 54 / 60.0)},
      {'c', "999.9", "999.9", 999.9f, 999.9f},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    ParticipantRecord r = Named(c.activity, 'm', "Okafor", "Chidi");
    ChooseSecond(bench, r);
    bench.Type("4");
    bench.ClearField();
    bench.Type(c.distance);
    bench.Press(kEnter);
    bench.ClearField();
    bench.Type(c.rate);
    bench.Press(kEnter);
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    r.WeekGoalDistance = c.stored_distance;
    r.WeekGoalRate = c.stored_rate;
    // Compares the whole record, so a goal that spilled into any other field would show as well.
    EXPECT_SAME_RECORD(bench.ReadRecord(2), r) << c.distance << " " << c.rate;
    EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 2, 23), "Weekly goal saved."));
  }
}

TEST(WeeklyGoal, ShownAsTypedAndAFigureLeftAloneKeepsItsValue) {
  MeruBench bench;
  ParticipantRecord r = Named('r', 'm', "Okafor", "Chidi");
  r.WeekGoalDistance = 25.0f;
  r.WeekGoalRate = 8.123457f;
  ChooseSecond(bench, r);
  bench.Type("4");
  // End puts the cursor behind the 25, so the 0 is added to it. Typed straight away, it would
  // replace the figure, as the next test shows.
  bench.Press(kEnd);
  bench.Type("0");  // 250
  bench.Press(kEnter);
  // Enter on the untouched pace. 8.123457 minutes are 8 minutes and about 7.4 seconds, which
  // minutes:seconds cannot show, so the form shows the decimals. The record comparison below
  // checks that the stored float has not changed by passing through the field.
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_EQ(bench.RowsAt(3).at(5), RowOf({{5, "Distance per week"}, {30, "25"}, {42, "miles"}}));
  EXPECT_EQ(bench.RowsAt(3).at(7),
            RowOf({{5, "Pace"}, {30, "8.123457"}, {42, "minutes per mile  (8:30 or 8.5)"}}));
  r.WeekGoalDistance = 250.0f;
  EXPECT_SAME_RECORD(bench.ReadRecord(2), r);
  EXPECT_TRUE(
      Contains(bench.RowAt(bench.ScreenCount() - 2, 18), "250 miles at 8.123457 minutes per mile"));
}

TEST(WeeklyGoal, AFigureTypedOnEnteringReplacesTheGoalShown) {
  MeruBench bench;
  ParticipantRecord r = Named('r', 'm', "Okafor", "Chidi");
  r.WeekGoalDistance = 25.0f;
  r.WeekGoalRate = 8.5f;
  ChooseSecond(bench, r);
  bench.Type("4");
  bench.Type("30");  // 25 shown: 30, not 2530
  bench.Press(kEnter);
  bench.Type("9:15");  // 8:30 shown
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  r.WeekGoalDistance = 30.0f;
  r.WeekGoalRate = 9.25f;
  EXPECT_SAME_RECORD(bench.ReadRecord(2), r);
  // No bell: the first character of each figure was accepted as the start of a new one, the colon
  // in 9:15 included, and 9:15 was stored as 9.25.
  EXPECT_EQ(bench.device.bells(), 0);
}

TEST(WeeklyGoal, AWrongPaceIsRefusedUntilCorrected) {
  MeruBench bench;
  ParticipantRecord r = Named('r', 'k', "Okafor", "Chidi");
  ChooseSecond(bench, r);
  bench.Type("4");
  bench.Press(kEnter);
  bench.ClearField();
  // 75 seconds are more than a minute holds, so Enter rings the bell and stays in the field. The
  // text is kept with the cursor at its end: two Backspaces leave "5:", and "15" makes it 5:15,
  // stored as 5.25.
  bench.Type("5:75");
  bench.Press(kEnter);
  bench.Press(kBackspace);
  bench.Press(kBackspace);
  bench.Type("15");
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_EQ(bench.ReadRecord(2).WeekGoalRate, 5.25f);
  bool named = false;
  // Searches all the screens for the message, so the test does not depend on how many keys it
  // takes to reach it.
  for (size_t n = 0; n < bench.ScreenCount(); ++n) {
    named = named || Contains(bench.RowAt(n, 23), "Type the pace as minutes:seconds (8:30)");
  }
  EXPECT_TRUE(named);
  EXPECT_EQ(bench.device.bells(), 1);
}

TEST(WeeklyGoal, AFigureWeekstatCannotShowIsRefusedInWords) {
  struct Case {
    char activity;
    char unit;
    std::string distance;
    std::string rate;
    std::string message;
  };
  // The limit is 999.9, and values just above it are refused, not rounded down: 999:57 is 999 + 57
  // / 60 = 999.95 minutes. The message names the distance, pace or speed in the participant's own
  // unit.
  const Case cases[] = {
      {'r', 'm', "1000", "", "The distance can be at most 999.9 miles: weekstat shows no more."},
      {'r', 'k', "", "1000:00",
       "The pace can be at most 999.9 minutes per kilometre: weekstat shows no more."},
      {'w', 'm', "", "999:57",
       "The pace can be at most 999.9 minutes per mile: weekstat shows no more."},
      {'c', 'm', "", "999.95",
       "The speed can be at most 999.9 miles per hour: weekstat shows no more."},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    ChooseSecond(bench, Named(c.activity, c.unit, "Okafor", "Chidi"));
    const std::string before = bench.ReadText("rwc.db2");
    bench.Type("4");
    bench.ClearField();
    bench.Type(c.distance);
    bench.Press(kEnter);
    bench.ClearField();
    bench.Type(c.rate);
    bench.Press(kEnter);  // refused: the form stays
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    // Three Escs follow the refusal, so the third screen from the end is the form with its
    // message. The message is centred in 80 columns: the first one has 64 characters and starts in
    // column (80 - 64) / 2 + 1 = 9.
    EXPECT_EQ(bench.RowAt(bench.ScreenCount() - 3, 23),
              RowOf({{(80 - static_cast<int>(c.message.size())) / 2 + 1, c.message}}))
        << c.message;
    EXPECT_EQ(bench.ReadText("rwc.db2"), before) << c.message;
    EXPECT_EQ(bench.device.bells(), 1) << c.message;
  }
}

TEST(WeeklyGoal, APaceWithFewSecondsShowsItsLeadingZero) {
  MeruBench bench;
  ParticipantRecord r = Named('r', 'm', "Okafor", "Chidi");
  r.WeekGoalDistance = 25.0f;
  // 7:09 is 7.15 minutes, which a float holds only approximately. The display has to round to the
  // whole second and pad it to two digits, or it would read 7:08 or 7:9.
  r.WeekGoalRate = static_cast<float>(7 + 9 / 60.0);
  ChooseSecond(bench, r);
  bench.Type("4");
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_TRUE(Contains(bench.RowsAt(2).at(17), "25 miles at 7:09 minutes per mile"));
  EXPECT_EQ(bench.RowsAt(3).at(7),
            RowOf({{5, "Pace"}, {30, "7:09"}, {42, "minutes per mile  (8:30 or 8.5)"}}));
}

// A participant whose year 2019 ends with 750.5 miles, before the computer's calendar year.
ParticipantRecord YearEnding() {
  ParticipantRecord r = Named('r', 'm', "Okafor", "Chidi");
  r.CurYear = 2019;
  r.CurYearDistance = 750.5;
  r.PrevYear = 2018;
  r.PrevYearDistance = 600;
  // 2011 and 2012 tie at 700, so a year that enters the table also shows which of two equal years
  // drops out: the one listed later.
  r.TopYears = {{{2010, 900}, {2011, 700}, {2012, 700}}};
  return r;
}

// The record as it should be once the year has begun. The old year is copied before it is
// advanced, and the highest years are left as they are: a test that expects them to change sets
// them itself.
ParticipantRecord Begun(ParticipantRecord r) {
  r.PrevYear = r.CurYear;
  r.PrevYearDistance = r.CurYearDistance;
  r.CurYear = static_cast<int16_t>(r.CurYear + 1);
  r.CurYearDistance = 0;
  return r;
}

int16_t CalendarYearNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int16_t>(local.tm_year + 1900);
}

TEST(NewYear, ConfirmedYearIsWrittenWithTheTopYearsHighestFirst) {
  MeruBench bench;
  ParticipantRecord r = YearEnding();
  // Gives each byte of this area its own value, up to 256 of them, so that the record comparison
  // notices if the write clears or shifts bytes that the new year has nothing to do with.
  for (size_t i = 0; i < r.MainArea2.size(); ++i) r.MainArea2[i] = static_cast<uint8_t>(i);
  ChooseSecond(bench, r);
  bench.Type("5");
  bench.Type("y");  // a year not later than the calendar's: no second question
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  const auto& question = bench.RowsAt(3);
  EXPECT_TRUE(Contains(question.at(8), "Begin the year 2020 for Okafor, Chidi?"));
  EXPECT_TRUE(Contains(question.at(10), "2019 becomes the previous year with 750.5 miles."));
  // The sentence is too long for one line of the box and wraps, with the borders in columns 5 and
  // 76. These rows are compared in full to fix the place of the break as well as the words.
  EXPECT_EQ(question.at(11),
            RowOf({{5, "║"},
                   {7, "It becomes the second highest year; 2012 (700.0 miles) drops out of"},
                   {76, "║"}}));
  EXPECT_EQ(question.at(12), RowOf({{5, "║"}, {7, "the three."}, {76, "║"}}));
  EXPECT_TRUE(Contains(question.at(13), "The distance of 2020 starts at 0."));
  ParticipantRecord expected = Begun(r);
  // 750.5 lies between 900 and 700, so 2019 goes second, 2011 moves to third and 2012 is lost.
  expected.TopYears = {{{2010, 900}, {2019, 750.5}, {2011, 700}}};
  EXPECT_SAME_RECORD(bench.ReadRecord(2), expected);
  EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 2, 23),
                       "The year 2020 has begun for Okafor, Chidi."));
}

TEST(NewYear, TheQuestionSaysWhatTheEndedYearDoesAmongTheHighest) {
  struct Case {
    std::array<frame::TopYear, 3> tops;
    std::string line;
  };
  // In the first case the ended year equals the third highest at 750.5, and a tie does not get in.
  // In the other two a slot is empty, so the year enters without pushing one out.
  const Case cases[] = {
      {{{{2010, 900}, {2011, 800}, {2012, 750.5}}}, "It does not reach the three highest years."},
      {{{{2010, 700}, {2011, 600}, {}}}, "It becomes the highest year."},
      {{{{2010, 900}, {2011, 800}, {}}}, "It becomes the third highest year."},
  };
  for (const Case& c : cases) {
    MeruBench bench;
    ParticipantRecord r = YearEnding();
    r.TopYears = c.tops;
    ChooseSecond(bench, r);
    bench.Type("5");
    // The first Esc answers the question with no; the other two leave the Functions Menu and the
    // Participants Menu.
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    EXPECT_TRUE(Contains(bench.RowsAt(3).at(11), c.line)) << c.line;
  }
}

TEST(NewYear, TheBoxHoldsItsLongestLines) {
  MeruBench bench;
  ParticipantRecord r = YearEnding();
  r.UnitsCode = 'k';
  // Nine-digit distances, shown with thousands separators, and the longer unit name give the
  // question about the most text it has to wrap.
  r.CurYearDistance = 123456789.5;
  r.TopYears = {{{2010, 987654321.5}, {2011, 876543210.5}, {2012, 100000000.5}}};
  ChooseSecond(bench, r);
  bench.Type("5");
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  const auto& question = bench.RowsAt(3);
  EXPECT_TRUE(Contains(question.at(10), "2019 becomes the previous year with 123,456,789.5"));
  int bottom = 0;
  // Walks down the box from row 9 until its bottom border turns up, checking both borders on the
  // way. Columns 5 and 76 are indexes 4 and 75.
  for (int row = 9; row <= 23 && bottom == 0; ++row) {
    // Split into characters first: the border characters take several bytes in UTF-8, so a byte
    // index would not be a column.
    const std::u32string cells = Cells(question.at(static_cast<size_t>(row - 1)));
    ASSERT_EQ(cells.size(), 80u);
    if (cells[4] == U'╚') bottom = row;
    EXPECT_TRUE(cells[4] == U'║' || cells[4] == U'╚') << "row " << row;
    EXPECT_TRUE(cells[75] == U'║' || cells[75] == U'╝') << "row " << row;
    // The text stays inside the border with a blank on either side.
    if (bottom == 0) {
      EXPECT_TRUE(cells[5] == U' ' && cells[74] == U' ') << "row " << row;
    }
  }
  // Fails if no bottom border was found, which leaves 0, and if the box closes before its text can
  // have been shown.
  EXPECT_GT(bottom, 13);
}

TEST(NewYear, AYearLaterThanTheCalendarIsAskedASecondTime) {
  const int16_t calendar = CalendarYearNow();
  for (const uint8_t second : {uint8_t{'y'}, uint8_t{'n'}}) {
    MeruBench bench;
    ParticipantRecord r = YearEnding();
    // With the current year equal to the calendar's, the year to begin is the one after it, and
    // that brings up the second question. The first "y" must not write anything yet: answered with
    // "n", the file has to keep its bytes.
    r.CurYear = calendar;
    ChooseSecond(bench, r);
    const std::string before = bench.ReadText("rwc.db2");
    bench.Type("5");
    bench.Type("y");
    bench.Press(platform::Plain(second));
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    const std::string next = std::to_string(calendar + 1);
    // "5" brings up the first question as screen 3, and "y" the second as screen 4.
    const auto& again = bench.RowsAt(4);
    EXPECT_EQ(again.at(8),
              RowOf({{5, "║"},
                     {7, "The year " + next + " is later than this computer's calendar year, " +
                             std::to_string(calendar) + "."},
                     {76, "║"}}));
    EXPECT_TRUE(Contains(again.at(9), "If the new year has been begun already, answer N."));
    EXPECT_TRUE(Contains(again.at(11), "Begin " + next + " for Okafor, Chidi all the same?"));
    if (second == 'y') {
      ParticipantRecord expected = Begun(r);
      expected.TopYears = {{{2010, 900}, {calendar, 750.5}, {2011, 700}}};
      EXPECT_SAME_RECORD(bench.ReadRecord(2), expected);
    } else {
      EXPECT_EQ(bench.ReadText("rwc.db2"), before);
    }
  }
}

TEST(NewYear, TheQuestionShowsWhatAnotherProgramPostedMeanwhile) {
  MeruBench bench;
  ParticipantRecord r = YearEnding();
  ChooseSecond(bench, r);
  ParticipantRecord posted = r;
  posted.CurYearDistance = 950;
  // The callback rewrites the file just before the "5" arrives, while the menu is already open.
  // The question must therefore come from a fresh read of the record: 950 beats 900 and makes 2019
  // the highest year, where the 750.5 read earlier would make it second.
  bench.device.PressAfter(
      [&] {
        bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), posted});
      },
      platform::Plain('5'));
  bench.Type("y");
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  const auto& question = bench.RowsAt(3);
  EXPECT_TRUE(Contains(question.at(10), "2019 becomes the previous year with 950.0 miles."));
  EXPECT_TRUE(Contains(question.at(11), "It becomes the highest year;"));
  ParticipantRecord expected = Begun(posted);
  expected.TopYears = {{{2019, 950}, {2010, 900}, {2011, 700}}};
  EXPECT_SAME_RECORD(bench.ReadRecord(2), expected);
}

TEST(NewYear, AYearBegunElsewhereWhileAskingIsNotBegunAgain) {
  MeruBench bench;
  ParticipantRecord r = YearEnding();
  ChooseSecond(bench, r);
  const ParticipantRecord elsewhere = Begun(r);
  bench.Type("5");
  // Here the file changes later, when the question is already on the screen and before its answer.
  // Writing without another look at the record would either begin 2021 or overwrite the other
  // program's change; instead meru leaves the record alone and says so.
  bench.device.PressAfter(
      [&] {
        bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), elsewhere});
      },
      platform::Plain('y'));
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_SAME_RECORD(bench.ReadRecord(2), elsewhere);
  EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 2, 23),
                       "The year was not changed: the current year of"));
}

TEST(NewYear, DeclinedLeavesTheFileAsItWas) {
  for (const uint8_t answer : {uint8_t{'n'}, uint8_t{keys::kEsc}}) {
    MeruBench bench;
    ChooseSecond(bench, Named('r', 'm', "Okafor", "Chidi"));
    const std::string before = bench.ReadText("rwc.db2");
    bench.Type("5");
    // The rejected key must leave the question open: if it counted as an answer, the next key
    // would go to the menu instead.
    bench.Type("x");  // neither yes nor no: the bell
    bench.Press(platform::Plain(answer));
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    EXPECT_EQ(bench.ReadText("rwc.db2"), before);
    EXPECT_EQ(bench.device.bells(), 1);
  }
}

TEST(Display, RwcCnfKeepsItsFirstThreeItems) {
  struct Case {
    std::optional<std::string> file;
    std::vector<platform::Key> keys;  // in the colour field, Enter, then in the sound field
    std::string written;
  };
  const auto plain = [](char c) { return platform::Plain(static_cast<uint8_t>(c)); };
  const Case cases[] = {
      {"\"a\",\"b\",\"c\",\"1\",\"1\"\r\n",
       {plain('3'), plain(13), plain(' ')},
       "\"a\",\"b\",\"c\",\"3\",\"0\"\r\n"},
      {std::nullopt, {plain('2'), plain(13)}, "\"1\",\"2\",\"3\",\"2\",\"1\"\r\n"},
      // A setting left alone keeps its text.
      {"x,\"y\",\"z\",\"4\",\"1\"\r\n",
       {plain(13), plain(' ')},
       "\"x\",\"y\",\"z\",\"4\",\"0\"\r\n"},
      // Too few items for the programs: the first three are still kept.
      {"\"p\",\"q\",\"r\"\r\n",
       {platform::Extended(keys::kRight), plain(13)},
       "\"p\",\"q\",\"r\",\"1\",\"1\"\r\n"},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    ChooseSecond(bench, Named('r', 'm', "Okafor", "Chidi"));
    // Without a value no file is written, so meru has to create rwc.cnf and supply the first three
    // items itself.
    if (c.file) bench.WriteText("rwc.cnf", *c.file);
    bench.Type("6");
    for (const auto& key : c.keys) bench.device.Press(key);
    // Each key list ends in the sound field, so this Enter saves the form. In the first case "3"
    // replaces the colour set and the blank switches the sound from 1 to 0.
    bench.Press(kEnter);
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    EXPECT_EQ(bench.ReadText("rwc.cnf"), c.written) << c.written;
    EXPECT_TRUE(
        Contains(bench.RowAt(bench.ScreenCount() - 2, 23), "Display settings saved in rwc.cnf."));
  }
}

TEST(Display, MeruTakesItsOwnColorsFromRwcCnfAtOnce) {
  struct Case {
    bool change;
    uint8_t background;  // role 14 of the colour set in use
  };
  // The file starts with colour set 2. Saving set 1 must change the background from 4 to 1 without
  // a restart; leaving the form with Esc must keep both the colours and the file.
  for (const Case c : {Case{true, 1}, Case{false, 4}}) {
    MeruBench bench;
    bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
    bench.WriteConfig("2", "1");
    bench.Press(kEnter);
    bench.Type("6");
    if (c.change) {
      bench.Type("1");
      // The first Enter goes on from the colour field to the sound field, the second saves.
      bench.Press(kEnter);
      bench.Press(kEnter);
    } else {
      bench.Press(kEsc);
    }
    bench.Type("1");  // evlog starts: meru ends with the Functions Menu on the screen
    bench.Run();
    EXPECT_EQ(bench.console.At(2, 1).attr.bg, c.background);
    EXPECT_EQ(bench.ReadText("rwc.cnf"),
              c.change ? "\"a\",\"b\",\"c\",\"1\",\"1\"\r\n" : "\"a\",\"b\",\"c\",\"2\",\"1\"\r\n");
  }
}

// The first 44 columns of a row, where the help box is.
std::string BoxPart(const std::string& row) {
  // Converted to code page 437 first, where a character is one byte, so that 44 bytes are 44
  // columns. In UTF-8 each border character would count as three.
  return platform::cp437::FromUtf8(row).substr(0, 44);
}

TEST(Help, F1OnEveryMenuShowsItsHelpAndEscReturns) {
  struct Case {
    // The keys that lead to the screen under test, and below them the number of Escs needed to
    // leave meru from there once its help is closed.
    std::vector<platform::Key> to_reach;
    int escapes_to_leave;
    std::string title;
    std::string first_line;
    std::string question = "";  // a question asked over the screen, back after its help
    bool new_file = false;
  };
  const Case cases[] = {
      {{}, 1, "P A R T I C I P A N T S   M E N U", "The Participants Menu lists everyone in"},
      {{platform::Plain(13)},
       2,
       "F U N C T I O N S   M E N U",
       "The Functions Menu works on the chosen"},
      {{platform::Plain('e')},
       2,
       "V I E W / E D I T   A   P A R T I C I P A N T",
       "Type the participant's last name (up to"},
      {{platform::Plain(13), platform::Plain('4')},
       3,
       "W E E K L Y   G O A L",
       "The weekly goal is what weekstat tracks"},
      {{platform::Plain(13), platform::Plain('6')},
       3,
       "D I S P L A Y",
       "Colour set 1 and colour set 2 are the"},
      {{platform::Plain(13), platform::Plain('5')},
       3,
       "F U N C T I O N S   M E N U",
       "Begin a New Year closes the current",
       "Begin the year"},
      {{platform::Plain(13), platform::Plain('7')},
       3,
       "H I S T O R Y",
       "History lists the participant's events"},
      {{},
       2,
       "M E R U",
       "rwc.db2 is the participant file of the",
       "Create it now and add the first participant?",
       true},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    if (!c.new_file) bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
    for (const auto& key : c.to_reach) bench.device.Press(key);
    bench.Press(kF1);
    bench.Press(kEsc);  // closes the help
    for (int i = 0; i < c.escapes_to_leave; ++i) bench.Press(kEsc);
    bench.Run();
    // Each key adds one screen, so the screen under test has the index to_reach.size(), its help
    // comes next and the screen after the help follows that. With two keys these are 2, 3 and 4.
    const auto& help = bench.RowsAt(c.to_reach.size() + 1);
    const auto& after = bench.RowsAt(c.to_reach.size() + 2);
    EXPECT_EQ(help.at(0).substr(0, 13), " F1-Help     ") << c.title;
    std::string line = c.first_line;
    // The help text is padded to 40 columns. With a blank and a border on either side this makes
    // the 44 columns that BoxPart keeps.
    line.resize(40, ' ');
    EXPECT_EQ(BoxPart(help.at(2)), platform::cp437::FromUtf8("║ " + line + " ║")) << c.title;
    EXPECT_TRUE(Contains(after.at(0), c.title)) << c.title;
    EXPECT_EQ(BoxPart(after.at(2)).find("║"), std::string::npos) << c.title;
    if (!c.question.empty()) {
      EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const std::string& row) {
        return Contains(row, c.question);
      })) << c.title;
    }
  }
}

TEST(Help, SemicolonOpensHelpInMenusButIsTypedInFields) {
  MeruBench bench;
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
  bench.Type(";");
  bench.Press(kEsc);
  bench.Press(kEnter);
  bench.Type(";");
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Type("e");
  bench.Type(";");
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  // The keys in order give the indexes: the first semicolon leads to screen 1, Esc and Enter to 2
  // and 3, the second semicolon to 4, two Escs and "e" to 5, 6 and 7, and the semicolon typed in
  // the form to 8.
  EXPECT_TRUE(Contains(bench.RowsAt(1).at(2), "The Participants Menu lists everyone in"));
  EXPECT_TRUE(Contains(bench.RowsAt(4).at(2), "The Functions Menu works on the chosen"));
  EXPECT_EQ(bench.RowsAt(8).at(4),
            RowOf({{5, "Last name"}, {28, "Smith;"}, {50, "up to 20 characters"}}));
  // The changed name was on the screen, but Esc leaves the form without saving it.
  EXPECT_SAME_RECORD(bench.ReadRecord(1), Named('r', 'm', "Smith", "Joanna"));
}

// A window of 24 rows shows meru without its top bar: the menus, their help, the questions, the
// forms and the messages must all live below it.
TEST(ShortWindow, NothingButTheTopBarIsLost) {
  MeruBench bench;
  // The device has to be told before the run to keep what the window shows; the checks at the end
  // read those snapshots as well as the full screens.
  bench.device.KeepSnapshots(true);
  bench.device.SetWindow(24, 80);
  const ParticipantRecord r = YearEnding();
  ChooseSecond(bench, r);
  bench.Press({kF1, kEsc});
  bench.Type("4");  // weekly goal, its help, and back
  bench.Press({kF1, kEsc, kEsc});
  bench.Type("5");  // begin a new year: the question, then its answer on the message line
  bench.Type("y");
  bench.Type("6");  // display
  bench.Press({kEsc, kEsc});
  bench.Type("e");  // view/edit
  bench.Press({kEsc, kEsc});
  bench.RunToEnd();
  // Shows that the run went as planned: the question was reached and its answer accepted, so the
  // screens checked below include them.
  EXPECT_EQ(bench.ReadRecord(2).CurYear, r.CurYear + 1);
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print what
  // was lost.
  EXPECT_EQ(LostInAShortWindow(bench.device), std::vector<std::string>{});
  const auto& window = bench.device.snapshots().front();
  ASSERT_EQ(window.size(), 24u);
  // Row 24 of the window shows row 25 of the screen, so the one row left out is at the top.
  EXPECT_EQ(window[23], bench.RowAt(0, 25));
}

}  // namespace
}  // namespace rwc::testing
