// A new unit or activity in View/Edit: the question before saving, converting every stored figure
// and keeping them as they are.
#include "meru/unit_change.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/record.h"
#include "tests/meru/meru_bench.h"
#include "tests/support/record_compare.h"

namespace rwc::testing {
namespace {

namespace keys = platform::keys;
using frame::ParticipantRecord;

// A runner in miles with a figure in every field that holds a distance or a rate, and times that
// no conversion touches.
ParticipantRecord Figures() {
  ParticipantRecord r = Named('r', 'm', "Smith", "Joanna");
  // Index 0 is Monday and 6 is Sunday, and the first member is the distance. The numbers after it
  // are the time, which a conversion must leave alone. Days not set here stay as Named() gives
  // them.
  r.Week[0] = {3.0f, 0, 25, 30};
  r.Week[2] = {10.0f, 1, 20, 0};
  r.PrevWeek[1] = {26.2f, 3, 45, 12};
  // A figure this small shows the rounding rule clearly: 0.2 x 1.6093 is 0.32186, plus 0.05 is
  // 0.37186, cut to 0.3.
  r.PrevWeek[6] = {0.2f, 0, 2, 0};
  r.WeekGoalDistance = 25.0f;
  r.WeekGoalRate = 8.5f;
  r.PrevWeekGoalDistance = 20.0f;
  r.PrevWeekGoalRate = 9.0f;
  r.LifetimeDistance = 6874.3;
  r.CurYearDistance = 412.5;
  r.PrevYearDistance = 1022.0;
  r.TopYears[0] = {1989, 1500.0};
  r.TopYears[1] = {1988, 1022.0};
  r.LongEvents[0] = {4, 12, 1989, 26.2, 3, 45};
  r.LongEvents[1] = {5, 1, 1990, 13.1, 1, 50};
  // Each byte holds its own index, so a byte that is moved, cleared or overwritten while the
  // record is saved shows up in the record comparison.
  for (size_t i = 0; i < r.MainArea2.size(); ++i) r.MainArea2[i] = static_cast<uint8_t>(i);
  return r;
}

// One row for each figure a conversion must change. The getter returns double, so float and double
// fields share one table; that widening is why the checks allow a small tolerance.
struct Converted {
  const char* field;
  std::function<double(const ParticipantRecord&)> get;
  double miles;       // as Figures() stores it
  double kilometres;  // x 1.6093, + 0.05, cut to a tenth
};
// Worked rows: 26.2 x 1.6093 is 42.16, plus 0.05 is 42.21, cut to 42.2; the pace 8.5 x 0.6214 is
// 5.28, plus 0.05 is 5.33, cut to 5.3. Adding 0.05 before the cut rounds to the nearest tenth.
const Converted kToKilometres[] = {
    {"Week Monday", [](const auto& r) { return r.Week[0].Distance; }, 3.0, 4.8},
    {"Week Wednesday", [](const auto& r) { return r.Week[2].Distance; }, 10.0, 16.1},
    {"PrevWeek Tuesday", [](const auto& r) { return r.PrevWeek[1].Distance; }, 26.2, 42.2},
    {"PrevWeek Sunday", [](const auto& r) { return r.PrevWeek[6].Distance; }, 0.2, 0.3},
    {"WeekGoalDistance", [](const auto& r) { return r.WeekGoalDistance; }, 25.0, 40.2},
    {"PrevWeekGoalDistance", [](const auto& r) { return r.PrevWeekGoalDistance; }, 20.0, 32.2},
    // A pace in minutes per kilometre: x 0.6214.
    {"WeekGoalRate", [](const auto& r) { return r.WeekGoalRate; }, 8.5, 5.3},
    {"PrevWeekGoalRate", [](const auto& r) { return r.PrevWeekGoalRate; }, 9.0, 5.6},
    {"LifetimeDistance", [](const auto& r) { return r.LifetimeDistance; }, 6874.3, 11062.8},
    {"CurYearDistance", [](const auto& r) { return r.CurYearDistance; }, 412.5, 663.8},
    {"PrevYearDistance", [](const auto& r) { return r.PrevYearDistance; }, 1022.0, 1644.7},
    {"TopYear1Distance", [](const auto& r) { return r.TopYears[0].Distance; }, 1500.0, 2414.0},
    {"TopYear2Distance", [](const auto& r) { return r.TopYears[1].Distance; }, 1022.0, 1644.7},
    {"LongEvent1Distance", [](const auto& r) { return r.LongEvents[0].Distance; }, 26.2, 42.2},
    {"LongEvent2Distance", [](const auto& r) { return r.LongEvents[1].Distance; }, 13.1, 21.1},
};

// The box's text on the screen at the n-th wait for a key, its lines joined by blanks.
std::string BoxText(const MeruBench& bench, size_t n) {
  std::string text;
  // Reading starts at row 7 and ends at the first row without a box side in cell 6, normally the
  // bottom border. If row 7 has no side there, the result is an empty string, so a missing box
  // fails the comparison with the expected text.
  for (int row = 7; row < 24; ++row) {
    // The row is UTF-8, where a frame character takes several bytes, so it is split into cells
    // before a screen column can be used as an index.
    const std::u32string cells = Cells(bench.RowAt(n, row));
    if (cells.size() < 80 || cells[6] != U'║') break;
    std::string line = bench.RowAt(n, row);
    const size_t open = line.find("║");
    const size_t close = line.rfind("║");
    // These offsets count bytes, not cells. The side character is three bytes long in UTF-8, hence
    // the 3 added to skip the left one and taken off the length to stop before the right one.
    line = line.substr(open + 3, close - open - 3);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    // Blank rows inside the box are dropped, so the expected text does not depend on spacing or on
    // where the box wraps its lines.
    if (line.empty()) continue;
    text += (text.empty() ? "" : " ") + line;
  }
  return text;
}

// Opens record 1 in View/Edit, sets the unit and activity with their first letters and saves
// with Enter in the last field; answer then answers the question.
// Returns the Mark() of the question's screen.
size_t ChangeAndSave(MeruBench& bench, char activity, char unit,
                     std::vector<platform::Key> answer) {
  // The keys are only queued here; they are read when the caller calls Run(). The sequence depends
  // on the order of the fields in the form, so a field added or moved there means changing the key
  // counts below.
  bench.Type("e");
  bench.Press(kEnter);  // last name
  bench.Press(kEnter);  // first name
  bench.Type(std::string(1, activity));
  bench.Press(kEnter);
  bench.Type(std::string(1, unit));
  bench.Press(kDown, 4);  // to the current year
  bench.Press(kEnter);
  // The mark has to be taken after the Enter that saves and before the first answer key: it then
  // indexes the screen that shows the question, and the mark plus one is the screen after the
  // first answer.
  const size_t question = bench.Mark();
  for (const auto& key : answer) bench.Press(key);
  return question;
}

TEST(UnitChange, TheQuestionSaysWhatSavingDoesAndWhatConvertingDoes) {
  struct Case {
    ParticipantRecord record;
    char activity, unit;
    std::string text;
  };
  ParticipantRecord no_rate = Figures();
  no_rate.WeekGoalRate = 0;
  no_rate.PrevWeekGoalRate = 0;
  // Only last week's goal has a rate here, so the question must quote that one. 24.1 x 0.6214 is
  // 14.98 miles per hour, and 60 / 14.98 is 4.006 minutes per mile, shown as 4.
  ParticipantRecord cycler = Figures();
  cycler.ActivityCode = 'c';
  cycler.UnitsCode = 'k';
  cycler.WeekGoalRate = 0;
  cycler.PrevWeekGoalRate = 24.1f;
  // 700 miles become about 1,126.5 kilometres, above the 999.9 limit, which brings in the extra
  // sentence. Starting from no_rate keeps the pace sentences out of this text.
  ParticipantRecord large_goal = no_rate;
  large_goal.WeekGoalDistance = 700.0f;
  const Case cases[] = {
      {Figures(), 'r', 'k',
       "The distances stored for Smith, Joanna are in miles. Saved as they are, 6,874.3 miles "
       "would read as 6,874.3 kilometres. The goal's pace of 8.5 minutes per mile would read as "
       "8.5 minutes per kilometre. Y converts them: 6,874.3 miles become 11,062.8 kilometres, and "
       "the pace of 8.5 minutes per mile becomes 5.3 minutes per kilometre, rounded to a tenth. "
       "N keeps the figures as they are; Esc goes back to the form."},
      {Figures(), 'c', 'm',
       "The goal's pace of 8.5 minutes per mile would read as a speed of 8.5 miles per hour. "
       "Y converts them: the pace of 8.5 minutes per mile becomes a speed of 7.1 miles per hour, "
       "rounded to a tenth. N keeps the figures as they are; Esc goes back to the form."},
      {no_rate, 'r', 'k',
       "The distances stored for Smith, Joanna are in miles. Saved as they are, 6,874.3 miles "
       "would read as 6,874.3 kilometres. Y converts them: 6,874.3 miles become 11,062.8 "
       "kilometres, rounded to a tenth. N keeps the figures as they are; Esc goes back to the "
       "form."},
      {cycler, 'w', 'm',
       "The distances stored for Smith, Joanna are in kilometres. Saved as they are, 6,874.3 "
       "kilometres would read as 6,874.3 miles. Last week's goal's speed of 24.1 kilometres per "
       "hour would read as a pace of 24.1 minutes per mile. Y converts them: 6,874.3 kilometres "
       "become 4,271.7 miles, and the speed of 24.1 kilometres per hour becomes a pace of 4 "
       "minutes per mile, rounded to a tenth. N keeps the figures as they are; Esc goes back to "
       "the form."},
      {large_goal, 'r', 'k',
       "The distances stored for Smith, Joanna are in miles. Saved as they are, 6,874.3 miles "
       "would read as 6,874.3 kilometres. Y converts them: 6,874.3 miles become 11,062.8 "
       "kilometres, rounded to a tenth. Converted, the weekly goal is larger than weekstat shows "
       "(999.9): set it again with Weekly Goal. N keeps the figures as they are; Esc goes back "
       "to the form."},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    bench.WriteRecords({c.record});
    const size_t question = ChangeAndSave(bench, c.activity, c.unit, {kEsc});
    // The Esc passed above answers the question; of these two, the first leaves the form and the
    // second ends meru.
    bench.Press(kEsc, 2);
    bench.Run();
    EXPECT_EQ(BoxText(bench, question), c.text);
    EXPECT_TRUE(bench.RowAt(question, 25)
                    .starts_with(
                        " Y Convert the figures   N Keep them as they are   Esc Back to the form"));
    // Esc goes back to the form with nothing written.
    EXPECT_TRUE(bench.RowAt(question + 1, 1).find("V I E W / E D I T") != std::string::npos);
    EXPECT_SAME_RECORD(bench.ReadRecord(1), c.record);
  }
}

TEST(UnitChange, YesConvertsEveryStoredDistanceAndTheGoal) {
  MeruBench bench;
  const ParticipantRecord before = Figures();
  bench.WriteRecords({before});
  ChangeAndSave(bench, 'r', 'k', {platform::Plain('y')});
  bench.Press(kEsc);
  bench.Run();
  const ParticipantRecord after = bench.ReadRecord(1);
  for (const auto& c : kToKilometres) {
    // Checking the old value first ties the table to Figures(): if one is edited without the
    // other, this line fails rather than the conversion check below.
    EXPECT_NEAR(c.get(before), c.miles, 1e-5) << c.field;
    EXPECT_NEAR(c.get(after), c.kilometres, 1e-4) << c.field;
  }
  // Nothing else changes but the unit: the times, the dates, the names, the main program's bytes.
  ParticipantRecord expected = after;
  // The comparison runs backwards: the saved record gets its old unit and figures back and must
  // then equal the original. A change in a field not restored here is therefore caught.
  expected.UnitsCode = 'm';
  expected.WeekGoalRate = before.WeekGoalRate;
  expected.PrevWeekGoalRate = before.PrevWeekGoalRate;
  expected.WeekGoalDistance = before.WeekGoalDistance;
  expected.PrevWeekGoalDistance = before.PrevWeekGoalDistance;
  expected.LifetimeDistance = before.LifetimeDistance;
  expected.CurYearDistance = before.CurYearDistance;
  expected.PrevYearDistance = before.PrevYearDistance;
  for (size_t i = 0; i < 3; ++i) {
    expected.TopYears[i].Distance = before.TopYears[i].Distance;
    expected.LongEvents[i].Distance = before.LongEvents[i].Distance;
  }
  for (size_t d = 0; d < 7; ++d) {
    expected.Week[d].Distance = before.Week[d].Distance;
    expected.PrevWeek[d].Distance = before.PrevWeek[d].Distance;
  }
  EXPECT_SAME_RECORD(expected, before);
  // The unit needs its own check, since the copy compared above had it set back to miles.
  EXPECT_EQ(after.UnitsCode, 'k');
  EXPECT_NE(bench.FinalRow(23).find("Changes to Smith, Joanna saved, with the figures converted."),
            std::string::npos);
}

TEST(UnitChange, NoKeepsEveryFigureByteForByte) {
  MeruBench bench;
  const ParticipantRecord before = Figures();
  bench.WriteRecords({before});
  // Both codes change, so distances and goal rates would all be open to conversion. The stray key
  // must leave the question up for the "n" that follows.
  ChangeAndSave(bench, 'c', 'k', {platform::Plain('x'), platform::Plain('n')});
  bench.Press(kEsc);
  bench.Run();
  ParticipantRecord expected = before;
  expected.ActivityCode = 'c';
  expected.UnitsCode = 'k';
  EXPECT_SAME_RECORD(bench.ReadRecord(1), expected);
  EXPECT_EQ(bench.device.bells(), 1);  // "x" is no answer
  // The full stop matters: after a conversion the message goes on with a comma, so this text would
  // not be found.
  EXPECT_NE(bench.FinalRow(23).find("Changes to Smith, Joanna saved."), std::string::npos);
}

TEST(UnitChange, FiguresThatKeepTheirMeaningAreNotAskedAbout) {
  struct Case {
    ParticipantRecord record;
    char activity, unit;
  };
  // Zero reads the same in any unit, so a record without figures gives nothing to ask about, even
  // when both codes change.
  ParticipantRecord empty = Named('r', 'm', "Smith", "Joanna");
  empty.LifetimeDistance = 0;
  empty.CurYearDistance = 0;
  empty.PrevYearDistance = 0;
  empty.WeekGoalDistance = 0;
  empty.WeekGoalRate = 0;
  empty.PrevWeekGoalDistance = 0;
  empty.PrevWeekGoalRate = 0;
  ParticipantRecord no_rate = Figures();
  no_rate.WeekGoalRate = 0;
  no_rate.PrevWeekGoalRate = 0;
  const Case cases[] = {
      {empty, 'c', 'k'},      // nothing stored yet
      {Figures(), 'w', 'm'},  // runner to walker: a pace either way
      {no_rate, 'c', 'm'},    // no goal rate to read as a speed
  };
  for (const auto& c : cases) {
    MeruBench bench;
    bench.WriteRecords({c.record});
    // No answer is queued. If the question did appear, the Esc below would be taken as its answer,
    // nothing would be saved, and the record comparison would fail.
    ChangeAndSave(bench, c.activity, c.unit, {});
    bench.Press(kEsc);
    bench.Run();
    ParticipantRecord expected = c.record;
    expected.ActivityCode = c.activity;
    expected.UnitsCode = c.unit;
    EXPECT_SAME_RECORD(bench.ReadRecord(1), expected) << c.activity << c.unit;
    EXPECT_NE(bench.FinalRow(23).find("Changes to Smith, Joanna saved."), std::string::npos);
  }
}

TEST(UnitChange, GoalRatesFollowTheUnitAndTheActivity) {
  struct Case {
    char from_activity, from_unit;
    float rate;
    char to_activity, to_unit;
    float converted;
  };
  // The third case shows that rounding comes once, at the end: 8.5 x 0.6214 is 5.2819, and 60 /
  // 5.2819 is 11.36, giving 11.4. Rounding the pace to 5.3 first would give 11.3.
  const Case cases[] = {
      {'r', 'm', 8.5f, 'c', 'm', 7.1f},    // 60 / 8.5 miles per hour
      {'c', 'm', 15.0f, 'w', 'm', 4.0f},   // 60 / 15 minutes per mile
      {'r', 'm', 8.5f, 'c', 'k', 11.4f},   // 8.5 x 0.6214 minutes per km, 60 / that km per hour
      {'c', 'k', 24.1f, 'c', 'm', 15.0f},  // x 0.6214
      {'c', 'm', 15.0f, 'c', 'k', 24.1f},  // x 1.6093
      {'w', 'k', 5.3f, 'w', 'm', 8.5f},    // minutes per km x 1.6093
  };
  for (const auto& c : cases) {
    ParticipantRecord r = Figures();
    r.ActivityCode = c.from_activity;
    r.UnitsCode = c.from_unit;
    r.WeekGoalRate = c.rate;
    // Zero means no goal and must stay zero, also where a pace turns into a speed and the rate
    // would be a divisor.
    r.PrevWeekGoalRate = 0;
    // The old codes are read from the record, so the call must come before they are overwritten.
    // The new unit goes before the new activity; both are char, so the compiler would not notice a
    // swap.
    meru::ConvertFigures(r, c.to_unit, c.to_activity);
    EXPECT_FLOAT_EQ(r.WeekGoalRate, c.converted) << c.from_activity << c.from_unit << c.rate;
    EXPECT_EQ(r.PrevWeekGoalRate, 0.0f);
    EXPECT_EQ(r.ActivityCode, c.from_activity);  // the codes are the form's to change
  }
}

}  // namespace
}  // namespace rwc::testing
