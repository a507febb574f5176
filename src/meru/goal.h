// The weekly goal as typed and as shown: distances and speeds as decimal numbers, a pace as
// minutes:seconds or decimal minutes, all stored as SINGLE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rwc::meru {

// Digits with at most one decimal point ("25", "25.5", ".5"); empty text is 0. Nothing when the
// text is no such number; a number too large for a SINGLE is infinity.
std::optional<float> ParseDecimal(std::string_view text);
// "8:30" (minutes, a colon and two digits of seconds 00 to 59) or decimal minutes ("8.5"), as
// decimal minutes; empty text is 0. Nothing when the text is neither.
std::optional<float> ParsePace(std::string_view text);

// The largest goal figure weekstat's table and weekly report show in their cells.
inline constexpr std::string_view kLargestGoal = "999.9";
// Whether weekstat shows the goal figure as it is, rather than as an overflow ("%1000.0").
bool ShownByWeekstat(float value);

// A stored value as it is typed back in: "25", "12.5", "" for 0.
std::string DecimalText(float value);
// A stored pace as minutes:seconds when it is a whole number of seconds ("8:30"), else decimal.
std::string PaceText(float minutes);

}  // namespace rwc::meru
