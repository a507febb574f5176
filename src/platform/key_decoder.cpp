// Escape sequences of xterm, tmux, screen, rxvt and the Linux console, decoded to PC keys.
#include "platform/key_decoder.h"

#include <array>
#include <cstdint>
#include <cwchar>

#include "platform/cp437.h"

namespace rwc::platform {
namespace {

constexpr char kEscChar = '\x1b';
// Past this an escape sequence is garbage, not a key: give up on it rather than wait forever.
constexpr size_t kLongestSequence = 32;

enum Named {
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kNamedCount
};

// The scan codes the PC's BIOS gave each key: alone, with Shift, with Ctrl, with Alt.
// Shift and Alt with Right also give Ctrl+Right's 116: many terminals and window managers keep
// Ctrl+Right for themselves, and the recorder cannot be worked without it.
constexpr std::array<std::array<uint8_t, 4>, kNamedCount> kScanCodes = {{
    {71, 71, 119, 151},   {72, 72, 141, 152},   {73, 73, 132, 153}, {75, 75, 115, 155},
    {77, 116, 116, 116},  {79, 79, 117, 159},   {80, 80, 145, 154}, {81, 81, 118, 161},
    {82, 82, 146, 162},   {83, 83, 147, 163},   {59, 84, 94, 104},  {60, 85, 95, 105},
    {61, 86, 96, 106},    {62, 87, 97, 107},    {63, 88, 98, 108},  {64, 89, 99, 109},
    {65, 90, 100, 110},   {66, 91, 101, 111},   {67, 92, 102, 112}, {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140},
}};

// Modifier bits as xterm encodes them in a parameter (the parameter is the bits plus one).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

Key NamedKey(Named named, int modifiers) {
  const auto& codes = kScanCodes[static_cast<size_t>(named)];
  // The BIOS looked at Alt first, then Ctrl, then Shift.
  if ((modifiers & (kAlt | kMeta)) != 0) return Extended(codes[3]);
  if ((modifiers & kCtrl) != 0) return Extended(codes[2]);
  if ((modifiers & kShift) != 0) return Extended(codes[1]);
  return Extended(codes[0]);
}

std::optional<Named> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return static_cast<Named>(kF1 + (number - 11));
  if (number >= 17 && number <= 21) return static_cast<Named>(kF6 + (number - 17));
  return std::nullopt;
}

std::optional<Named> LetterKey(char final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF2;
    case 'R':
      return kF3;
    case 'S':
      return kF4;
    default:
      return std::nullopt;
  }
}

// rxvt's lower-case arrows: a b c d for Up Down Right Left.
std::optional<Named> RxvtArrow(char final) {
  switch (final) {
    case 'a':
      return kUp;
    case 'b':
      return kDown;
    case 'c':
      return kRight;
    case 'd':
      return kLeft;
    default:
      return std::nullopt;
  }
}

// What the numeric keypad sends in application mode, as the characters its keys are labelled with.
std::optional<uint8_t> KeypadChar(char final) {
  if (final >= 'p' && final <= 'y') return static_cast<uint8_t>('0' + (final - 'p'));
  switch (final) {
    case 'n':
      return '.';
    case 'M':
      return keys::kEnter;
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'o':
      return '/';
    case 'X':
      return '=';
    default:
      return std::nullopt;
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Splits "1;5" into numbers; false when the parameters hold anything but digits and semicolons.
bool ParseParameters(std::string_view text, std::array<int, 2>& values) {
  values = {0, 0};
  size_t index = 0;
  for (char c : text) {
    if (c == ';') {
      if (++index >= values.size()) return true;
    } else if (IsDigit(c)) {
      values[index] = values[index] * 10 + (c - '0');
      if (values[index] > 9999) return false;
    } else {
      return false;
    }
  }
  return true;
}

int ModifierBits(int parameter) {
  return parameter > 1 ? parameter - 1 : 0;
}

}  // namespace

Key WithConsoleModifiers(Key key, int shift_state) {
  if (!key.extended || (key.code != keys::kLeft && key.code != keys::kRight)) return key;
  int modifiers = 0;
  if ((shift_state & 1) != 0) modifiers |= kShift;
  if ((shift_state & 4) != 0) modifiers |= kCtrl;
  if ((shift_state & 8) != 0) modifiers |= kAlt;
  return NamedKey(key.code == keys::kLeft ? kLeft : kRight, modifiers);
}

KeyDecoder::KeyDecoder(bool utf8, double esc_delay) : utf8_(utf8), esc_delay_(esc_delay) {
  for (size_t i = 0; i < eight_bit_.size(); ++i) eight_bit_[i] = static_cast<char32_t>(0x80 + i);
}

KeyDecoder::EightBitCharacters EightBitCharactersOfLocale() {
  KeyDecoder::EightBitCharacters characters{};
  for (size_t i = 0; i < characters.size(); ++i) {
    const char byte = static_cast<char>(0x80 + i);
    wchar_t ch = 0;
    std::mbstate_t state{};
    // A byte the locale leaves undefined (all of them in the C locale) is taken for Latin-1, as
    // terminals without a character set of their own send it.
    characters[i] = std::mbrtowc(&ch, &byte, 1, &state) == 1 ? static_cast<char32_t>(ch)
                                                             : static_cast<char32_t>(0x80 + i);
  }
  return characters;
}

double EscDelay(const char* escdelay, bool remote_login) {
  if (escdelay != nullptr && *escdelay != '\0') {
    long milliseconds = 0;
    const char* c = escdelay;
    for (; IsDigit(*c) && milliseconds <= 3'600'000; ++c)
      milliseconds = milliseconds * 10 + (*c - '0');
    if (*c == '\0') return static_cast<double>(milliseconds) / 1000.0;
  }
  return remote_login ? KeyDecoder::kRemoteEscDelay : KeyDecoder::kEscDelay;
}

void KeyDecoder::Feed(std::string_view bytes, double now) {
  if (TimedOut(now)) Decode(true);
  pending_.append(bytes);
  last_byte_ = now;
  Decode(false);
}

std::optional<Key> KeyDecoder::Next(double now) {
  if (TimedOut(now)) Decode(true);
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::Ready(double now) {
  if (TimedOut(now)) Decode(true);
  return !keys_.empty();
}

std::optional<double> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return last_byte_ + esc_delay_;
}

void KeyDecoder::Clear() {
  refused_ = 0;
  pending_.clear();
  keys_.clear();
}

void KeyDecoder::Decode(bool timed_out) {
  size_t start = 0;
  while (start < pending_.size()) {
    const Result result = ParseOne(std::string_view(pending_).substr(start), timed_out);
    if (result.parse == Parse::kIncomplete) break;
    if (result.parse == Parse::kKey) keys_.push_back(result.key);
    if (result.parse == Parse::kRefused) ++refused_;
    start += result.length;
  }
  pending_.erase(0, start);
}

KeyDecoder::Result KeyDecoder::ParseOne(std::string_view bytes, bool timed_out) const {
  if (bytes[0] == kEscChar) return ParseEscape(bytes, timed_out);
  return ParseText(bytes, timed_out);
}

KeyDecoder::Result KeyDecoder::ParseText(std::string_view bytes, bool timed_out) const {
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead == 0x7f) return {Parse::kKey, 1, Plain(keys::kBackspace)};
  // Ctrl+@ (Ctrl+Space) was the PC's extended key 3.
  if (lead == 0) return {Parse::kKey, 1, Extended(3)};
  if (lead < 0x80) return {Parse::kKey, 1, Plain(lead)};
  char32_t ch = lead;
  size_t length = 1;
  if (utf8_) {
    size_t expected = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
      expected = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      expected = 3;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      expected = 4;
    } else {
      return {Parse::kSwallow, 1};
    }
    for (size_t i = 1; i < expected && i < bytes.size(); ++i) {
      if ((static_cast<uint8_t>(bytes[i]) & 0xc0) != 0x80) return {Parse::kSwallow, i};
    }
    if (bytes.size() < expected) {
      if (timed_out) return {Parse::kSwallow, bytes.size()};
      return {Parse::kIncomplete};
    }
    if (cp437::DecodeUtf8(bytes.substr(0, expected), ch) == 0) return {Parse::kSwallow, expected};
    length = expected;
  } else {
    ch = eight_bit_[lead - 0x80u];
    if (ch == 0) return {Parse::kSwallow, 1};
  }
  const auto code = cp437::FromUnicode(ch);
  if (!code) return {Parse::kRefused, length};
  return {Parse::kKey, length, Plain(*code)};
}

KeyDecoder::Result KeyDecoder::ParseEscape(std::string_view bytes, bool timed_out) const {
  if (bytes.size() == 1) {
    if (timed_out) return {Parse::kKey, 1, Plain(keys::kEsc)};
    return {Parse::kIncomplete};
  }
  size_t position = 1;
  int alt = 0;
  if (bytes[1] == kEscChar) {
    // Some terminals send Alt with a cursor or function key as Esc before the key's own sequence.
    if (bytes.size() == 2) {
      if (timed_out) return {Parse::kKey, 1, Plain(keys::kEsc)};
      return {Parse::kIncomplete};
    }
    if (bytes[2] != '[' && bytes[2] != 'O') return {Parse::kKey, 1, Plain(keys::kEsc)};
    position = 2;
    alt = kAlt;
  }
  switch (bytes[position]) {
    case 'O':
      return ParseSs3(bytes, position + 1, alt, timed_out);
    case '[':
      if (position + 1 < bytes.size() && bytes[position + 1] == '[') {
        return ParseLinuxFunctionKey(bytes, position + 2, alt, timed_out);
      }
      return ParseCsi(bytes, position + 1, alt, timed_out);
    default:
      return ParseAltKey(bytes, timed_out);
  }
}

KeyDecoder::Result KeyDecoder::WaitOrSwallow(size_t length, bool timed_out) {
  if (timed_out || length >= kLongestSequence) return {Parse::kSwallow, length};
  return {Parse::kIncomplete};
}

// Esc O: xterm's application cursor keys and F1-F4, rxvt's Ctrl+arrows, the application keypad.
KeyDecoder::Result KeyDecoder::ParseSs3(std::string_view bytes, size_t position, int alt,
                                        bool timed_out) const {
  if (position >= bytes.size()) return WaitOrSwallow(bytes.size(), timed_out);
  size_t end = position;
  while (end < bytes.size() && IsDigit(bytes[end])) ++end;
  if (end >= bytes.size()) return WaitOrSwallow(bytes.size(), timed_out);
  const char final = bytes[end];
  const size_t length = end + 1;
  std::array<int, 2> values{};
  ParseParameters(bytes.substr(position, end - position), values);
  const int modifiers = ModifierBits(values[0]) | alt;
  if (auto named = LetterKey(final)) return {Parse::kKey, length, NamedKey(*named, modifiers)};
  if (auto arrow = RxvtArrow(final)) {
    return {Parse::kKey, length, NamedKey(*arrow, modifiers | kCtrl)};
  }
  if (auto keypad = KeypadChar(final); keypad && modifiers == 0) {
    return {Parse::kKey, length, Plain(*keypad)};
  }
  return {Parse::kSwallow, length};
}

// The Linux console's F1 to F5: Esc [ [ A to Esc [ [ E.
KeyDecoder::Result KeyDecoder::ParseLinuxFunctionKey(std::string_view bytes, size_t position,
                                                     int alt, bool timed_out) const {
  if (position >= bytes.size()) return WaitOrSwallow(bytes.size(), timed_out);
  const char final = bytes[position];
  const size_t length = position + 1;
  if (final >= 'A' && final <= 'E') {
    return {Parse::kKey, length, NamedKey(static_cast<Named>(kF1 + (final - 'A')), alt)};
  }
  return {Parse::kSwallow, length};
}

// Esc [: xterm's and tmux's cursor, editing and function keys with their modifier parameter, and
// rxvt's shifted arrows and editing keys.
KeyDecoder::Result KeyDecoder::ParseCsi(std::string_view bytes, size_t position, int alt,
                                        bool timed_out) const {
  if (position >= bytes.size()) return WaitOrSwallow(bytes.size(), timed_out);
  size_t end = position;
  while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3f) ++end;
  // rxvt ends shifted editing keys with '$', which is otherwise an intermediate byte.
  if (end < bytes.size() && bytes[end] != '$') {
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2f) ++end;
  }
  if (end >= bytes.size()) return WaitOrSwallow(bytes.size(), timed_out);
  const auto final_byte = static_cast<uint8_t>(bytes[end]);
  if (final_byte != '$' && (final_byte < 0x40 || final_byte > 0x7e)) {
    // Not a sequence after all: drop what was read and let the byte be a key of its own.
    return {Parse::kSwallow, end};
  }
  const char final = static_cast<char>(final_byte);
  const size_t length = end + 1;
  std::array<int, 2> values{};
  if (!ParseParameters(bytes.substr(position, end - position), values)) {
    return {Parse::kSwallow, length};
  }
  int modifiers = ModifierBits(values[1]) | alt;

  if (auto named = LetterKey(final)) {
    return {Parse::kKey, length, NamedKey(*named, modifiers)};
  }
  if (auto arrow = RxvtArrow(final)) {
    return {Parse::kKey, length, NamedKey(*arrow, modifiers | kShift)};
  }
  if (final == 'Z') return {Parse::kKey, length, Extended(15)};  // Shift+Tab
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (final == '^' || final == '@') modifiers |= kCtrl;
    if (final == '$' || final == '@') modifiers |= kShift;
    if (auto named = TildeKey(values[0])) {
      return {Parse::kKey, length, NamedKey(*named, modifiers)};
    }
  }
  return {Parse::kSwallow, length};
}

// Esc before an ordinary key is Alt with it, which the PC's programs never used: the key is
// swallowed whole, a multi-byte character included, so that Alt+; does not open help.
KeyDecoder::Result KeyDecoder::ParseAltKey(std::string_view bytes, bool timed_out) const {
  Result text = ParseText(bytes.substr(1), timed_out);
  if (text.parse == Parse::kIncomplete) return text;
  return {Parse::kSwallow, 1 + text.length};
}

}  // namespace rwc::platform
