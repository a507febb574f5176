// The square-wave generator, the tone clock and the silent player.
#include "platform/tone_player.h"

#include <thread>

namespace rwc::platform {

// The upper bound is half the sample rate: at 8000 samples a second a 5000 Hz tone counts as
// silence, though an ear would hear it.
bool SquareWave::Audible(double frequency) const {
  return frequency > 0 && frequency < kInaudibleFrom && frequency < rate_ / 2.0;
}

void SquareWave::Append(double frequency, size_t count, std::vector<int16_t>& out) {
  out.reserve(out.size() + count);
  if (!Audible(frequency)) {
    out.insert(out.end(), count, int16_t{0});
    // The next audible tone then opens on its high half.
    phase_ = 0;
    return;
  }
  const double step = frequency / rate_;
  const auto low = static_cast<int16_t>(-amplitude_);
  for (size_t i = 0; i < count; ++i) {
    out.push_back(phase_ < 0.5 ? amplitude_ : low);
    phase_ += step;
    // Audible keeps step below 0.5, so one subtraction is enough; carrying the remainder over
    // keeps the pitch right on average.
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

ToneSchedule::Clock::duration ToneLength(double seconds) {
  // Negated so that NaN, too, gives no time.
  if (!(seconds > 0)) return ToneSchedule::Clock::duration::zero();
  return std::chrono::duration_cast<ToneSchedule::Clock::duration>(
      std::chrono::duration<double>(seconds));
}

ToneSchedule::Slot ToneSchedule::Next(Clock::time_point now, double seconds) {
  // With 50 ms of slack and an end at 1000 ms, a call at 1030 starts at 1000, one at 1060 at 1060.
  const bool continues = any_ && now <= end_ + slack_;
  const Clock::time_point start = continues ? end_ : now;
  end_ = start + ToneLength(seconds);
  any_ = true;
  return {start, end_, continues};
}

void SilentTonePlayer::Play(double /*frequency*/, double seconds) {
  std::this_thread::sleep_until(schedule_.Next(ToneSchedule::Clock::now(), seconds).end);
}

}  // namespace rwc::platform
