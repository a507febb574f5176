// Turns the bytes a terminal sends into keys as the PC's keyboard delivered them.
// Pure: bytes come in with the time they arrived, so the lone-Esc delay is testable.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key.h"

namespace rwc::platform {

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of an escape sequence before it counts as the Esc key.
  static constexpr double kEscDelay = 0.025;

  // utf8: typed characters arrive as UTF-8; otherwise a byte above 127 is a Latin-1 character.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Bytes read from the terminal at time now (seconds, monotonic).
  void Feed(std::string_view bytes, double now);
  // The next key complete at time now.
  std::optional<Key> Next(double now);
  // Whether Next(now) would deliver a key.
  bool Ready(double now);
  // While an incomplete sequence waits for more bytes: the time at which it gives up waiting.
  std::optional<double> Deadline() const;
  // Forgets everything not yet delivered.
  void Clear();
  // How many typed characters had no code-page-437 form since the last call. They never arrive
  // as keys; the device beeps for them, so that the user knows they were refused.
  int TakeRefused() {
    const int refused = refused_;
    refused_ = 0;
    return refused;
  }

 private:
  enum class Parse { kKey, kSwallow, kRefused, kIncomplete };
  struct Result {
    Parse parse;
    size_t length = 0;
    Key key{};
  };

  void Decode(bool timed_out);
  Result ParseOne(std::string_view bytes, bool timed_out) const;
  Result ParseEscape(std::string_view bytes, bool timed_out) const;
  Result ParseText(std::string_view bytes, bool timed_out) const;

  bool utf8_;
  std::string pending_;
  double last_byte_ = 0;
  std::deque<Key> keys_;
  int refused_ = 0;
};

// The Linux console sends the same bytes for Right and Ctrl+Right; its keyboard driver reports the
// modifiers held (TIOCLINUX subcode 6: bit 0 Shift, 2 Ctrl, 3 Alt). Turns Left and Right into the
// keys they make with those modifiers; other keys pass unchanged.
Key WithConsoleModifiers(Key key, int shift_state);

}  // namespace rwc::platform
