// Times the weekly screen's tracking bar on a real clock: a full 20-block bar drawn by
// RefreshTrackingBars on a device that really sleeps for its waits and tones, with no terminal.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "frame/data_files.h"
#include "platform/console.h"
#include "platform/device.h"
#include "screen/tracking_bar.h"

namespace {

using namespace rwc;

// A PC whose clock is the real one: waits and tones take their full length, no key ever comes.
class RealClockDevice : public platform::Device {
 public:
  void Present() override {}
  platform::Key WaitKey() override { throw std::logic_error("the bar never waits for a key"); }
  bool KeyWaiting() override { return false; }
  void Wait(double seconds, bool) override { Sleep(seconds); }
  void Tone(double, double ticks) override { Sleep(ticks * platform::kTickSeconds); }
  void Bell() override {}
  double Now() override {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  }
  void Release(bool) override {}
  void Reclaim() override {}
  void Fatal(std::string_view) override {}

 private:
  static void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
};

// One refresh with only the left bar: 30 against a goal of 20 fills all 20 blocks.
double FullBarSeconds(char sound) {
  platform::Console console;
  RealClockDevice device;
  screen::Ui ui{console, device, frame::FillColorRoles('1'), '1', sound};
  screen::BarPercents percents;
  const double start = device.Now();
  screen::RefreshTrackingBars(ui, screen::TrackingBarInputs{30.0f, 20.0f, 0.0f, 0.0f}, percents);
  return device.Now() - start;
}

void Measure(const char* what, char sound, double target, int runs) {
  double sum = 0;
  double worst = 0;
  for (int i = 0; i < runs; ++i) {
    const double seconds = FullBarSeconds(sound);
    const double off = (seconds - target) / target * 100.0;
    std::printf("  %s run %d: %.4f s (%+.2f %%)\n", what, i + 1, seconds, off);
    sum += seconds;
    worst = std::fmax(worst, std::fabs(off));
  }
  const double mean = sum / runs;
  std::printf("%s: mean %.4f s against %.4f s: %+.2f %%, worst %.2f %% (target within 3 %%: %s)\n",
              what, mean, target, (mean - target) / target * 100.0, worst,
              worst <= 3.0 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const double tick = platform::kTickSeconds;
  std::printf("Full 20-block tracking bar, left bar only, real clock, %d runs each\n", runs);
  // Sound off: the opening pause, 20 block steps, 18 closing steps and the percent step.
  Measure("sound off", '0', 1.0 + 2.0 + 1.8 + 0.1, runs);
  // Sound on: 1.9 ticks a block, 18 x 0.4 ticks closing, 1 tick after the percent.
  Measure("sound on ", '1', 1.0 + 20 * 1.9 * tick + 18 * 0.4 * tick + 1 * tick, runs);
  return 0;
}
