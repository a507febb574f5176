// Turning a real value into a 16-bit whole number, the two ways the programs do it. A value that
// does not fit (or is not a number) gives nothing: the step that needed it is skipped.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace rwc::screen {

inline std::optional<int16_t> TruncateToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::trunc(value);
  if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
  return static_cast<int16_t>(whole);
}

// Nearest whole number, ties to even.
inline std::optional<int16_t> RoundToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::nearbyint(value);
  if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
  return static_cast<int16_t>(whole);
}

inline std::optional<int32_t> RoundToInt32(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::nearbyint(value);
  if (whole < -2147483648.0 || whole > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(whole);
}

}  // namespace rwc::screen
