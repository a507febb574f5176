// Plays the tones of a full 20-block tracking bar through the sound card and prints how long
// they took against the lengths they are meant to have.
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/alsa_tone_player.h"
#include "platform/device.h"

namespace {

struct Tone {
  double frequency;
  double ticks;
};

// Each block, the closing pauses, the tone after the percentage.
std::vector<Tone> FullBar() {
  std::vector<Tone> tones;
  for (int block = 0; block < 20; ++block) {
    tones.push_back({1500, 1});
    tones.push_back({32000, 0.9});
  }
  for (int pause = 0; pause < 18; ++pause) tones.push_back({32000, 0.4});
  tones.push_back({1200, 1});
  return tones;
}

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  const std::vector<Tone> tones = FullBar();
  double expected = 0;
  for (const Tone& tone : tones) expected += tone.ticks * rwc::platform::kTickSeconds;

  auto player = rwc::platform::OpenAlsaTonePlayer();
  // The first tone opens the card; a bar is always preceded by its one-second opening pause, so
  // the opening is timed apart from the bar.
  const Clock::time_point opened = Clock::now();
  player->Play(32000, 0.01);
  const double open_seconds = std::chrono::duration<double>(Clock::now() - opened).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  const Clock::time_point start = Clock::now();
  for (const Tone& tone : tones) {
    player->Play(tone.frequency, tone.ticks * rwc::platform::kTickSeconds);
    // The screen draws the next block between two tones.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const double measured = std::chrono::duration<double>(Clock::now() - start).count() - 0.0005;
  const double deviation = (measured - expected) / expected * 100;
  std::printf(
      "full bar: %zu tones, measured %.4f s, expected %.4f s, deviation %+.2f %% (target "
      "within 3 %%)\n",
      tones.size(), measured, expected, deviation);
  std::printf("opening the device and a 10 ms tone: %.4f s\n", open_seconds);
  return 0;
}
