// The tracking bars: the percent arithmetic, what is drawn where, and the pacing on the virtual
// clock with sound on and off.
#include "screen/tracking_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "frame/data_files.h"
#include "platform/cp437.h"
#include "platform/headless_device.h"
#include "tests/support/case_name.h"

namespace rwc::screen {
namespace {

using platform::HeadlessDevice;
using Event = HeadlessDevice::Event;

// Sound lengths below are given in clock ticks, and this factor turns them into the seconds that
// the device logs.
constexpr double kTick = platform::kTickSeconds;

// Holds what one refresh needs, with a fresh clock and event log for each instance. The console
// must stay declared before the device, because members are built in declaration order and the
// device's initializer uses the console.
struct Rig {
  explicit Rig(char color_set, char sound) : roles(frame::FillColorRoles(color_set)) {
    ui_color_set = color_set;
    ui_sound = sound;
  }
  Ui ui() { return Ui{console, device, roles, ui_color_set, ui_sound}; }
  // Converts the screen's CP437 cells to UTF-8, so that expectations can be written as plain
  // literals such as "█".
  std::string Text(int row, int column, int count) const {
    return platform::cp437::ToUtf8(console.Text(row, column, count));
  }
  platform::Console console;
  HeadlessDevice device{console};
  frame::ColorRoles roles;
  char ui_color_set;
  char ui_sound;
};

// Builds the expected 20-cell bar, padded with spaces so that leftover cells are checked too: n =
// 3 gives three blocks and 17 spaces. The block is a string because it takes several bytes in
// UTF-8. n must lie in 0 to 20, since a negative pad length would turn into a huge size.
std::string Blocks(int n, std::string_view block) {
  std::string out;
  for (int i = 0; i < n; ++i) out += block;
  return out + std::string(static_cast<size_t>(20 - n), ' ');
}

// The events one bar adds after its opening (the opening pause or the steps between the bars).
void AppendBarEvents(std::vector<Event>& out, int blocks, bool sound) {
  // With sound off, both arguments are ignored and the step becomes a fixed wait of 0.1 seconds.
  // The start time stays 0 here because ExpectEvents works it out from the lengths.
  auto step = [&](double frequency, double ticks) {
    if (sound) {
      out.push_back({Event::kTone, frequency, ticks * kTick, 0});
    } else {
      out.push_back({Event::kWait, 0, 0.1, 0});
    }
  };
  for (int i = 0; i < blocks; ++i) {
    // A block costs two events with sound but one without, so a ten-block bar gives 20 + 18 + 1 =
    // 39 events with sound and 29 in silence. The 32000 Hz tone lies above human hearing and so
    // serves as a gap between the clicks.
    if (sound) {
      out.push_back({Event::kTone, 1500, 1 * kTick, 0});
      out.push_back({Event::kTone, 32000, 0.9 * kTick, 0});
    } else {
      out.push_back({Event::kWait, 0, 0.1, 0});
    }
  }
  // The closing run does not depend on the number of blocks: 18 steps take 7.2 ticks with sound,
  // or 1.8 seconds without.
  for (int i = 0; i < 18; ++i) step(32000, 0.4);
  // This last step belongs to the percent figure, and the table test counts it separately as
  // after_percent.
  step(1200, 1);
}

// These steps come before the right bar, where the left one has its one-second pause. They are
// also 18 in number, but with sound they last 0.7 ticks instead of the 0.4 of the closing run.
void AppendBetweenBars(std::vector<Event>& out, bool sound) {
  for (int i = 0; i < 18; ++i) {
    if (sound) {
      out.push_back({Event::kTone, 32000, 0.7 * kTick, 0});
    } else {
      out.push_back({Event::kWait, 0, 0.1, 0});
    }
  }
}

double Total(const std::vector<Event>& events) {
  double seconds = 0;
  for (const auto& e : events) seconds += e.seconds;
  return seconds;
}

// Kinds, frequencies and lengths must match; start times follow from the lengths.
void ExpectEvents(const std::vector<Event>& expected, const std::vector<Event>& actual) {
  // A mismatch must stop here, because the loop indexes both lists with one counter. It leaves
  // this helper alone, and the calling test runs on.
  ASSERT_EQ(expected.size(), actual.size());
  double at = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].kind, actual[i].kind);
    EXPECT_DOUBLE_EQ(expected[i].frequency, actual[i].frequency);
    EXPECT_NEAR(expected[i].seconds, actual[i].seconds, 1e-12);
    // The tolerance is wider than for a single length because rounding adds up over the sum.
    EXPECT_NEAR(at, actual[i].start, 1e-9);
    at += actual[i].seconds;
  }
}

// One row of the table: two inputs, then the expected percent, block count and over-100 mark, and
// the four right-aligned characters shown below the bar.
struct BarCase {
  float actual;
  float goal;
  int16_t percent;
  int blocks;
  bool mark;
  std::string_view shown;
};

// "10 of 20": the actual distance and the goal, the two inputs that pick the case.
std::string Description(const BarCase& c) {
  std::ostringstream text;
  text << c.actual << " of " << c.goal;
  return text.str();
}

// googletest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the namespace of BarCase.
void PrintTo(const BarCase& c, std::ostream* os) {
  *os << Description(c) << ": " << c.percent << "%, " << c.blocks << " blocks"
      << (c.mark ? ", over 100" : "") << ", shown \"" << c.shown << "\"";
}

class BarPercentTable : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarPercentTable, ArithmeticDrawingAndPacing) {
  const BarCase& c = GetParam();
  // The third argument is the percent to fall back on when the new one does not fit. No row of the
  // table needs it, so 0 will do.
  const auto bar = BarPercent(c.actual, c.goal, 0);
  EXPECT_EQ(c.percent, bar.percent);
  EXPECT_EQ(c.blocks, bar.blocks);
  EXPECT_EQ(c.mark, bar.over_100);

  for (const char sound : {'1', '0'}) {
    SCOPED_TRACE(sound);
    Rig rig('1', sound);
    Ui ui = rig.ui();
    BarPercents percents;
    // The right side gets a distance of 5 but a goal of 0, which must leave it blank and add no
    // events.
    RefreshTrackingBars(ui, TrackingBarInputs{c.actual, c.goal, 5.0f, 0.0f}, percents);
    EXPECT_EQ(Blocks(c.blocks, "█"), rig.Text(23, 22, 20));
    // The mark stands at column 43, one empty cell after the bar's columns 22 to 41.
    EXPECT_EQ(c.mark ? "█" : " ", rig.Text(23, 43, 1));
    EXPECT_EQ(c.shown, rig.Text(24, 28, 4));
    EXPECT_EQ(c.percent, percents.left);
    // The right side has no goal: nothing is drawn there.
    EXPECT_EQ(std::string(22, ' '), rig.Text(23, 56, 22));
    EXPECT_EQ("    ", rig.Text(24, 63, 4));

    // The opening pause is a silent wait of one second whether sound is on or off.
    std::vector<Event> expected{{Event::kWait, 0, 1.0, 0}};
    AppendBarEvents(expected, c.blocks, sound == '1');
    ExpectEvents(expected, rig.device.events());
    // These figures are written out apart from AppendBarEvents, so the clock is checked a second
    // way. Ten blocks in silence give 1.0 + 10 * 0.1 + 1.8 + 0.1 = 3.9 seconds.
    const double per_block = sound == '1' ? 1.9 * kTick : 0.1;
    const double closing = sound == '1' ? 18 * 0.4 * kTick : 1.8;
    const double after_percent = sound == '1' ? kTick : 0.1;
    EXPECT_NEAR(1.0 + c.blocks * per_block + closing + after_percent, rig.device.Now(), 1e-9);
  }
}

// The rows sit around the rounding edges. The percent is cut toward zero after half a percent is
// added: -5 of 20 gives -25 + 0.5 = -24.5, hence -24. Blocks count started steps of five, so 5
// percent fills one and 6 percent two, with at least one block and at most twenty. The mark needs
// more than 100, so exactly 100 has none.
INSTANTIATE_TEST_SUITE_P(Percents, BarPercentTable,
                         ::testing::Values(BarCase{10.0f, 20.0f, 50, 10, false, "  50"},
                                           // 0.005 + 0.005 in SINGLE falls just below 0.01.
                                           BarCase{0.1f, 20.0f, 0, 1, false, "   0"},
                                           BarCase{9.9f, 20.0f, 49, 10, false, "  49"},
                                           // 0.995000005 + the addend is exactly 1.0 in SINGLE.
                                           BarCase{19.9f, 20.0f, 100, 20, false, " 100"},
                                           BarCase{19.8f, 20.0f, 99, 20, false, "  99"},
                                           BarCase{30.0f, 20.0f, 150, 20, true, " 150"},
                                           BarCase{3.0f, 20.0f, 15, 3, false, "  15"},
                                           BarCase{1.0f, 20.0f, 5, 1, false, "   5"},
                                           BarCase{1.2f, 20.0f, 6, 2, false, "   6"},
                                           BarCase{-5.0f, 20.0f, -24, 1, false, " -24"}),
                         [](const ::testing::TestParamInfo<BarCase>& param_info) {
                           return rwc::testing::CaseName(Description(param_info.param));
                         });

// The percent is a 16-bit integer, so a result that does not fit leaves the value passed in as the
// third argument.
TEST(BarPercent, APercentBeyond16BitsKeepsTheOneBefore) {
  const auto huge = BarPercent(1e30f, 1.0f, 37);
  EXPECT_EQ(37, huge.percent);
  // The bar is full although the kept percent is 37, which by the table's steps would fill eight
  // blocks. The mark, in contrast, agrees with the kept percent and stays off.
  EXPECT_EQ(20, huge.blocks);
  EXPECT_FALSE(huge.over_100);

  const auto nan = BarPercent(std::numeric_limits<float>::quiet_NaN(), 20.0f, 120);
  EXPECT_EQ(120, nan.percent);
  EXPECT_EQ(20, nan.blocks);  // no step of five reaches 120
  EXPECT_TRUE(nan.over_100);

  // 327 times the goal gives 32700, still within the 16-bit maximum of 32767, so the fallback of 0
  // must not appear.
  const auto limit = BarPercent(327.0f, 1.0f, 0);
  EXPECT_EQ(32700, limit.percent);
}

TEST(TrackingBars, BothBarsRightAfterTheBetweenBarsSteps) {
  for (const char sound : {'1', '0'}) {
    SCOPED_TRACE(sound);
    Rig rig('1', sound);
    Ui ui = rig.ui();
    BarPercents percents;
    // 22 of 20 is 110 percent, so the right bar is full and carries its mark, while the left one
    // stops at ten blocks.
    RefreshTrackingBars(ui, TrackingBarInputs{10.0f, 20.0f, 22.0f, 20.0f}, percents);
    std::vector<Event> expected{{Event::kWait, 0, 1.0, 0}};
    AppendBarEvents(expected, 10, sound == '1');
    // The second bar has no one-second pause of its own; these steps take its place.
    AppendBetweenBars(expected, sound == '1');
    AppendBarEvents(expected, 20, sound == '1');
    ExpectEvents(expected, rig.device.events());
    EXPECT_EQ(Blocks(20, "█"), rig.Text(23, 56, 20));
    EXPECT_EQ("█", rig.Text(23, 77, 1));
    EXPECT_EQ(" 110", rig.Text(24, 63, 4));
    // Blocks, mark and percent are drawn in three different color pairs, so one cell of each is
    // checked.
    EXPECT_EQ(platform::Attr(rig.roles[8], rig.roles[18]), rig.console.At(23, 56).attr);
    EXPECT_EQ(platform::Attr(rig.roles[10], rig.roles[14]), rig.console.At(23, 77).attr);
    EXPECT_EQ(platform::Attr(rig.roles[9], rig.roles[14]), rig.console.At(24, 63).attr);
  }
}

// A side is drawn when both its distance and its goal are nonzero. Otherwise its cells, its stored
// percent and the event log must remain untouched.
TEST(TrackingBars, ASideWithoutGoalOrDistanceKeepsWhatItShows) {
  struct Case {
    TrackingBarInputs inputs;
    bool left_drawn;
    bool right_drawn;
  };
  const Case cases[] = {
      {{10.0f, 0.0f, 10.0f, 20.0f}, false, true}, {{0.0f, 20.0f, 10.0f, 20.0f}, false, true},
      {{10.0f, 20.0f, 10.0f, 0.0f}, true, false}, {{10.0f, 20.0f, 0.0f, 20.0f}, true, false},
      {{0.0f, 0.0f, 0.0f, 0.0f}, false, false},
  };
  for (const auto& c : cases) {
    Rig rig('1', '0');
    // Text put there beforehand shows whether a skipped side is really left alone; a blank screen
    // could not tell that from clearing it.
    rig.console.Write(23, 22, "No  Goal", {7, 0});
    rig.console.Write(23, 56, "No  Goal", {7, 0});
    Ui ui = rig.ui();
    // 11 and 22 are values that no case computes, since a drawn side gives 50. Finding them
    // afterwards proves that the skipped side was not written.
    BarPercents percents{11, 22};
    RefreshTrackingBars(ui, c.inputs, percents);
    EXPECT_EQ(c.left_drawn ? Blocks(10, "█") : "No  Goal" + std::string(12, ' '),
              rig.Text(23, 22, 20));
    EXPECT_EQ(c.right_drawn ? Blocks(10, "█") : "No  Goal" + std::string(12, ' '),
              rig.Text(23, 56, 20));
    EXPECT_EQ(c.left_drawn ? 50 : 11, percents.left);
    EXPECT_EQ(c.right_drawn ? 50 : 22, percents.right);
    // With neither side drawn the list stays empty, so even the opening pause must be absent.
    std::vector<Event> expected;
    if (c.left_drawn) {
      expected.push_back({Event::kWait, 0, 1.0, 0});
      AppendBarEvents(expected, 10, false);
    }
    if (c.right_drawn) {
      // Without a left bar the right one still starts with the steps between the bars.
      AppendBetweenBars(expected, false);
      AppendBarEvents(expected, 10, false);
    }
    ExpectEvents(expected, rig.device.events());
  }
}

// Uses 30 of 20 because a result above 100 is needed to get the mark, which stays solid and in its
// role colors while the blocks turn to light shade.
TEST(TrackingBars, MonochromeShadesTheBlocksButNotTheMark) {
  Rig rig('3', '0');
  Ui ui = rig.ui();
  BarPercents percents;
  RefreshTrackingBars(ui, TrackingBarInputs{30.0f, 20.0f, 0.0f, 0.0f}, percents);
  EXPECT_EQ(Blocks(20, "░"), rig.Text(23, 22, 20));
  EXPECT_EQ(platform::Attr(7, 0), rig.console.At(23, 22).attr);
  EXPECT_EQ("█", rig.Text(23, 43, 1));
  EXPECT_EQ(platform::Attr(rig.roles[10], rig.roles[14]), rig.console.At(23, 43).attr);
}

TEST(TrackingBars, AKeyEndsTheOpeningPauseAndStaysPending) {
  Rig rig('1', '0');
  // The key arrives 0.4 seconds into the one-second pause, so the wait is logged with the shorter
  // length.
  rig.device.PressAt(0.4, platform::Plain('x'));
  Ui ui = rig.ui();
  BarPercents percents;
  RefreshTrackingBars(ui, TrackingBarInputs{10.0f, 20.0f, 0.0f, 0.0f}, percents);
  std::vector<Event> expected{{Event::kWait, 0, 0.4, 0}};
  // The key is still pending during the bar, yet these steps keep their full length: 0.4 + 1.0 +
  // 1.8 + 0.1 = 3.3 seconds in total.
  AppendBarEvents(expected, 10, false);
  ExpectEvents(expected, rig.device.events());
  EXPECT_NEAR(Total(expected), rig.device.Now(), 1e-9);
  ASSERT_EQ(1u, rig.device.PendingKeys());
  EXPECT_EQ(platform::Plain('x'), rig.device.WaitKey());
}

// The PC's keyboard held fifteen keys: typed during the animation, the rest ring the bell and are
// lost, the fifteen first typed stay for the screen, in order.
TEST(TrackingBars, KeysTypedDuringTheAnimationKeepFifteenAndRingForTheRest) {
  for (const char sound : {'1', '0'}) {
    SCOPED_TRACE(sound);
    Rig rig('1', sound);
    Ui ui = rig.ui();
    for (int i = 0; i < 20; ++i) {
      // The keys arrive from 1.20 to 1.39 seconds, after the opening pause has ended at 1.0, so
      // none of them cuts it short.
      rig.device.PressAt(1.2 + 0.01 * i, platform::Plain(static_cast<uint8_t>('A' + i)));
    }
    BarPercents percents;
    RefreshTrackingBars(ui, TrackingBarInputs{10.0f, 20.0f, 22.0f, 20.0f}, percents);
    // Twenty keys against room for fifteen leave five, each with one bell.
    EXPECT_EQ(rig.device.bells(), 5);
    EXPECT_EQ(rig.device.dropped_keys(), 5);
    ASSERT_EQ(rig.device.PendingKeys(), 15u);
    EXPECT_EQ(rig.device.WaitKey().code, 'A');
    // Skips the 13 keys B to N, so that the next one is the fifteenth, 'A' + 14 = 'O'.
    for (int i = 1; i < 14; ++i) rig.device.WaitKey();
    EXPECT_EQ(rig.device.WaitKey().code, 'O');
  }
}

}  // namespace
}  // namespace rwc::screen
