// Parsing and showing the weekly goal figures.
#include "meru/goal.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "screen/number_format.h"
#include "screen/whole_numbers.h"

namespace rwc::meru {
namespace {

// The cells of weekstat's goal line and of its weekly report, for the distance and the rate.
constexpr std::string_view kWeekstatGoalPattern = "###.#";

// Compares with the character range directly, so the answer does not depend on the locale and a
// negative char is simply no digit.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Signs, blanks and exponents are refused here, so ParseDecimal gives from_chars nothing like
// "-3", "1e5" or "inf", all of which it could read by itself.
bool IsDecimal(std::string_view text) {
  int points = 0;
  int digits = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (IsDigit(c)) {
      ++digits;
    } else {
      return false;
    }
  }
  // The digit count refuses a lone ".", which has one point but no digits; "5." and ".5" both
  // pass.
  return points <= 1 && digits >= 1;
}

}  // namespace

std::optional<float> ParseDecimal(std::string_view text) {
  if (text.empty()) return 0.0f;
  if (!IsDecimal(text)) return std::nullopt;
  // from_chars rounds the decimal text straight to the nearest SINGLE.
  const std::string padded = text.front() == '.' ? "0" + std::string(text) : std::string(text);
  float value = 0;
  const auto [end, ec] = std::from_chars(padded.data(), padded.data() + padded.size(), value);
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<float>::infinity();
  // A number read from just the front of the text counts as a failure: end has to reach the end of
  // the padded string.
  if (ec != std::errc() || end != padded.data() + padded.size()) return std::nullopt;
  return value;
}

// Without a colon the text goes to ParseDecimal, so empty text gives 0 here too. With one, "8:30"
// becomes 8 + 30 / 60.0 = 8.5; ":30" and "8:5" are refused.
std::optional<float> ParsePace(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return ParseDecimal(text);
  const std::string_view minutes = text.substr(0, colon);
  const std::string_view seconds = text.substr(colon + 1);
  if (minutes.empty() || seconds.size() != 2) return std::nullopt;
  // Held as a double so that a long run of digits cannot overflow an integer.
  double whole_minutes = 0;
  for (char c : minutes) {
    if (!IsDigit(c)) return std::nullopt;
    whole_minutes = whole_minutes * 10 + (c - '0');
  }
  if (!IsDigit(seconds[0]) || !IsDigit(seconds[1])) return std::nullopt;
  const int whole_seconds = (seconds[0] - '0') * 10 + (seconds[1] - '0');
  if (whole_seconds > 59) return std::nullopt;
  return static_cast<float>(whole_minutes + whole_seconds / 60.0);
}

bool ShownByWeekstat(float value) {
  // Infinity, which ParseDecimal returns for a number too large, is turned away before it gets to
  // the formatter. A '%' in the formatted text marks a figure too wide for the cell.
  return std::isfinite(value) &&
         screen::FormatNumber(kWeekstatGoalPattern, value).find('%') == std::string::npos;
}

std::string DecimalText(float value) {
  if (value == 0) return "";
  std::string text = screen::NumberText(value);
  // The leading blank goes first, so that a point behind it is then at the front and gets its
  // zero: " .5" becomes "0.5".
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (!text.empty() && text.front() == '.') text.insert(0, "0");
  return text;
}

std::string PaceText(float minutes) {
  if (minutes > 0) {
    // Nearest whole second, ties to even; shown so only when that is exactly the stored value.
    if (auto seconds = screen::RoundToInt32(static_cast<double>(minutes) * 60.0)) {
      const int32_t whole = *seconds;
      // Repeats the arithmetic of ParsePace, so a pace typed as minutes and seconds comes back as
      // typed. 8.5 gives 510 seconds and "8:30"; 8.51 gives 510.6, rounded to 511, which is 8.5167
      // and not the stored value, so it is shown as a decimal.
      if (static_cast<float>(whole / 60 + (whole % 60) / 60.0) == minutes) {
        const int32_t s = whole % 60;
        return screen::IntegerText(static_cast<int32_t>(whole / 60)) + ":" + (s < 10 ? "0" : "") +
               screen::IntegerText(s);
      }
    }
  }
  return DecimalText(minutes);
}

}  // namespace rwc::meru
