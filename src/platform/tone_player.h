// The PC speaker: square tones of a frequency and length, the sample generator behind them, and
// the clock that lays successive tones end to end.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rwc::platform {

// Frequencies this high are inaudible; the programs use 32000 Hz as a timed pause.
inline constexpr double kInaudibleFrom = 20000.0;

class TonePlayer {
 public:
  virtual ~TonePlayer() = default;
  // A square tone of frequency Hz (32000 Hz: silence of the same length). Returns when the tone's
  // time has passed on the monotonic clock; a tone asked for right after another one follows it
  // without a gap.
  virtual void Play(double frequency, double seconds) = 0;
};

// Samples of a square wave, 16-bit mono. The phase carries on from one call to the next, so a
// tone cut into pieces sounds the same as one piece.
class SquareWave {
 public:
  SquareWave(int sample_rate, int16_t amplitude) : rate_(sample_rate), amplitude_(amplitude) {}
  // Appends count samples of a tone of frequency Hz; silence when the tone cannot be heard or
  // cannot be represented at this sample rate.
  void Append(double frequency, size_t count, std::vector<int16_t>& out);
  bool Audible(double frequency) const;
  // The next tone starts at the beginning of its cycle.
  void Restart() { phase_ = 0; }
  int sample_rate() const { return rate_; }

 private:
  int rate_;
  int16_t amplitude_;
  double phase_ = 0;  // fraction of the current cycle, 0 to 1
};

// Places each tone on the monotonic clock. A tone that is asked for within `slack` of the end of
// the previous one starts where that one ended, so the small delays of drawing between tones do
// not add up; a tone asked for later starts when it is asked for.
class ToneSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  struct Slot {
    Clock::time_point start;
    Clock::time_point end;
    bool continues;  // starts exactly where the previous tone ended
  };
  explicit ToneSchedule(Clock::duration slack) : slack_(slack) {}
  Slot Next(Clock::time_point now, double seconds);

 private:
  Clock::duration slack_;
  Clock::time_point end_{};
  bool any_ = false;
};

// Tones without sound: pauses of exactly the tones' lengths. The player when there is no sound
// card, or when it fails.
class SilentTonePlayer : public TonePlayer {
 public:
  SilentTonePlayer() : schedule_(std::chrono::milliseconds(50)) {}
  void Play(double frequency, double seconds) override;

 private:
  ToneSchedule schedule_;
};

// The length of a tone in the clock's own units.
ToneSchedule::Clock::duration ToneLength(double seconds);

}  // namespace rwc::platform
