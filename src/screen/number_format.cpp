// Pattern formatting, number texts and integer texts, all built on decimal digit strings so that
// the rounding is decided on decimal digits and never by the binary value's own rounding.
#include "screen/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace rwc::screen {
namespace {

// FormatNumber rounds from this many significant digits of the value's magnitude.
constexpr int kFieldDigits = 16;
// Significant digits of the exponent form that a field shows when it overflows far.
constexpr std::size_t kOverflowSignificant = 7;
// A field whose number is wider than this beyond the pattern switches to the exponent form.
constexpr std::size_t kMaxFixedOverflow = 4;
constexpr std::size_t kSingleSignificant = 7;
constexpr std::size_t kDoubleSignificant = 15;
// Enough digits to expand any float (at most 112 significant digits) or any double (at most 767)
// exactly, so that a half-up decision is taken on the stored value itself, ties included.
constexpr int kExactSingleDigits = 120;
constexpr int kExactDoubleDigits = 780;
// NumberText keeps a value of this magnitude and above in plain digits, down to 1E-04.
constexpr int kSmallestPlainExponent = -4;

// A non-negative number as 0.digits × 10^point.
struct DecimalForm {
  std::string digits;
  int point = 0;
};

// The decimal form of a finite, non-negative magnitude with the given number of significant
// digits, as printf rounds it. Only the digit characters are read, because the radix character
// follows the locale, which the terminal code may have set.
DecimalForm DecimalDigits(double magnitude, int significant) {
  // A whole number of no more digits than asked for is exact in any form: its digits and zeros
  // after them, as printf gives them, without the cost of printf.
  constexpr double kWholeLimit = 1e15;
  if (magnitude >= 0.0 && magnitude < kWholeLimit &&
      magnitude == static_cast<double>(static_cast<long long>(magnitude))) {
    std::array<char, 24> whole{};
    const auto end =
        std::to_chars(whole.data(), whole.data() + whole.size(), static_cast<long long>(magnitude))
            .ptr;
    const auto length = static_cast<int>(end - whole.data());
    if (length <= significant) {
      DecimalForm form;
      form.digits.assign(whole.data(), end);
      form.digits.append(static_cast<std::size_t>(significant - length), '0');
      form.point = length;  // zero is "0": one digit, as printf has it
      return form;
    }
  }
  std::array<char, kExactDoubleDigits + 32> text{};
  const int length = std::snprintf(text.data(), text.size(), "%.*e", significant - 1, magnitude);
  DecimalForm form;
  if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
    form.digits = "0";
    form.point = 1;
    return form;
  }
  const std::string_view printed(text.data(), static_cast<std::size_t>(length));
  const std::size_t e = printed.find_first_of("eE");
  for (const char c : printed.substr(0, e)) {
    if (c >= '0' && c <= '9') form.digits += c;
  }
  int exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view exponent_text = printed.substr(e + 1);
    const bool negative = !exponent_text.empty() && exponent_text.front() == '-';
    if (!exponent_text.empty() && (exponent_text.front() == '-' || exponent_text.front() == '+')) {
      exponent_text.remove_prefix(1);
    }
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    if (negative) exponent = -exponent;
  }
  form.point = exponent + 1;
  return form;
}

// Adds one in the last place; a carry out of the first digit makes the string one longer.
void IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Cuts the form to `count` significant digits, upwards when the first dropped digit is 5 or more.
// On a magnitude this is half up and half away from zero alike.
DecimalForm RoundSignificant(DecimalForm form, std::size_t count) {
  if (form.digits.size() <= count) return form;
  const bool up = form.digits[count] >= '5';
  form.digits.resize(count);
  if (up) {
    IncrementDigits(form.digits);
    if (form.digits.size() > count) {
      form.digits.pop_back();
      ++form.point;
    }
  }
  return form;
}

void TrimTrailingZeros(std::string& digits) {
  const std::size_t last = digits.find_last_not_of('0');
  digits.erase(last == std::string::npos ? 0 : last + 1);
}

// "d.dddE+XX" from rounded significant digits; the exponent has at least two digits.
std::string ExponentText(DecimalForm form) {
  TrimTrailingZeros(form.digits);
  if (form.digits.empty()) {
    form.digits = "0";
    form.point = 1;
  }
  std::string text(1, form.digits.front());
  if (form.digits.size() > 1) {
    text += '.';
    text.append(form.digits, 1);
  }
  const int exponent = form.point - 1;
  text += exponent < 0 ? "E-" : "E+";
  const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
  if (magnitude.size() < 2) text += '0';
  return text + magnitude;
}

struct Pattern {
  std::size_t width = 0;
  bool plus = false;
  bool point = false;
  bool group = false;
  bool digit_before_point = false;
  std::size_t decimals = 0;
};

Pattern ReadPattern(std::string_view text) {
  Pattern pattern;
  pattern.width = text.size();
  pattern.plus = !text.empty() && text.front() == '+';
  for (const char c : text) {
    if (pattern.point) {
      if (c == '#') ++pattern.decimals;
    } else if (c == '.') {
      pattern.point = true;
    } else if (c == ',') {
      pattern.group = true;
    } else if (c == '#') {
      pattern.digit_before_point = true;
    }
  }
  return pattern;
}

// The digits of the magnitude times 10^decimals, rounded half away from zero at the last kept
// digit of its 16-digit form, without leading zeros ("" for zero).
std::string ScaledDigits(const DecimalForm& form, std::size_t decimals) {
  const long long kept = static_cast<long long>(form.point) + static_cast<long long>(decimals);
  const auto available = static_cast<long long>(form.digits.size());
  std::string scaled;
  if (kept <= 0) {
    // The first dropped digit is the form's first digit only when nothing at all is kept.
    if (kept == 0 && !form.digits.empty() && form.digits.front() >= '5') scaled = "1";
  } else if (kept >= available) {
    scaled = form.digits;
    scaled.append(static_cast<std::size_t>(kept - available), '0');
  } else {
    scaled = form.digits.substr(0, static_cast<std::size_t>(kept));
    if (form.digits[static_cast<std::size_t>(kept)] >= '5') IncrementDigits(scaled);
  }
  // Only a zero value has leading zeros here; it becomes "".
  scaled.erase(0, std::min(scaled.find_first_not_of('0'), scaled.size()));
  return scaled;
}

std::string Grouped(std::string_view digits) {
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string SignText(const Pattern& pattern, bool negative) {
  if (negative) return "-";
  return pattern.plus ? "+" : "";
}

std::string FixedBody(const Pattern& pattern, bool negative, const std::string& scaled) {
  std::string integer;
  std::string fraction;
  if (scaled.size() > pattern.decimals) {
    integer = scaled.substr(0, scaled.size() - pattern.decimals);
    fraction = scaled.substr(scaled.size() - pattern.decimals);
  } else {
    fraction = std::string(pattern.decimals - scaled.size(), '0') + scaled;
  }
  // A pattern without any digit position still has to show some digit.
  if (integer.empty() && (pattern.digit_before_point || pattern.decimals == 0)) integer = "0";
  std::string body = SignText(pattern, negative);
  body += pattern.group ? Grouped(integer) : integer;
  if (pattern.point) body += '.' + fraction;
  return body;
}

std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string FormatFinite(const Pattern& pattern, double value) {
  const bool negative = value < 0.0;
  const DecimalForm form = DecimalDigits(std::fabs(value), kFieldDigits);
  const std::string body = FixedBody(pattern, negative, ScaledDigits(form, pattern.decimals));
  if (body.size() <= pattern.width) return PadLeft(body, pattern.width);
  if (body.size() - pattern.width <= kMaxFixedOverflow) return '%' + body;
  const std::string exponent =
      SignText(pattern, negative) + ExponentText(RoundSignificant(form, kOverflowSignificant));
  return PadLeft('%' + exponent, pattern.width);
}

std::string FormatNonFinite(const Pattern& pattern, double value) {
  // A NaN carries no meaningful sign.
  const std::string body =
      std::isnan(value) ? std::string("NaN") : SignText(pattern, value < 0.0) + "Inf";
  if (body.size() <= pattern.width) return PadLeft(body, pattern.width);
  return '%' + body;
}

std::string FormatAny(std::string_view pattern_text, double value) {
  const Pattern pattern = ReadPattern(pattern_text);
  if (!std::isfinite(value)) return FormatNonFinite(pattern, value);
  return FormatFinite(pattern, value);
}

// The digits of a number text after its sign position.
std::string PlainDigits(DecimalForm form, std::size_t significant) {
  TrimTrailingZeros(form.digits);
  const int exponent = form.point - 1;
  if (exponent < kSmallestPlainExponent || exponent >= static_cast<int>(significant)) {
    return ExponentText(form);
  }
  const auto length = static_cast<int>(form.digits.size());
  if (form.point <= 0) {
    return '.' + std::string(static_cast<std::size_t>(-form.point), '0') + form.digits;
  }
  if (form.point >= length) {
    return form.digits + std::string(static_cast<std::size_t>(form.point - length), '0');
  }
  const auto point = static_cast<std::size_t>(form.point);
  return form.digits.substr(0, point) + '.' + form.digits.substr(point);
}

std::string NumberTextOf(double value, int exact_digits, std::size_t significant) {
  if (std::isnan(value)) return " NaN";
  const std::string sign = value < 0.0 ? "-" : " ";
  if (std::isinf(value)) return sign + "Inf";
  if (value == 0.0) return " 0";
  const DecimalForm exact = DecimalDigits(std::fabs(value), exact_digits);
  return sign + PlainDigits(RoundSignificant(exact, significant), significant);
}

std::string IntegerDigits(std::int32_t value) {
  std::array<char, 16> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

// A whole number in a pattern of digit positions alone, when it fits: its digits and sign, as
// the general way gives them, padded on the left. Nothing when it would not fit.
std::optional<std::string> WholeInDigitPositions(std::string_view pattern, std::int32_t value) {
  if (pattern.empty() || pattern.find_first_not_of('#') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string digits = IntegerDigits(value);
  if (digits.size() > pattern.size()) return std::nullopt;
  return PadLeft(std::move(digits), pattern.size());
}

}  // namespace

std::string FormatNumber(std::string_view pattern, float value) {
  return FormatAny(pattern, static_cast<double>(value));
}
std::string FormatNumber(std::string_view pattern, double value) {
  return FormatAny(pattern, value);
}
std::string FormatNumber(std::string_view pattern, std::int16_t value) {
  return FormatNumber(pattern, static_cast<std::int32_t>(value));
}
std::string FormatNumber(std::string_view pattern, std::int32_t value) {
  if (auto text = WholeInDigitPositions(pattern, value)) return std::move(*text);
  return FormatAny(pattern, static_cast<double>(value));
}

std::string NumberText(float value) {
  return NumberTextOf(static_cast<double>(value), kExactSingleDigits, kSingleSignificant);
}
std::string NumberText(double value) {
  return NumberTextOf(value, kExactDoubleDigits, kDoubleSignificant);
}
std::string NumberText(std::int16_t value) {
  return NumberText(static_cast<std::int32_t>(value));
}
std::string NumberText(std::int32_t value) {
  return (value < 0 ? "" : " ") + IntegerDigits(value);
}

std::string IntegerText(std::int16_t value) {
  return IntegerDigits(value);
}
std::string IntegerText(std::int32_t value) {
  return IntegerDigits(value);
}

std::string FormatNumberUnpadded(std::string_view pattern, double value) {
  std::string text = FormatNumber(pattern, value);
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                 : text.find_first_not_of(' '));
  return text;
}

std::string TwoDigits(std::int32_t value) {
  return (value >= 0 && value < 10 ? "0" : "") + IntegerText(value);
}

}  // namespace rwc::screen
