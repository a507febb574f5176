// libFuzzer target for the number formats: arbitrary floats, doubles, integers and patterns must
// give texts of the promised width, sign and digit shape, close to the value, and never crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "screen/number_format.h"

namespace {

using rwc::screen::FormatNumber;
using rwc::screen::IntegerText;
using rwc::screen::NumberText;

// Picked by index when the mode byte asks for a fixed pattern, so these shapes are tried often
// instead of waiting for random characters to spell them.
constexpr std::string_view kProgramPatterns[] = {
    "##", "###", "####", "###.#", "+###.#", "####.#", "#######.#", "##,###.#", "##,###,###.#"};
constexpr std::size_t kMaxPatternLength = 20;

// Pattern and text are views without a promised terminator, so they are printed with explicit
// lengths. 17 significant digits identify a double exactly, so the failing value can be recovered
// from the message. The abort is what makes libFuzzer keep the input.
[[noreturn]] void Fail(const char* what, std::string_view pattern, double value,
                       std::string_view text) {
  std::fprintf(stderr, "%s: pattern \"%.*s\" value %.17g text \"%.*s\"\n", what,
               static_cast<int>(pattern.size()), pattern.data(), value,
               static_cast<int>(text.size()), text.data());
  std::abort();
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// What the pattern asks of the text; mirrors the pattern rules independently of the formatter.
struct Expectation {
  // Counts the pattern's characters of every kind, commas and signs included, because each one
  // reserves a column.
  std::size_t width = 0;
  bool plus = false;
  bool point = false;
  bool group = false;
  // With a '#' before the point, a value below one must show its zero: "#.#" needs "0.5", while
  // ".#" may give ".5".
  bool digit_before_point = false;
  std::size_t decimals = 0;
};

// For example "+###.#" gives width 6, plus, point and one decimal; "##,###.#" gives width 8 with
// grouping. A random pattern may repeat characters: the first '.' is the point, a '+' counts as a
// sign just at the front, and anything else still adds to the width. Without a point, substr(0,
// npos) takes the whole pattern as the integer part.
Expectation Expect(std::string_view pattern) {
  Expectation e;
  e.width = pattern.size();
  e.plus = !pattern.empty() && pattern.front() == '+';
  const std::size_t point = pattern.find('.');
  e.point = point != std::string_view::npos;
  const std::string_view before = pattern.substr(0, point);
  e.group = before.find(',') != std::string_view::npos;
  e.digit_before_point = before.find('#') != std::string_view::npos;
  if (e.point) {
    for (const char c : pattern.substr(point + 1)) e.decimals += c == '#' ? 1 : 0;
  }
  return e;
}

// Reads "d[.ddd]E+XX" and returns its value, or NaN when the text has another shape.
long double ExponentValue(std::string_view text, std::size_t max_significant) {
  // Index i walks the mantissa first and is left on the 'E'.
  std::size_t i = 0;
  std::size_t significant = 0;
  if (text.empty() || !IsDigit(text[0])) return NAN;
  ++i;
  ++significant;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // A point needs digits after it, and the last may not be zero: "1.5E+10" passes, "1.E+10" and
    // "1.50E+10" do not.
    if (i == start || text[i - 1] == '0') return NAN;
    significant += i - start;
  }
  if (significant > max_significant) return NAN;
  if (i + 3 > text.size() || text[i] != 'E' || (text[i + 1] != '+' && text[i + 1] != '-')) {
    return NAN;
  }
  for (std::size_t j = i + 2; j < text.size(); ++j) {
    if (!IsDigit(text[j])) return NAN;
  }
  // At least two exponent digits are required, so "1E+05" is accepted and "1E+5" is not.
  if (text.size() - (i + 2) < 2) return NAN;
  return std::strtold(std::string(text).c_str(), nullptr);
}

// Takes the body by reference and removes the sign, so the later checks in CheckFormat see bare
// digits, "NaN" or "Inf". The sign follows the value and not the rounded text: -0.01 under "###.#"
// must still carry its minus. Negative zero is not below 0.0 and counts as positive, and NaN takes
// no sign even when the pattern starts with '+'.
void CheckSign(std::string_view& body, const Expectation& e, double value, std::string_view pattern,
               std::string_view text) {
  const bool negative = !std::isnan(value) && value < 0.0;
  const char wanted = negative ? '-' : (e.plus && !std::isnan(value) ? '+' : '\0');
  const char got = !body.empty() && (body[0] == '-' || body[0] == '+') ? body[0] : '\0';
  if (got != wanted) Fail("sign", pattern, value, text);
  if (got != '\0') body.remove_prefix(1);
}

// Expects padding, '%' and sign to be gone already. It checks the shape first, then rebuilds the
// number without commas and compares it with the value's magnitude.
void CheckFixed(std::string_view digits, const Expectation& e, double value,
                std::string_view pattern, std::string_view text) {
  const std::size_t point = digits.find('.');
  // The point must appear even when no decimals follow it: "##." asks for "12.".
  if ((point != std::string_view::npos) != e.point) Fail("point", pattern, value, text);
  const std::string_view integer = digits.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  if (fraction.size() != e.decimals) Fail("decimals", pattern, value, text);
  for (const char c : fraction) {
    if (!IsDigit(c)) Fail("fraction digit", pattern, value, text);
  }
  std::string plain;
  std::size_t group = 0;
  // Walks from the right, since groups of three are counted from the point. In "1,234" the digits
  // 4, 3, 2 bring group to 3, the comma resets it, and 1 starts a new group. A comma after fewer
  // digits, or as the leftmost character, fails, and so does a fourth digit without a comma.
  for (std::size_t i = 0; i < integer.size(); ++i) {
    const char c = integer[integer.size() - 1 - i];
    if (c == ',') {
      if (!e.group || group != 3 || i + 1 == integer.size()) Fail("comma", pattern, value, text);
      group = 0;
    } else if (IsDigit(c)) {
      if (e.group && group == 3) Fail("missing comma", pattern, value, text);
      ++group;
      plain.insert(plain.begin(), c);
    } else {
      Fail("integer digit", pattern, value, text);
    }
  }
  // The integer part may be empty just when the pattern has no '#' before the point and does have
  // decimals, so the text always holds at least one digit.
  if (plain.empty() && (e.digit_before_point || e.decimals == 0)) {
    Fail("missing zero", pattern, value, text);
  }
  if (plain.size() > 1 && plain[0] == '0') Fail("leading zero", pattern, value, text);
  const std::string number = plain + "." + std::string(fraction);
  const long double shown = std::strtold(number.c_str(), nullptr);
  const long double magnitude = std::fabs(static_cast<long double>(value));
  // Half a unit in the last decimal, plus a relative part for digits beyond a double's precision.
  // With one decimal, 12.34 shown as "12.3" is off by 0.04, within 0.05.
  const long double allowed =
      0.5L * std::pow(10.0L, -static_cast<long double>(e.decimals)) + magnitude * 1e-15L + 1e-300L;
  if (std::fabs(shown - magnitude) > allowed * 1.000001L) Fail("value", pattern, value, text);
}

// The fixed text's length as printf's own rounding sees it. A carry that only the 16-digit form
// makes can add a digit and a comma, hence the slack around the far-overflow limit.
constexpr std::size_t kCarrySlack = 2;

std::size_t FixedLengthEstimate(const Expectation& e, double value) {
  const int decimals = static_cast<int>(e.decimals);
  // With a null buffer of size zero, snprintf writes nothing and returns the length needed. For
  // 1234.56 under "##,###.#" that is 6 ("1234.6"), so there are 4 integer digits, and one comma,
  // the point and one decimal make 7. NaN and infinity must be handled before this call, as their
  // texts have no digits to count.
  const int printed = std::snprintf(nullptr, 0, "%.*f", decimals, std::fabs(value));
  const std::size_t integer_digits =
      static_cast<std::size_t>(printed) - (e.decimals > 0 ? e.decimals + 1 : 0);
  const bool sign = value < 0.0 || e.plus;
  return (sign ? 1 : 0) + integer_digits + (e.group ? (integer_digits - 1) / 3 : 0) +
         (e.point ? 1 : 0) + e.decimals;
}

// A fitting text is padded with leading spaces to exactly the pattern's width. One that does not
// fit carries '%' and is either the fixed form, up to four characters over the width, or the
// exponent form beyond that.
void CheckFormat(std::string_view pattern, double value, const std::string& text) {
  const Expectation e = Expect(pattern);
  if (text.size() < e.width) Fail("narrower than the pattern", pattern, value, text);
  std::string_view body = text;
  while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
  const bool overflow = !body.empty() && body.front() == '%';
  if (overflow) body.remove_prefix(1);
  if (!overflow && text.size() != e.width) Fail("wider without '%'", pattern, value, text);
  // Spaces were removed if the lengths differ here, and padding may fill the field but never widen
  // it.
  if (body.size() + (overflow ? 1 : 0) < text.size() && text.size() != e.width) {
    Fail("padded beyond the pattern", pattern, value, text);
  }
  // Measured before CheckSign strips the sign, because the sign takes a column of the field; the
  // '%' is not included.
  const std::size_t signed_length = body.size();
  CheckSign(body, e, value, pattern, text);
  const bool exponent_form = body.find('E') != std::string_view::npos;
  // Only the exponent form is shorter than the field it overflows.
  if (overflow && !exponent_form && signed_length <= e.width) {
    Fail("'%' on a fitting text", pattern, value, text);
  }
  if (std::isnan(value)) {
    if (body != "NaN") Fail("NaN form", pattern, value, text);
    return;
  }
  if (std::isinf(value)) {
    if (body != "Inf") Fail("Inf form", pattern, value, text);
    return;
  }
  if (exponent_form) {
    if (!overflow) Fail("exponent without '%'", pattern, value, text);
    // For the pattern "##" an estimate up to 4 must use the fixed form and one from 9 up must use
    // the exponent form. In between, the estimate alone decides nothing.
    if (FixedLengthEstimate(e, value) <= e.width + 4 - kCarrySlack) {
      Fail("exponent form on a near overflow", pattern, value, text);
    }
    const long double shown = ExponentValue(body, 7);
    const long double magnitude = std::fabs(static_cast<long double>(value));
    // Seven significant digits put the rounding error at no more than 5e-7 of the value, the worst
    // case being a mantissa near 1. A NaN from ExponentValue means the text has the wrong shape.
    if (std::isnan(shown) || std::fabs(shown - magnitude) > magnitude * 5.000001e-7L) {
      Fail("exponent form", pattern, value, text);
    }
    return;
  }
  if (overflow && signed_length > e.width + 4)
    Fail("fixed overflow too wide", pattern, value, text);
  if (FixedLengthEstimate(e, value) > e.width + 4 + kCarrySlack) {
    Fail("fixed form on a far overflow", pattern, value, text);
  }
  CheckFixed(body, e, value, pattern, text);
}

void CheckNumberText(double value, std::size_t significant, const std::string& text) {
  const std::string_view pattern = significant == 7 ? "NumberText float" : "NumberText double";
  // Two characters guarantee a sign column and a non-empty body, which the later calls to back()
  // rely on.
  if (text.size() < 2) Fail("too short", pattern, value, text);
  const bool negative = !std::isnan(value) && value < 0.0;
  if (text[0] != (negative ? '-' : ' ')) Fail("sign", pattern, value, text);
  const std::string_view body = std::string_view(text).substr(1);
  if (std::isnan(value) || std::isinf(value)) {
    if (body != (std::isnan(value) ? "NaN" : "Inf")) Fail("non-finite form", pattern, value, text);
    return;
  }
  const long double magnitude = std::fabs(static_cast<long double>(value));
  // Half a unit in the last significant digit, and room for strtold's own rounding of the text
  // (half a unit in the 64th bit): a value exactly on a tie, such as 100.0001220703125 shown as
  // 100.000122070313, lies half a unit away and must not fail on the long double's last bit.
  const long double half_unit = significant == 7 ? 5e-7L : 5e-15L;
  const long double tolerance = magnitude * (half_unit + 1e-18L);
  const long double plain_limit = std::pow(10.0L, static_cast<long double>(significant));
  if (body.find('E') != std::string_view::npos) {
    const long double shown = ExponentValue(body, significant);
    if (std::isnan(shown) || std::fabs(shown - magnitude) > tolerance) {
      Fail("exponent form", pattern, value, text);
    }
    // Tests the rounded number, not the value: 999999999999999.9 rounds at 15 digits to 1E+15,
    // which rightly leaves the plain range although the value lies below the limit.
    if (shown >= 1e-4L && shown < plain_limit) {
      Fail("exponent form in the plain range", pattern, value, text);
    }
    return;
  }
  std::size_t points = 0;
  for (const char c : body) {
    if (c == '.') {
      ++points;
    } else if (!IsDigit(c)) {
      Fail("character", pattern, value, text);
    }
  }
  if (points > 1 || body.back() == '.') Fail("point", pattern, value, text);
  if (points == 1 && body.back() == '0') Fail("trailing zero", pattern, value, text);
  // A fraction is written without its zero, as ".5"; a lone "0" is allowed.
  if (body.size() > 1 && body[0] == '0') Fail("leading zero", pattern, value, text);
  // Leading zeros and the point merely place the digits: ".00123" has three significant digits.
  // Without a point, trailing zeros do the same, so "1200000" has two. Zero itself ends up with
  // none.
  std::string_view significant_digits = body;
  while (!significant_digits.empty() &&
         (significant_digits.front() == '0' || significant_digits.front() == '.')) {
    significant_digits.remove_prefix(1);
  }
  if (points == 0) {
    while (!significant_digits.empty() && significant_digits.back() == '0') {
      significant_digits.remove_suffix(1);
    }
  }
  const std::size_t count =
      significant_digits.size() - (significant_digits.find('.') != std::string_view::npos ? 1 : 0);
  if (count > significant) Fail("too many digits", pattern, value, text);
  const long double shown = std::strtold(std::string(body).c_str(), nullptr);
  if (std::fabs(shown - magnitude) > tolerance) Fail("value", pattern, value, text);
  // Zero is exempt from the lower bound. A tiny non-zero value shown as zero has already failed
  // the tolerance above.
  if (shown != 0.0L && (shown < 1e-4L || shown >= plain_limit)) {
    Fail("plain form outside the plain range", pattern, value, text);
  }
}

// Integers are compared exactly: 42 must give "42" from IntegerText and " 42" from NumberText,
// while -42 gives "-42" from both.
void CheckIntegerTexts(std::int32_t value, const std::string& number_text,
                       const std::string& integer_text) {
  const std::string expected = std::to_string(value);
  if (integer_text != expected) Fail("IntegerText", "", value, integer_text);
  if (number_text != (value < 0 ? expected : " " + expected)) {
    Fail("NumberText integer", "", value, number_text);
  }
}

// Consumes bytes from the front by advancing the caller's pointer and size. If fewer remain than T
// needs, the rest of the value stays zero. Copying with memcpy avoids alignment trouble and lets
// any bit pattern through, including NaNs, infinities and subnormals.
template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t mode = Take<std::uint8_t>(data, size);
  const std::uint8_t choice = Take<std::uint8_t>(data, size);
  // The low two bits choose the number type and the next bit the source of the pattern: mode 5
  // means a double with a fixed pattern.
  const unsigned kind = mode & 3u;
  const bool program_pattern = (mode & 4u) != 0;

  float single = 0;
  double number = 0;
  std::int32_t integer = 0;
  switch (kind) {
    case 0:
      single = Take<float>(data, size);
      break;
    case 1:
      number = Take<double>(data, size);
      break;
    case 2:
      integer = Take<std::int16_t>(data, size);
      break;
    default:
      integer = Take<std::int32_t>(data, size);
      break;
  }

  std::string pattern;
  if (program_pattern) {
    pattern = kProgramPatterns[choice % std::size(kProgramPatterns)];
  } else {
    // The bytes left after the number spell the pattern, two bits per character. If none are left
    // the pattern is empty, which the formatter must also handle.
    constexpr char kPatternCharacters[] = {'#', '.', ',', '+'};
    for (std::size_t i = 0; i < size && i < kMaxPatternLength; ++i) {
      pattern += kPatternCharacters[data[i] & 3u];
    }
  }

  switch (kind) {
    case 0:
      // Widening a float to double is exact, so the check sees the same value while the formatter
      // receives the float itself.
      CheckFormat(pattern, static_cast<double>(single), FormatNumber(pattern, single));
      CheckNumberText(static_cast<double>(single), 7, NumberText(single));
      break;
    case 1:
      CheckFormat(pattern, number, FormatNumber(pattern, number));
      CheckNumberText(number, 15, NumberText(number));
      break;
    case 2: {
      // The value was read as 16 bits, so narrowing it back loses nothing and the 16-bit argument
      // type reaches the formatters.
      const auto small = static_cast<std::int16_t>(integer);
      CheckFormat(pattern, small, FormatNumber(pattern, small));
      CheckIntegerTexts(small, NumberText(small), IntegerText(small));
      break;
    }
    default:
      CheckFormat(pattern, integer, FormatNumber(pattern, integer));
      CheckIntegerTexts(integer, NumberText(integer), IntegerText(integer));
      break;
  }
  return 0;
}
