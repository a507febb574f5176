// The Participants Menu, adding and editing participants, a new rwc.db2 and the drive rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/record.h"
#include "platform/key_decoder.h"
#include "tests/meru/meru_bench.h"
#include "tests/support/golden.h"
#include "tests/support/record_compare.h"

namespace rwc::testing {
namespace {

namespace keys = platform::keys;
using frame::ParticipantRecord;

bool Contains(const std::string& row, const std::string& text) {
  return row.find(text) != std::string::npos;
}

// Builds a list row as the menu should draw it. The record number is right-aligned in columns 4 to
// 7, so 7 becomes three blanks and the digit. n may have at most four digits, since a fifth would
// make the unsigned pad count below wrap round to a huge value.
std::string Listed(bool pointed, int n, const std::string& name, const std::string& activity,
                   const std::string& unit) {
  std::string number = std::to_string(n);
  number.insert(0, 4 - number.size(), ' ');
  return RowOf({{3, pointed ? "►" : " "}, {4, number}, {11, name}, {38, activity}, {48, unit}});
}

// The expected new record, field by field, independently of how meru builds it.
ParticipantRecord Expected(const std::string& last, const std::string& first, char activity,
                           char unit, int16_t month, int16_t day, int16_t year, int16_t current) {
  // Starting from a default record means everything not set below is expected to hold its default
  // in a newly added participant.
  ParticipantRecord r;
  r.ActivityCode = activity;
  r.UnitsCode = unit;
  // The names must fit their arrays, as std::copy checks no length. Positions a shorter name does
  // not reach keep what the default record has there.
  std::copy(last.begin(), last.end(), r.LastName.begin());
  std::copy(first.begin(), first.end(), r.FirstName.begin());
  r.StartMonth = month;
  r.StartDay = day;
  r.StartYear = year;
  r.CurYear = current;
  // A new participant's previous year is expected to be the one before the current year, so 2026
  // gives 2025. The subtraction is done in int, hence the cast back.
  r.PrevYear = static_cast<int16_t>(current - 1);
  return r;
}

TEST(ParticipantsMenu, ListsEveryRecordWithNumberNameActivityAndUnit) {
  MeruBench bench;
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Named('c', 'k', "Okafor", "Chidi"),
                      Named('w', 'M', "Lee", "Ann")});
  // Esc is the only key pressed, so one screen is captured: the list as it opened.
  bench.Press(kEsc);
  EXPECT_EQ(bench.Run(), 0);
  ASSERT_EQ(bench.ScreenCount(), 1u);
  EXPECT_GOLDEN(ScreenText(bench.RowsAt(0)), "participants_menu_opening.txt");
  // Leaving meru leaves a clear screen for the shell.
  EXPECT_EQ(bench.Row(5), RowOf({}));
  EXPECT_TRUE(bench.launcher.started().empty());
}

// With 20 records the list scrolls: it shows 16 at a time, so End puts record 20 on the last row
// and record 5 on the first.
TEST(ParticipantsMenu, PointerMovesByLinePageAndEnds) {
  MeruBench bench;
  std::vector<ParticipantRecord> records;
  for (int i = 1; i <= 20; ++i) records.push_back(Named('r', 'm', "P" + std::to_string(i), "X"));
  bench.WriteRecords(records);
  struct Step {
    platform::Key key;
    int pointed;
    int first_shown;
  };
  // Each step goes on from where the one before left the pointer and the window. PgUp goes back 16
  // records, from 19 to 3, and PgDn returns to 19 but scrolls only as far as needed, to 4 through
  // 19. Up on the first record stays there, and plain H and P move like the arrows.
  const Step steps[] = {
      {platform::Extended(keys::kDown), 2, 1},
      {platform::Extended(keys::kEnd), 20, 5},
      {platform::Plain('H'), 19, 5},
      {platform::Extended(keys::kPgUp), 3, 3},
      {platform::Extended(keys::kPgDn), 19, 4},
      {platform::Extended(keys::kHome), 1, 1},
      {platform::Extended(keys::kUp), 1, 1},
      {platform::Plain('P'), 2, 1},
  };
  for (const auto& step : steps) bench.device.Press(step.key);
  bench.Press(kEsc);
  bench.Run();
  // Screen 0 is the list before any key and each step adds one. This has to hold before the loop
  // looks up screens by step.
  ASSERT_EQ(bench.ScreenCount(), std::size(steps) + 1);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& screen = bench.RowsAt(i + 1);
    const int pointed = steps[i].pointed;
    // The list begins on screen row 5. After End, record 20 with 5 shown first stands on row 5 +
    // 20 - 5 = 20, which is index 19 in the rows.
    const int row = 5 + pointed - steps[i].first_shown;
    EXPECT_EQ(screen.at(static_cast<size_t>(row - 1)),
              Listed(true, pointed, "P" + std::to_string(pointed) + ", X", "Runner", "miles"))
        << "step " << i;
    // The first list row is checked as well, to prove how far the window scrolled. It carries the
    // pointer only when the pointed record is the one on top.
    const int top = steps[i].first_shown;
    EXPECT_EQ(screen.at(4),
              Listed(top == pointed, top, "P" + std::to_string(top) + ", X", "Runner", "miles"))
        << "step " << i;
  }
}

TEST(ParticipantForm, AddsATwentyCharacterNameAndRefusesControlCharacters) {
  MeruBench bench;
  const ParticipantRecord first = Named('r', 'm', "Smith", "Joanna");
  bench.WriteRecords({first});
  bench.Type("A");
  bench.ClearField();
  bench.Type("Abcdefghijklmnopqrstu");  // the 21st character does not fit
  bench.Press(kEnter);
  bench.Type("Jo");
  // Control characters typed into a name must be refused without ending the field or leaving a
  // trace in it, so the stored name is still Jo.
  bench.Press(platform::Plain(1));  // Ctrl+A
  bench.Press(kCtrlR);
  bench.Press(kEnter);
  bench.Type("c");
  bench.Press(kEnter);
  bench.Type("k");
  bench.Press(kEnter);
  // One figure leaves the two-figure month unfilled, so Enter has to move on. Without it the next
  // figures would still go to the month.
  bench.Type("3");
  bench.Press(kEnter);
  bench.Type("15");  // full: on to the year
  bench.Type("2019");
  bench.Type("2026");  // replaces the year shown and, full, stays for Enter
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Run();

  // The file grew by exactly one record, and the checks after this show that the first one was not
  // touched.
  EXPECT_EQ(bench.ReadText("rwc.db2").size(), 2u * frame::kRecordSize);
  EXPECT_SAME_RECORD(bench.ReadRecord(1), first);
  EXPECT_SAME_RECORD(bench.ReadRecord(2),
                     Expected("Abcdefghijklmnopqrst", "Jo", 'c', 'k', 3, 15, 2019, 2026));
  // One bell for each refused key: the 21st character, Ctrl+A and Ctrl+R.
  EXPECT_EQ(bench.device.bells(), 3);
  // Back in the list, the new participant is pointed at, named as the programs name them.
  EXPECT_EQ(bench.FinalRow(6), Listed(true, 2, "Abcdefghijklmnopqrst, Jo", "Cycler", "kilometres"));
  EXPECT_NE(bench.FinalRow(23).find("Abcdefghijklmnopqrst, Jo added as record 2."),
            std::string::npos);
}

TEST(ParticipantForm, NamesArriveAsCodePage437AndAreStoredSo) {
  MeruBench bench;
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
  bench.Type("A");
  // What the terminal delivers for "Müller" typed as UTF-8: ü is CP437 129.
  bench.ClearField();
  // A hex escape takes in every hex digit that follows it. It ends after 81 here because l is not
  // one.
  bench.Type("M\x81ller");
  bench.Press(kEnter);
  // Typed through a real terminal, a character with no CP437 form (the euro sign) never arrives.
  platform::KeyDecoder decoder;
  // The seven bytes fed in come out as three keys: Z, o and the single code for ë. The three bytes
  // of the euro sign yield no key at all.
  decoder.Feed("Zo\xc3\xab\xe2\x82\xac", 0);  // "Zoë€"
  while (auto key = decoder.Next(1.0)) bench.device.Press(*key);
  // The character ë is 137 in CP437, hex 89, so the name is stored in three bytes although its
  // UTF-8 form takes four.
  const std::string expected_first = "Zo\x89";
  // Six Enters go from the first name past activity, unit, month, day and start year to the
  // current year. The fields passed over are saved as the form offers them: r, m and a start date
  // of zeros.
  bench.Press(kEnter);
  bench.Press(kEnter);
  bench.Press(kEnter);
  bench.Press(kEnter);
  bench.Press(kEnter);
  bench.Press(kEnter);
  bench.ClearField();
  bench.Type("1990");
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_SAME_RECORD(bench.ReadRecord(2),
                     Expected("M\x81ller", expected_first, 'r', 'm', 0, 0, 0, 1990));
  // No bell shows that the euro sign was dropped before it reached the form, rather than refused
  // by it.
  EXPECT_EQ(bench.device.bells(), 0);
  // On the screen the stored CP437 bytes appear as the accented characters again, compared here as
  // UTF-8.
  EXPECT_EQ(bench.FinalRow(6), Listed(true, 2, "Müller, Zoë", "Runner", "miles"));
}

TEST(ParticipantForm, EditWritesBackOnlyWhatChanged) {
  MeruBench bench;
  ParticipantRecord other = Named('c', 'k', "Okafor", "Chidi");
  ParticipantRecord edited = Named('w', 'M', "Lee", "Ann");  // "M": miles, kept as it is
  // The two areas get patterns that differ from byte to byte, one climbing in sevens and one
  // counting down from 255, so that a byte lost, cleared or shifted by the edit shows up in the
  // comparison.
  for (size_t i = 0; i < edited.MainArea1.size(); ++i)
    edited.MainArea1[i] = static_cast<uint8_t>(i * 7);
  for (size_t i = 0; i < edited.MainArea2.size(); ++i)
    edited.MainArea2[i] = static_cast<uint8_t>(255 - i);
  edited.Week[2] = {5.5f, 0, 50, 70};
  edited.TopYears[1] = {2020, 800.25};
  bench.WriteRecords({other, edited});
  // Points at record 2, so the edit must also be written back at the right place in the file and
  // not over record 1.
  bench.Press(kDown);
  bench.Type("e");
  bench.Press(kEnter);  // last name as it is
  // End puts the cursor behind Ann, so the two letters are appended to the name.
  bench.Press(kEnd);
  bench.Type("ie");  // Ann -> Annie
  bench.Press(kDown);
  bench.Press(kDown);  // activity, unit: untouched
  bench.Press(kDown);
  bench.Press(kDown);
  bench.Press(kDown);
  bench.Press(kDown);  // current year
  bench.Press(kUp);
  // A figure typed on entering a field replaces its whole value. Going to the end first lets
  // Backspace take away just the last figure and the 7 complete the year.
  bench.Press(kEnd);
  bench.Press(kBackspace);
  bench.Type("7");      // start year 1988 -> 1987, full: on to the current year
  bench.Press(kEnter);  // save
  bench.Press(kEsc);
  bench.Run();
  // The expected record is a copy of the one written, with only the two edited fields altered, so
  // a change to any other field fails the test. The unit stays M instead of becoming m.
  ParticipantRecord expected = edited;
  std::copy_n("Annie", 5, expected.FirstName.begin());
  expected.StartYear = 1987;
  EXPECT_SAME_RECORD(bench.ReadRecord(2), expected);
  EXPECT_SAME_RECORD(bench.ReadRecord(1), other);
  EXPECT_NE(bench.FinalRow(23).find("Changes to Lee, Annie saved."), std::string::npos);
}

TEST(ParticipantForm, FiguresTypedOnEnteringReplaceTheValueAndAFullFieldMovesOn) {
  MeruBench bench;
  ParticipantRecord edited = Named('r', 'm', "Lee", "Ann");
  edited.StartMonth = 3;
  edited.StartDay = 15;
  edited.StartYear = 2019;
  edited.CurYear = 2026;
  bench.WriteRecords({edited});
  bench.Type("e");
  for (int field = 0; field < 4; ++field)
    bench.Press(kEnter);  // names, activity and unit as they are
  // 03-15-2019 becomes 04-20-2018 in one go, as the other programs take a date; the year 2026
  // becomes 2027 without clearing it first, and a fifth figure does not fit.
  bench.Type(
      "04202018"
      "20271");
  // The full last field does not move on or save by itself, so Enter is still needed.
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Run();
  // The previous year is expected to stay as stored although the current year changes. Only adding
  // a participant derives one from the other.
  ParticipantRecord expected = edited;
  expected.StartMonth = 4;
  expected.StartDay = 20;
  expected.StartYear = 2018;
  expected.CurYear = 2027;
  EXPECT_SAME_RECORD(bench.ReadRecord(1), expected);
  // The bell is for the fifth figure of the year. Replacing the values already there rings none.
  EXPECT_EQ(bench.device.bells(), 1);
  EXPECT_NE(bench.FinalRow(23).find("Changes to Lee, Ann saved."), std::string::npos);
}

TEST(ParticipantForm, WrongEntriesAreNamedAndKeptUntilCorrected) {
  MeruBench bench;
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
  bench.Type("A");
  // 2024 is a leap year, so February 30 is refused while the 29th, typed below, is accepted. The
  // other entries must survive the refusal, as they are not typed again.
  bench.FillForm("Doe", "Jane", 'r', 'm', "2", "30", "2024", "2026");
  // Enter in the last field found the day wrong and put the cursor back there.
  bench.ClearField();
  // Two figures fill the day and move the cursor on. The Downs then lead to the last field, where
  // Enter tries to save again.
  bench.Type("29");
  bench.Press(kDown);
  bench.Press(kDown);
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_SAME_RECORD(bench.ReadRecord(2), Expected("Doe", "Jane", 'r', 'm', 2, 29, 2024, 2026));
  bool named = false;
  // Every captured screen is searched, so the test does not depend on how many keys came before
  // the message or after it.
  for (size_t n = 0; n < bench.ScreenCount(); ++n) {
    named = named || bench.RowAt(n, 23).find("That month has days 1 to 29.") != std::string::npos;
  }
  EXPECT_TRUE(named);
}

TEST(ParticipantForm, RecordsAreNotAddedBehindACutOffRecord) {
  MeruBench bench;
  const ParticipantRecord first = Named('r', 'm', "Smith", "Joanna");
  const auto bytes = first.Bytes();
  // One whole record and three stray bytes. A record appended to this would start three bytes late
  // and be read out of step.
  const std::string content = std::string(bytes.begin(), bytes.end()) + "cut";
  bench.WriteText("rwc.db2", content);
  bench.Type("n");  // the repair meru offers at its start is declined
  bench.Type("A");
  bench.FillForm("Doe", "Jane", 'r', 'm', "", "", "", "2026");
  bench.Press(kEsc);  // the form stays open with what was typed; give up
  bench.Press(kEsc);
  bench.Run();
  // Neither the declined repair nor the refused save may alter a single byte.
  EXPECT_EQ(bench.ReadText("rwc.db2"), content);
  // The last screen is the list, waiting for the final Esc. The one before it is the form just
  // after the refused save, which the title in row 1 confirms.
  EXPECT_NE(
      bench.RowAt(bench.ScreenCount() - 2, 23).find("rwc.db2 ends in a cut-off record (3 bytes)"),
      std::string::npos);
  EXPECT_NE(bench.RowAt(bench.ScreenCount() - 2, 1).find("A D D   A   P A R T I C I P A N T"),
            std::string::npos);
}

// Answered Y, the offer keeps the cut-off bytes in a copy beside rwc.db2 and shortens it to its
// whole records, and says so; the next Add then lines up.
TEST(ParticipantForm, ACutOffRecordIsKeptInACopyAndTheFileShortened) {
  MeruBench bench;
  const ParticipantRecord first = Named('r', 'm', "Smith", "Joanna");
  const auto bytes = first.Bytes();
  const std::string whole(bytes.begin(), bytes.end());
  const std::string cut(500, 'x');
  bench.WriteText("rwc.db2", whole + cut);
  // With this name already taken, the new copy has to go to the next one, rwc.db2.cut.2, and leave
  // this file alone.
  bench.WriteText("rwc.db2.cut", "an earlier copy, kept");
  bench.Type("y");
  bench.Type("A");
  bench.FillForm("Doe", "Jane", 'r', 'm', "", "", "", "2026");
  bench.Press(kEsc);
  bench.Run();
  EXPECT_NE(bench.RowAt(0, 1).find("M E R U"), std::string::npos);
  // Screen 0 shows the offer and screen 1 is the first after the answer, so the message must
  // appear at once.
  EXPECT_NE(bench.RowAt(1, 23).find(
                "Kept the 500 cut-off bytes in rwc.db2.cut.2; rwc.db2 holds its 1 whole record."),
            std::string::npos)
      << bench.RowAt(1, 23);
  EXPECT_EQ(bench.ReadText("rwc.db2.cut.2"), cut);
  EXPECT_EQ(bench.ReadText("rwc.db2.cut"), "an earlier copy, kept");
  const std::string after = bench.ReadText("rwc.db2");
  // The shortened file and the added record make two whole records, so the second starts exactly
  // at kRecordSize.
  ASSERT_EQ(after.size(), 2u * frame::kRecordSize);
  EXPECT_EQ(after.substr(0, frame::kRecordSize), whole);
  EXPECT_EQ(bench.ReadRecord(2).Bytes(), Expected("Doe", "Jane", 'r', 'm', 0, 0, 0, 2026).Bytes());
}

TEST(NewFile, MissingRwcDb2IsCreatedWithTheFirstParticipant) {
  MeruBench bench;
  // With no rwc.db2 meru asks at its start whether to create one. Y leads straight to the form, so
  // no A is pressed.
  bench.Type("y");
  bench.FillForm("Novak", "Petra", 'w', 'k', "1", "1", "2026", "2026");
  bench.Press(kEsc);
  bench.Run();
  EXPECT_EQ(bench.ReadText("rwc.db2").size(), static_cast<size_t>(frame::kRecordSize));
  EXPECT_SAME_RECORD(bench.ReadRecord(1), Expected("Novak", "Petra", 'w', 'k', 1, 1, 2026, 2026));
  EXPECT_EQ(bench.FinalRow(5), Listed(true, 1, "Novak, Petra", "Walker", "kilometres"));
}

TEST(NewFile, ANewDirectoryGetsColorSet1UnlessItHasAnRwcCnf) {
  struct Case {
    const char* name;
    bool has_participant_file;
    std::optional<std::string> config;  // rwc.cnf before
    std::optional<std::string> after;   // rwc.cnf after, nothing: none
    uint8_t background;                 // of the Participants Menu afterwards
  };
  // A new directory gets the line shown and background 1. An rwc.cnf already there stays byte for
  // byte and decides the colours, background 4. Where participants exist but no rwc.cnf, none is
  // written and the background is 7.
  const Case cases[] = {
      {"NewDirectory", false, std::nullopt, "\"1\",\"2\",\"3\",\"1\",\"1\"\r\n", 1},
      {"OwnRwcCnfKept", false, "\"x\",\"y\",\"z\",\"2\",\"0\"\r\n",
       "\"x\",\"y\",\"z\",\"2\",\"0\"\r\n", 4},
      {"ExistingParticipantFile", true, std::nullopt, std::nullopt, 7},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    if (c.has_participant_file) bench.WriteRecords({Named('r', 'm', "Smith", "Joanna")});
    if (c.config) bench.WriteText("rwc.cnf", *c.config);
    // The first key differs by case: A adds to an existing list, while Y answers the question
    // asked when there is no file.
    bench.Press(platform::Plain(c.has_participant_file ? 'a' : 'y'));
    bench.FillForm("Novak", "Petra", 'w', 'k', "1", "1", "2026", "2026");
    bench.Press(kEnter);
    bench.Type("1");  // evlog starts: meru ends with its colours on the screen
    bench.Run();
    EXPECT_EQ(std::filesystem::exists(bench.File("rwc.cnf")), c.after.has_value()) << c.name;
    if (c.after) {
      EXPECT_EQ(bench.ReadText("rwc.cnf"), *c.after) << c.name;
    }
    EXPECT_EQ(bench.console.At(2, 1).attr.bg, c.background) << c.name;
    // The last screen is the one Enter opened from the list, so the message about the added record
    // is on the one before.
    EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 2, 23), "Novak, Petra added as record"))
        << c.name;
  }
}

TEST(NewFile, DecliningCreatesNothing) {
  for (const uint8_t answer : {uint8_t{'n'}, uint8_t{keys::kEsc}}) {
    MeruBench bench;
    bench.Press(platform::Plain(answer));
    bench.Press(kEsc);
    bench.Run();
    // As a uint8_t the answer would be printed as a character, unreadable for Esc, so it is shown
    // as a number.
    EXPECT_FALSE(std::filesystem::exists(bench.File("rwc.db2"))) << int{answer};
    EXPECT_NE(bench.FinalRow(22).find("There is no rwc.db2 yet: press A"), std::string::npos);
  }
}

TEST(NewFile, AnUnreadableFileIsNamedAndNotReplaced) {
  MeruBench bench;
  // A directory of that name cannot be read or written as a file, even by a user whom file
  // permissions would not stop.
  std::filesystem::create_directory(bench.File("rwc.db2"));
  // Something of that name exists, so meru does not ask to create it, and A opens the form as
  // usual.
  bench.Type("a");
  bench.FillForm("Doe", "Jane", 'r', 'm', "", "", "", "2026");
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
  EXPECT_TRUE(Contains(bench.RowsAt(0).at(22), "rwc.db2 cannot be read: Is a directory."));
  EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 2, 23),
                       "rwc.db2 cannot be opened for writing: Is a directory"));
  EXPECT_TRUE(std::filesystem::is_directory(bench.File("rwc.db2")));
}

TEST(DriveRule, FromDriveATheDataIsOnDriveBWhateverTheCase) {
  MeruBench bench;
  const auto a = bench.dir() / "floppy-a";
  const auto b = bench.dir() / "floppy-b";
  std::filesystem::create_directories(a / "rwc");
  std::filesystem::create_directories(b);
  const auto r = Named('r', 'm', "Smith", "Joanna").Bytes();
  {
    // The block closes the stream, so the whole record is in the file before meru opens it. The
    // name is in capitals to show that it is found in any case.
    std::ofstream out(b / "RWC.DB2", std::ios::binary);
    out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
  }
  // meru runs from a directory on drive A that holds no participant file, so the record it lists
  // can only come from drive B.
  bench.UseDrives(a, b, a / "rwc");
  bench.Press(kEnter);
  bench.Type("2");
  bench.Run();
  EXPECT_EQ(bench.launcher.started(), std::vector<std::string>{"weekstat"});
  std::ifstream in(b / "rwc.ovl", std::ios::binary);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(line, "\"F\",\"w\",\"n\",1,\"1\",2\r\n");
  // The hand-over file belongs beside the data on drive B and must not appear in the directory
  // meru was started from.
  EXPECT_FALSE(std::filesystem::exists(a / "rwc" / "rwc.ovl"));
  EXPECT_EQ(bench.FinalRow(3).substr(4, 13), "Smith, Joanna");
}

}  // namespace
}  // namespace rwc::testing
