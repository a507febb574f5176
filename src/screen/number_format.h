// The three conversions through which every number reaches the screen or the printer:
// pattern-formatted fields, plain number texts and integer texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rwc::screen {

// Formats a value into a field as wide as the pattern. Pattern characters: '#' a digit position,
// '.' the decimal point (the '#' after it are the decimals), ',' before the point groups the
// integer digits in threes, a leading '+' always shows the sign. A number that does not fit is
// shown after a '%' in full, or in exponent form when it is more than four positions too wide
// ("%1.234568E+09"). NaN and infinities give "NaN", "Inf", "-Inf" under the same rules.
std::string FormatNumber(std::string_view pattern, float value);
std::string FormatNumber(std::string_view pattern, double value);
std::string FormatNumber(std::string_view pattern, std::int16_t value);
std::string FormatNumber(std::string_view pattern, std::int32_t value);
// The kind of a value decides how it rounds; any other argument type would be converted silently
// to one of the kinds above, so the caller has to name the kind.
template <typename T>
std::string FormatNumber(std::string_view pattern, T value) = delete;
// A double as FormatNumber gives it, without the blanks that align it: "1,234.5" for
// "###,###,###.#", to stand in a sentence.
std::string FormatNumberUnpadded(std::string_view pattern, double value);

// A blank (or '-' for a negative value) followed by the digits: 7 significant digits for a
// float, 15 for a double, rounded half up; no trailing zeros, no point for a whole value, no "0"
// before the point (" .5", " 26.2", "-4"). Magnitudes below 1E-04 or with more integer digits
// than significant digits switch to exponent form (" 1E-07", " 1.677722E+07"); NaN and infinities
// give " NaN", " Inf", "-Inf".
std::string NumberText(float value);
std::string NumberText(double value);
std::string NumberText(std::int16_t value);
std::string NumberText(std::int32_t value);
template <typename T>
std::string NumberText(T value) = delete;

// The decimal digits of an integer, with a leading '-' when negative and nothing else.
std::string IntegerText(std::int16_t value);
std::string IntegerText(std::int32_t value);
template <typename T>
std::string IntegerText(T value) = delete;
// At least two digits, as dates and times write a month, a day, minutes and seconds: a 0 before
// a value from 0 to 9 ("03-15-2019", "1:05:09"); others as IntegerText.
std::string TwoDigits(std::int32_t value);

}  // namespace rwc::screen
