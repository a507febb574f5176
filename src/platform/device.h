// Everything the PC does besides holding the screen: show it, deliver keys, keep time, make sounds.
#pragma once

#include <chrono>
#include <string_view>

#include "platform/console.h"
#include "platform/key.h"

namespace rwc::platform {

// One tick of the PC's clock: 1/18.2 second.
inline constexpr double kTickSeconds = 1.0 / 18.2;

// Ctrl+L redraws the terminal, as in other full-screen terminal programs; the device keeps it for
// itself and no program ever receives it.
inline constexpr uint8_t kCtrlL = 12;

class Device {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~Device() = default;

  // Shows the console as it is now. Waiting for a key, waiting and tones present first.
  virtual void Present() = 0;
  // Waits without limit for the next key.
  virtual Key WaitKey() = 0;
  virtual bool KeyWaiting() = 0;
  // Waits for seconds; with end_on_key a key press ends the wait early and stays pending.
  virtual void Wait(double seconds, bool end_on_key) = 0;
  // A tone of frequency Hz for ticks (fractions allowed); returns after its full duration.
  virtual void Tone(double frequency, double ticks) = 0;
  // The terminal bell, the PC's character 7.
  virtual void Bell() = 0;
  // Seconds on a monotonic clock that never wraps.
  virtual double Now() = 0;
  // Called just before another program takes over this terminal, or when the program ends.
  // handing_over: the next program draws its screen here, so leave the screen as it is.
  virtual void Release(bool handing_over) = 0;
  // The start of the next program failed: take the terminal back as if nothing happened.
  virtual void Reclaim() = 0;
  // A fatal start-up failure: the message stays readable at row 10, column 25 after the end.
  virtual void Fatal(std::string_view message) = 0;
};

}  // namespace rwc::platform
