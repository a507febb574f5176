// The year change, the weekly goal figures and the wrapping of texts, computed without a screen.
#include "meru/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "meru/goal.h"
#include "meru/state.h"
#include "tests/support/record_compare.h"

namespace rwc::meru {
namespace {

using frame::ParticipantRecord;
using frame::TopYear;

// The three top years before the change, the distance of the year that ends, and the top years
// expected afterwards. A year of 0 marks an empty slot.
struct YearCase {
  const char* name;
  std::array<TopYear, 3> tops;
  double ended;
  std::array<TopYear, 3> expected;
};

// GoogleTest calls this to print a parameter. Without it a failing case would be shown as a dump
// of its bytes.
void PrintTo(const YearCase& c, std::ostream* out) {
  *out << c.name;
}

class BeginNewYearTest : public ::testing::TestWithParam<YearCase> {};

TEST_P(BeginNewYearTest, EndedYearTakesItsPlaceHighestFirstOnlyWhenGreaterThanTheLowest) {
  const YearCase& c = GetParam();
  ParticipantRecord r;
  r.TopYears = c.tops;
  r.CurYear = 2026;
  r.CurYearDistance = c.ended;
  r.PrevYear = 2025;
  // A distance that no case uses, so it is plain whether the ended year has replaced it.
  r.PrevYearDistance = 1.5;
  r.LifetimeDistance = 5000;
  ASSERT_TRUE(BeginNewYear(r));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.TopYears[i].Year, c.expected[i].Year) << "slot " << i + 1;
    EXPECT_EQ(r.TopYears[i].Distance, c.expected[i].Distance) << "slot " << i + 1;
  }
  // The years move down by one: 2026 becomes the previous year, 2027 starts at zero, and the old
  // previous year's 1.5 is gone. The lifetime distance stays, as closing a year adds nothing to
  // it.
  EXPECT_EQ(r.PrevYear, 2026);
  EXPECT_EQ(r.PrevYearDistance, c.ended);
  EXPECT_EQ(r.CurYear, 2027);
  EXPECT_EQ(r.CurYearDistance, 0.0);
  EXPECT_EQ(r.LifetimeDistance, 5000.0);
}

// The ended year joins only if it beats the lowest slot, wherever that stands, and an empty slot
// counts as 0 whatever distance it holds. With 6020.5, 4711 and 5120 stored, 5000 beats the 4711
// in the middle, which drops out, and the rest are sorted to 6020.5, 5120, 5000. On a tie the
// ended year goes below the stored one, and stored years keep their order. A distance of 0 does
// not beat an empty slot.
INSTANTIATE_TEST_SUITE_P(
    Cases, BeginNewYearTest,
    ::testing::Values(
        YearCase{"AllEmptyTakesSlot1", {}, 500, {{{2026, 500}, {}, {}}}},
        YearCase{"NothingPostedLeavesEmptySlots", {}, 0, {}},
        YearCase{"EmptySlotCountsZero",
                 {{{2020, 1000}, {}, {}}},
                 500,
                 {{{2020, 1000}, {2026, 500}, {}}}},
        YearCase{"HigherThanAnEmptySlotGoesFirst",
                 {{{2020, 1000}, {}, {}}},
                 1500,
                 {{{2026, 1500}, {2020, 1000}, {}}}},
        // An empty slot keeps what it holds besides its zero year, moved below the filled ones.
        YearCase{"EmptySlotsKeepTheirStoredDistance",
                 {{{2020, 1000}, {0, 55}, {0, 66}}},
                 1500,
                 {{{2026, 1500}, {2020, 1000}, {0, 55}}}},
        YearCase{"EmptyYearWithLeftoverDistanceCountsZero",
                 {{{0, 999}, {2021, 800}, {2022, 700}}},
                 100,
                 {{{2021, 800}, {2022, 700}, {2026, 100}}}},
        YearCase{"HigherThanAllThree",
                 {{{2020, 900}, {2021, 800}, {2022, 700}}},
                 1000,
                 {{{2026, 1000}, {2020, 900}, {2021, 800}}}},
        YearCase{"BetweenTheFirstAndTheSecond",
                 {{{2020, 900}, {2021, 800}, {2022, 700}}},
                 850,
                 {{{2020, 900}, {2026, 850}, {2021, 800}}}},
        YearCase{"BetweenTheSecondAndTheThird",
                 {{{2020, 900}, {2021, 800}, {2022, 700}}},
                 750,
                 {{{2020, 900}, {2021, 800}, {2026, 750}}}},
        YearCase{"EqualToAHigherYearGoesBelowIt",
                 {{{2020, 900}, {2021, 800}, {2022, 700}}},
                 800,
                 {{{2020, 900}, {2021, 800}, {2026, 800}}}},
        YearCase{"EqualToTheLowestIsNotEnough",
                 {{{2020, 900}, {2021, 800}, {2022, 700}}},
                 700,
                 {{{2020, 900}, {2021, 800}, {2022, 700}}}},
        YearCase{"LowerThanAllThreeChangesNothing",
                 {{{2020, 900}, {2021, 800}, {2022, 700}}},
                 600,
                 {{{2020, 900}, {2021, 800}, {2022, 700}}}},
        YearCase{"AllEqualTheLaterYearDropsOut",
                 {{{2020, 700}, {2021, 700}, {2022, 700}}},
                 800,
                 {{{2026, 800}, {2020, 700}, {2021, 700}}}},
        // A list left out of order by an earlier version is put right when a year joins it...
        YearCase{"StoredOutOfOrderIsSorted",
                 {{{2020, 6020.5}, {2021, 4711.0}, {2022, 5120.0}}},
                 5000,
                 {{{2020, 6020.5}, {2022, 5120.0}, {2026, 5000}}}},
        // ...and left as stored when none does.
        YearCase{"StoredOutOfOrderStaysWhenNothingJoins",
                 {{{2020, 6020.5}, {2021, 4711.0}, {2022, 5120.0}}},
                 4000,
                 {{{2020, 6020.5}, {2021, 4711.0}, {2022, 5120.0}}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(BeginNewYear, LastYearARecordCanHoldIsRefusedUnchanged) {
  ParticipantRecord r;
  // 32767 is the largest 16-bit year, so there is no next one to move to. The refusal has to come
  // before any field is changed, or the record would be left half converted.
  r.CurYear = 32767;
  r.CurYearDistance = 10;
  const ParticipantRecord before = r;
  EXPECT_FALSE(BeginNewYear(r));
  EXPECT_SAME_RECORD(r, before);
}

struct PaceCase {
  const char* text;
  std::optional<float> minutes;
};

// An empty text is a valid 0, while nullopt means the text is refused. 8:20 is 8 + 20 / 60 worked
// out in double and rounded once to a single, and the comparison is exact, so ParsePace must
// arrive at that very value. It sets no upper limit on the size.
TEST(Goal, PaceAsMinutesSecondsOrDecimalMinutes) {
  const PaceCase cases[] = {
      {"8:30", 8.5f},
      {"8.5", 8.5f},
      {"8:20", static_cast<float>(8 + 20 / 60.0)},
      {"12:05", static_cast<float>(12 + 5 / 60.0)},
      {"0:45", 0.75f},
      {"9", 9.0f},
      {"", 0.0f},
      {"8:60", std::nullopt},  // seconds go to 59
      {"8:5", std::nullopt},   // two digits of seconds, so 8:05 and 8:50 cannot be confused
      {":30", std::nullopt},
      {"8:30:00", std::nullopt},
      {"8..5", std::nullopt},
      {".", std::nullopt},
      {"1000", 1000.0f},  // a number, if too large a goal for weekstat
      {"12345:30", 12345.5f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParsePace(c.text), c.minutes) << c.text;
  }
}

// The results are compared exactly, so 0.1 must give the single nearest to it. Forty nines exceed
// the largest single, about 3.4e38, and give infinity rather than a refusal, which ShownByWeekstat
// then turns down.
TEST(Goal, DecimalsRoundToTheNearestSingle) {
  EXPECT_EQ(ParseDecimal("25"), 25.0f);
  EXPECT_EQ(ParseDecimal("0.1"), 0.1f);
  EXPECT_EQ(ParseDecimal(".5"), 0.5f);
  EXPECT_EQ(ParseDecimal("12."), 12.0f);
  EXPECT_EQ(ParseDecimal(""), 0.0f);
  EXPECT_EQ(ParseDecimal("1:30"), std::nullopt);
  EXPECT_EQ(ParseDecimal("100000"), 100000.0f);
  EXPECT_EQ(ParseDecimal(std::string(40, '9')), std::numeric_limits<float>::infinity());
}

TEST(Goal, OnlyFiguresWeekstatCanShowAreGoals) {
  // weekstat's goal cells hold three digits and a tenth; 999.95 would show as "%1000.0".
  const std::pair<float, bool> cases[] = {
      {0.0f, true},
      {999.9f, true},
      {999.94f, true},
      {999.95f, false},
      {1000.0f, false},
      {12345.5f, false},
      {std::numeric_limits<float>::infinity(), false},
  };
  // The limit lies where rounding to a tenth gains a digit: 999.94 rounds to 999.9 and still fits,
  // while 999.95 rounds up to 1000.0.
  for (const auto& [value, shown] : cases) EXPECT_EQ(ShownByWeekstat(value), shown) << value;
}

TEST(Goal, StoredPaceIsShownAsItIsTypedBack) {
  const std::pair<float, const char*> cases[] = {
      {8.5f, "8:30"},
      {static_cast<float>(8 + 20 / 60.0), "8:20"},
      {7.0f, "7:00"},
      {0.0f, ""},
      {static_cast<float>(7 + 9 / 60.0), "7:09"},  // seconds below 10 keep their
                                                   // 0
      {8.123f, "8.123"},                           // not a whole number of seconds: decimal minutes
  };
  for (const auto& [minutes, text] : cases) {
    EXPECT_EQ(PaceText(minutes), text) << minutes;
    // The text must lead back to exactly the same single. 8.123 minutes are 487.38 seconds, so
    // writing it as 8:07 would lose the fraction, and it is shown as a decimal instead. A pace of
    // 0 becomes an empty text, which is read as 0 again.
    EXPECT_EQ(ParsePace(PaceText(minutes)), minutes) << text;
  }
}

struct WrapCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
  *out << c.name;
}

class WrapTextTest : public ::testing::TestWithParam<WrapCase> {};

// At width 14, "Changes to Lee," would need 15 characters, so the line ends after "to". "Lee, Ann
// saved." needs 15 as well and breaks before the last word.
TEST_P(WrapTextTest, BreaksAtBlanksWithinTheWidth) {
  EXPECT_EQ(WrapText(GetParam().text, GetParam().width), GetParam().lines);
}

// A word too long for any line starts on a new one and is cut at the width, rather than filling up
// the line before it. Müller takes 7 bytes but only 6 cells, so it fits a width of 6. An empty
// text gives no lines at all, not one empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTextTest,
    ::testing::Values(WrapCase{"FitsOnOneLine", "Weekly goal saved.", 18, {"Weekly goal saved."}},
                      WrapCase{"BreaksAtTheLastBlankThatFits",
                               "Changes to Lee, Ann saved.",
                               14,
                               {"Changes to", "Lee, Ann", "saved."}},
                      WrapCase{"BlankAtTheBreakIsDropped", "abc def", 3, {"abc", "def"}},
                      WrapCase{"AWordLongerThanALineIsBrokenAtItsEnd",
                               "abc abcdefghij",
                               6,
                               {"abc", "abcdef", "ghij"}},
                      // Widths count characters on the screen, not bytes of UTF-8.
                      WrapCase{"AccentsCountOneCell", "Müller Weiß", 6, {"Müller", "Weiß"}},
                      WrapCase{"Empty", "", 10, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace rwc::meru
