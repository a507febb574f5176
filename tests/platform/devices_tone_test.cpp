// The square-wave samples and the clock that lays tones end to end.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/device.h"
#include "platform/tone_player.h"

namespace rwc::platform {
namespace {

using Clock = ToneSchedule::Clock;
using std::chrono::milliseconds;

// Counts neighbouring samples that differ in being above zero. Zero counts as not positive, so a
// silent stretch adds nothing, and an empty or one-sample buffer gives 0.
int SignChanges(const std::vector<int16_t>& samples) {
  int changes = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    changes += (samples[i] > 0) != (samples[i - 1] > 0) ? 1 : 0;
  }
  return changes;
}

// Rate is in samples per second and frequency in Hz. The silence test ignores seconds and asks for
// 4800 samples whatever the rate.
struct WaveCase {
  int rate;
  double frequency;
  double seconds;
};

TEST(SquareWaveTest, ToneHasItsFrequencyLengthAndLevel) {
  const WaveCase cases[] = {{48000, 1500, 1.0},
                            {48000, 1200, 0.5},
                            {44100, 1500, 1.0},
                            {8000, 440, 2.0},
                            {48000, 37, 3.0}};
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frequency << " Hz at " << c.rate);
    SquareWave wave(c.rate, 5000);
    const auto count = static_cast<size_t>(std::lround(c.seconds * c.rate));
    std::vector<int16_t> samples;
    wave.Append(c.frequency, count, samples);
    ASSERT_EQ(samples.size(), count);
    for (int16_t s : samples) ASSERT_TRUE(s == 5000 || s == -5000) << s;
    // Two changes of sign per cycle.
    EXPECT_NEAR(SignChanges(samples), 2 * c.frequency * c.seconds, 1.0);
  }
}

TEST(SquareWaveTest, InaudibleOrUnrepresentableFrequenciesAreSilence) {
  // Being below half the sample rate is not enough: 32000 Hz at 96000 and 20000 Hz at 48000 could
  // both be represented, yet must be silent. 5000 Hz at 8000 is above half the rate.
  const WaveCase cases[] = {{48000, 32000, 0.1}, {96000, 32000, 0.1}, {48000, 0, 0.1},
                            {8000, 5000, 0.1},   {48000, 20000, 0.1}, {48000, -440, 0.1}};
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frequency << " Hz at " << c.rate);
    SquareWave wave(c.rate, 5000);
    std::vector<int16_t> samples;
    wave.Append(c.frequency, 4800, samples);
    ASSERT_EQ(samples.size(), 4800u);
    // Silence still fills the whole count with zeros, so a silent tone takes as much time as an
    // audible one.
    EXPECT_EQ(samples, std::vector<int16_t>(4800, 0));
  }
}

TEST(SquareWaveTest, PhaseCarriesOnAcrossCallsAndStartsAfreshAfterSilence) {
  SquareWave whole(48000, 100);
  std::vector<int16_t> expected;
  whole.Append(1500, 1000, expected);

  SquareWave pieces(48000, 100);
  std::vector<int16_t> got;
  // The pieces add up to 1000 samples and cut the 32-sample cycle at uneven places, so a phase
  // that restarted on each call would show.
  for (size_t piece : {7u, 333u, 1u, 659u}) pieces.Append(1500, piece, got);
  EXPECT_EQ(got, expected);

  // 1500 Hz at 48000 Hz is 16 samples high, 16 low; after a pause the tone begins high again.
  std::vector<int16_t> after_pause;
  // 1000 samples leave the wave 8 into its cycle and these 10 bring it to 18, in the low half.
  // Without the reset by silence, the next tone would begin low.
  pieces.Append(1500, 10, after_pause);  // mid-cycle
  pieces.Append(32000, 10, after_pause);
  after_pause.clear();
  pieces.Append(1500, 17, after_pause);
  EXPECT_EQ(std::vector<int16_t>(after_pause.begin(), after_pause.begin() + 16),
            std::vector<int16_t>(16, 100));
  EXPECT_EQ(after_pause[16], -100);
}

// Tone lengths of a full 20-block bar: each block, the closing pauses, the final tone.
std::vector<double> FullBar() {
  // The lengths are in timer ticks: 20 × 1.9 + 18 × 0.4 + 1 = 46.2 ticks, about 2.54 seconds at
  // 18.2 ticks a second.
  std::vector<double> ticks;
  for (int block = 0; block < 20; ++block) {
    ticks.push_back(1);
    ticks.push_back(0.9);
  }
  for (int pause = 0; pause < 18; ++pause) ticks.push_back(0.4);
  ticks.push_back(1);
  return ticks;
}

TEST(ToneScheduleTest, TonesAskedForLateStillEndOnTheSumOfTheirLengths) {
  ToneSchedule schedule(milliseconds(40));
  const Clock::time_point t0 = Clock::now();
  Clock::time_point now = t0;
  double total = 0;
  bool first = true;
  for (double ticks : FullBar()) {
    const ToneSchedule::Slot slot = schedule.Next(now, ticks * kTickSeconds);
    EXPECT_EQ(slot.continues, !first);
    first = false;
    total += ticks * kTickSeconds;
    // The program draws for 3 ms between the end of one tone and the next.
    now = slot.end + milliseconds(3);
  }
  // Takes off the 3 ms added after the last tone. Had each late request moved its tone, the 58
  // gaps between the 59 tones would have added 174 ms.
  const double measured = std::chrono::duration<double>(now - milliseconds(3) - t0).count();
  EXPECT_NEAR(measured, total, 1e-6);
  EXPECT_NEAR(total, (20 * 1.9 + 18 * 0.4 + 1) / 18.2, 1e-9);
}

TEST(ToneScheduleTest, ToneAfterAPauseStartsWhenAskedFor) {
  struct Case {
    int asked_ms;  // after the end of the first tone
    bool continues;
  };
  // The 40 ms limit is inclusive. A request 20 ms before the first tone ends also continues it,
  // and so queues behind it instead of cutting it off.
  const Case cases[] = {{-20, true}, {0, true}, {39, true}, {40, true}, {41, false}, {1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked_ms);
    ToneSchedule schedule(milliseconds(40));
    const Clock::time_point t0 = Clock::now();
    const ToneSchedule::Slot first = schedule.Next(t0, 0.1);
    EXPECT_FALSE(first.continues);
    EXPECT_EQ(first.start, t0);
    EXPECT_EQ(first.end, t0 + milliseconds(100));
    const Clock::time_point asked = first.end + milliseconds(c.asked_ms);
    const ToneSchedule::Slot second = schedule.Next(asked, 0.05);
    EXPECT_EQ(second.continues, c.continues);
    // A continuing tone is backdated to the end of the one before: asked for 39 ms late, the 50 ms
    // tone has only 11 ms left to run.
    EXPECT_EQ(second.start, c.continues ? first.end : asked);
    EXPECT_EQ(second.end, second.start + milliseconds(50));
  }
}

}  // namespace
}  // namespace rwc::platform
