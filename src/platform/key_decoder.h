// Turns the bytes a terminal sends into keys as the PC's keyboard delivered them.
// Pure: bytes come in with the time they arrived, so the lone-Esc delay is testable.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key.h"

namespace rwc::platform {

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of an escape sequence before it counts as the Esc key, on
  // a terminal of this computer, and over a remote login, where a key's bytes may arrive apart.
  static constexpr double kEscDelay = 0.025;
  static constexpr double kRemoteEscDelay = 0.100;

  // The character each byte from 128 to 255 stands for in an 8-bit character set; 0 for none.
  using EightBitCharacters = std::array<char32_t, 128>;

  // utf8: typed characters arrive as UTF-8; otherwise a byte above 127 is one character, of
  // Latin-1 unless SetEightBitCharacters() says otherwise. esc_delay: seconds, as EscDelay()
  // gives it.
  explicit KeyDecoder(bool utf8 = true, double esc_delay = kEscDelay);

  // The locale's 8-bit character set, for a decoder that does not read UTF-8.
  void SetEightBitCharacters(const EightBitCharacters& characters) { eight_bit_ = characters; }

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
  // Bytes that wait for the rest of a sequence; none once Next() has timed them out.
  size_t PendingBytes() const { return pending_.size(); }
  double esc_delay() const { return esc_delay_; }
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
  // The families of escape sequences; position is where the family's own bytes begin, alt the
  // modifier of an Esc sent before the sequence.
  Result ParseSs3(std::string_view bytes, size_t position, int alt, bool timed_out) const;
  Result ParseLinuxFunctionKey(std::string_view bytes, size_t position, int alt,
                               bool timed_out) const;
  Result ParseCsi(std::string_view bytes, size_t position, int alt, bool timed_out) const;
  Result ParseAltKey(std::string_view bytes, bool timed_out) const;
  Result ParseText(std::string_view bytes, bool timed_out) const;
  // A sequence cut short: wait for the rest, or give up on its length bytes.
  static Result WaitOrSwallow(size_t length, bool timed_out);
  bool TimedOut(double now) const { return !pending_.empty() && now - last_byte_ >= esc_delay_; }

  bool utf8_;
  double esc_delay_;
  EightBitCharacters eight_bit_{};
  std::string pending_;
  double last_byte_ = 0;
  std::deque<Key> keys_;
  int refused_ = 0;
};

// The characters of the 8-bit character set of the LC_CTYPE in force (mbrtowc); Latin-1 for the
// bytes it leaves undefined.
KeyDecoder::EightBitCharacters EightBitCharactersOfLocale();

// The Esc delay in seconds: ESCDELAY (milliseconds, as curses programs read it) when it holds a
// number, otherwise the short delay on this computer's terminals and the longer one when the
// login is remote.
double EscDelay(const char* escdelay, bool remote_login);

// The Linux console sends the same bytes for Right and Ctrl+Right; its keyboard driver reports the
// modifiers held (TIOCLINUX subcode 6: bit 0 Shift, 2 Ctrl, 3 Alt). Turns Left and Right into the
// keys they make with those modifiers; other keys pass unchanged.
Key WithConsoleModifiers(Key key, int shift_state);

}  // namespace rwc::platform
