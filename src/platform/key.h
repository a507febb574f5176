// A key as the PC's keyboard delivered it: one character, or 0 followed by a scan code.
#pragma once

#include <cstdint>

namespace rwc::platform {

struct Key {
  uint8_t code = 0;       // the last character delivered: the character, or the scan code
  bool extended = false;  // two characters (0 and the scan code) were delivered
  friend bool operator==(Key, Key) = default;
};

namespace keys {
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kCtrlR = 18;
inline constexpr uint8_t kEsc = 27;
// Scan codes of extended keys.
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kF2 = 60;
inline constexpr uint8_t kF3 = 61;
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;
}  // namespace keys

inline constexpr Key Plain(uint8_t code) {
  return Key{code, false};
}
inline constexpr Key Extended(uint8_t scan) {
  return Key{scan, true};
}

}  // namespace rwc::platform
