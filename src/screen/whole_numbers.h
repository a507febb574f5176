// Turning a real value into a 16-bit whole number, the two ways the programs do it. A value that
// does not fit (or is not a number) gives nothing: the step that needed it is skipped.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace rwc::screen {

// The nearest whole number, ties to even, worked out here rather than by the maths library, which
// no program then needs to load: adding and taking away 2^52 leaves no bits for a fraction, and
// the processor's rounding to nearest decides the tie. Values that are already whole (and those
// that are not numbers) come back as they are; the sign of a zero is kept.
inline double NearestWhole(double value) {
  constexpr double kNoFraction = 4503599627370496.0;
  const double magnitude = std::fabs(value);
  if (!(magnitude < kNoFraction)) return value;
  return std::copysign((magnitude + kNoFraction) - kNoFraction, value);
}

// The whole part, towards zero. The conversion itself cuts the fraction off; what lies strictly
// between -32769 and 32768 has a whole part that fits (and a NaN fails both comparisons).
inline std::optional<int16_t> TruncateToInt16(double value) {
  if (!(value > -32769.0 && value < 32768.0)) return std::nullopt;
  return static_cast<int16_t>(value);
}

// Nearest whole number, ties to even.
inline std::optional<int16_t> RoundToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = NearestWhole(value);
  if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
  return static_cast<int16_t>(whole);
}

inline std::optional<int32_t> RoundToInt32(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = NearestWhole(value);
  if (whole < -2147483648.0 || whole > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(whole);
}

}  // namespace rwc::screen
