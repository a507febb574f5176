// Exact outputs of FormatNumber, NumberText and IntegerText, including the rounding, sign and
// overflow cases that would show up as wrong figures on screens and reports.
#include "screen/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "screen/whole_numbers.h"

namespace rwc::screen {
namespace {

using Value = std::variant<float, double, std::int16_t, std::int32_t>;

// The variant's index picks the name, so kNames must keep the order and length of Value's
// alternatives; a kind added to Value without a name here would be read past the end of the array.
std::string KindName(const Value& value) {
  constexpr const char* kNames[] = {"float", "double", "int16_t", "int32_t"};
  return kNames[value.index()];
}

// The quotes keep an empty pattern visible in a failure message.
std::string Shown(std::string_view text) {
  return '"' + std::string(text) + '"';
}

// A value kind that the conversions must refuse, so that a long or a long double cannot slip
// into the wrong rounding.
template <typename T>
concept FormatsAs = requires(T value) {
  // The call is only checked for being well formed and never runs. It counts as refused both when
  // no overload takes the type and when several match equally well.
  FormatNumber(std::string_view("##"), value);
};
template <typename T>
concept TextsAs = requires(T value) {
  NumberText(value);
};
template <typename T>
concept IntegerTextsAs = requires(T value) {
  IntegerText(value);
};

// The tables below rely on int being accepted: a bare literal such as 5 is an int and reaches the
// functions as int32_t.
static_assert(FormatsAs<float> && FormatsAs<double> && FormatsAs<std::int16_t> &&
              FormatsAs<std::int32_t> && FormatsAs<int>);
// A char or bool promotes to int, so a plain set of overloads would accept it without a word; this
// check breaks the build if that becomes possible. It also rules out long, even on platforms where
// long is no wider than int.
static_assert(!FormatsAs<long> && !FormatsAs<long long> && !FormatsAs<unsigned> &&
              !FormatsAs<long double> && !FormatsAs<char> && !FormatsAs<bool> &&
              !FormatsAs<std::size_t>);
static_assert(TextsAs<float> && TextsAs<double> && TextsAs<std::int16_t> && TextsAs<int>);
static_assert(!TextsAs<long> && !TextsAs<long double> && !TextsAs<unsigned> && !TextsAs<char>);
static_assert(IntegerTextsAs<std::int16_t> && IntegerTextsAs<int>);
// Turning a float or double into an integer would silently drop the fraction, so such a call must
// not compile.
static_assert(!IntegerTextsAs<long> && !IntegerTextsAs<float> && !IntegerTextsAs<double>);

// One row of a format table. The way the value is written selects the kind under test: 5 is an
// int32_t, 2.35 a double and 2.35f a float, and the last two can round differently. The views
// point at string literals, which outlive the table.
struct FormatCase {
  std::string_view pattern;
  Value value;
  std::string_view expected;
};

void ExpectFormats(const FormatCase& c) {
  // The generic lambda receives the value in its own type, so each row reaches the conversion for
  // exactly that kind, with no widening of float to double on the way.
  const std::string actual =
      std::visit([&](auto value) { return FormatNumber(c.pattern, value); }, c.value);
  // std::to_string writes six decimals, so close neighbours such as 0.049999999999999996 and 0.05
  // look the same in the message; the pattern and the kind help to tell the rows apart.
  EXPECT_EQ(actual, c.expected) << "pattern " << Shown(c.pattern) << ", " << KindName(c.value)
                                << " "
                                << std::visit([](auto v) { return std::to_string(v); }, c.value);
}

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The field is as wide as its pattern, and a leading '%' marks a number that does not fit. Fit is
// judged after rounding: 99.96 in "##.#" becomes 100.0, five characters for four places, hence
// "%100.0". The pair 2.35f and 2.35 differs because the float is stored as about 2.3499999 and
// goes down, while the double reads 2.350000000000000 in 16 digits and goes up.
TEST(FormatNumber, PatternExamples) {
  const FormatCase cases[] = {
      {"##", 5, " 5"},
      {"##", 0, " 0"},
      {"##", 100, "%100"},
      {"###", 0, "  0"},
      {"###.#", 0.04, "  0.0"},
      {"###.#", 0.05, "  0.1"},
      {"###.#", 0.46, "  0.5"},
      {"###.#", 3, "  3.0"},
      {"###.#", 2.25, "  2.3"},
      {"###.#", 2.35f, "  2.3"},
      {"###.#", 2.35, "  2.4"},
      {"###.#", -12.3, "-12.3"},
      {"####", -5, "  -5"},
      {"+###.#", 3.5, "  +3.5"},
      {"+###.#", -3.5, "  -3.5"},
      {"#######.#", 1234567.8, "1234567.8"},
      {"#######.#", 12345678, "%12345678.0"},
      {"##,###.#", 12345.6, "12,345.6"},
      {"##,###.#", 1234.5, " 1,234.5"},
      {"##,###.#", 123456.7, "%123,456.7"},
      {"##,###,###.#", 1234567.25, " 1,234,567.3"},
      {"##", 123, "%123"},
      {"##.#", 99.96, "%100.0"},
  };
  for (const auto& c : cases) ExpectFormats(c);
}

// The decision is taken on the 16-digit form of the stored value: a float's exact value counts,
// while a double's last binary digits vanish into that form.
TEST(FormatNumber, RoundsHalfAwayOnTheSixteenDigitForm) {
  // The nextafter rows mark the edge. One step below 2.5 is 2.49999999999999956, which reads
  // 2.500000000000000 in 16 digits and gives 3; two steps below is 2.49999999999999911, which
  // reads 2.499999999999999 and gives 2. The float just below 2.5 is already about 2.4999998, so a
  // single step is enough to give 2.
  const FormatCase cases[] = {
      {"###.#", 0.25, "  0.3"},
      {"###.#", 0.25f, "  0.3"},
      {"###.#", -0.25, " -0.3"},
      {"###.#", 0.35, "  0.4"},   // 0.34999999999999997780 shows as 0.3500000000000000
      {"###.#", 0.35f, "  0.3"},  // 0.34999999403953552246
      {"###.#", 0.45f, "  0.4"},
      {"###.#", 0.55f, "  0.6"},
      {"###.#", 0.15, "  0.2"},  // the exact value 0.1499999999999999944 would give 0.1
      {"###.#", -0.15, " -0.2"},
      {"###.#", 0.15f, "  0.2"},
      {"##", 2.5, " 3"},
      {"##", -2.5, "-3"},
      {"##", 2.5f, " 3"},
      {"##", 3.5f, " 4"},
      {"##", std::nextafter(2.5, 0.0), " 3"},
      {"##", std::nextafter(std::nextafter(2.5, 0.0), 0.0), " 2"},
      {"##", std::nextafter(2.5f, 0.0f), " 2"},
      {"##,###,###.#", 1234567.25f, " 1,234,567.3"},
      {"##,###,###.#", 1234567.2f, " 1,234,567.3"},  // stored as 1234567.25
      {"###.#", 0.049999999999999996, "  0.1"},
      {"###.#", 0.04999999999999999, "  0.0"},
  };
  for (const auto& c : cases) ExpectFormats(c);
}

// A minus sign uses up one place of the pattern: "##" holds -5, but -10 needs three characters and
// overflows. A leading '+' in the pattern supplies that place, so "+###.#" still holds -999.9, and
// it puts a plus on values that are not negative, even behind the '%'.
TEST(FormatNumber, NegativeValuesInEveryPattern) {
  const FormatCase cases[] = {
      {"##", -5, "-5"},
      {"##", -10, "%-10"},
      {"###", -99, "-99"},
      {"####", -999, "-999"},
      {"####", std::int16_t{-1000}, "%-1000"},
      {"###.#", -99.9, "-99.9"},
      {"###.#", -99.96, "%-100.0"},
      {"+###.#", -999.9, "-999.9"},
      {"+###.#", 999.9, "+999.9"},
      {"+###.#", 1000.0, "%+1000.0"},
      {"####.#", -123.4f, "-123.4"},
      {"#######.#", -123456.7, "-123456.7"},
      {"##,###.#", -1234.5, "-1,234.5"},
      {"##,###.#", -12345.6, "%-12,345.6"},
      {"##,###,###.#", -1234567.8, "-1,234,567.8"},
  };
  for (const auto& c : cases) ExpectFormats(c);
}

// A negative value keeps its sign when it rounds to zero; a negative zero is no negative value.
TEST(FormatNumber, SignOfZero) {
  // The sign therefore has to be settled on the value before rounding, and by comparison with
  // zero: the sign bit alone would give -0.0 a minus. With a '+' pattern, zero of either sign
  // shows a plus.
  const FormatCase cases[] = {
      {"###.#", -0.04, " -0.0"}, {"+###.#", -0.04, "  -0.0"}, {"##", -0.4f, "-0"},
      {"###.#", -0.0, "  0.0"},  {"+###.#", -0.0, "  +0.0"},  {"##", -0.0f, " 0"},
      {"+###.#", 0, "  +0.0"},
  };
  for (const auto& c : cases) ExpectFormats(c);
}

// Commas are placed after rounding, so 999.96 gains one and becomes 1,000.0. A comma with no digit
// before it turns into a blank, which keeps the columns aligned, and an overflowing number keeps
// its commas behind the '%'.
TEST(FormatNumber, GroupsAtEveryBoundary) {
  const FormatCase cases[] = {
      {"##,###,###.#", 0, "         0.0"},
      {"##,###,###.#", 999.9, "       999.9"},
      {"##,###,###.#", 999.96, "     1,000.0"},
      {"##,###,###.#", 1000, "     1,000.0"},
      {"##,###,###.#", 99999.9, "    99,999.9"},
      {"##,###,###.#", 999999.9, "   999,999.9"},
      {"##,###,###.#", 1000000, " 1,000,000.0"},
      {"##,###,###.#", 99999999.9, "99,999,999.9"},
      {"##,###,###.#", 99999999.96, "%100,000,000.0"},
      {"##,###.#", 999.9f, "   999.9"},
      {"##,###.#", 99999.9, "99,999.9"},
      {"##,###.#", 99999.96, "%100,000.0"},
  };
  for (const auto& c : cases) ExpectFormats(c);
}

// Up to four positions too wide the whole number follows the '%'; beyond that a 7-digit exponent
// form does, still at least as wide as the field.
TEST(FormatNumber, Overflow) {
  // In "##", 123456 is four characters too wide and stays whole, while 1234567 is five too wide
  // and takes the exponent form. Signs, commas and decimals count too: -123456 has seven
  // characters and switches, and in the eight places of "##,###.#" the twelve characters of
  // 12,345,678.9 are the last to stay whole. The 1e15 row shows the exponent form padded on the
  // left to the ten places of its field.
  const FormatCase cases[] = {
      {"##", 123, "%123"},
      {"##", 1234, "%1234"},
      {"##", 12345, "%12345"},
      {"##", 123456, "%123456"},
      {"##", 1234567, "%1.234567E+06"},
      {"##", -123456, "%-1.23456E+05"},
      {"##", 9999999.6, "%1E+07"},
      {"###.#", 99999.96, "%100000.0"},
      {"###.#", 12345678.9, "%1.234568E+07"},
      {"+###.#", 12345678.9, "%+1.234568E+07"},
      {"##,###.#", 1234567.8, "%1,234,567.8"},
      {"##,###.#", 12345678.9, "%12,345,678.9"},
      {"##,###.#", 123456789.0, "%1.234568E+08"},
      {"##########", 1e15, "    %1E+15"},
      {"##", 1e30f, "%1E+30"},
      {"##", -1e30, "%-1E+30"},
      {"###.#", std::numeric_limits<double>::max(), "%1.797693E+308"},
      {"####", std::numeric_limits<std::int16_t>::min(), "%-32768"},
      {"##,###,###.#", std::numeric_limits<std::int32_t>::max(), "%2,147,483,647.0"},
      {"##", std::numeric_limits<std::int32_t>::min(), "%-2.147484E+09"},
  };
  for (const auto& c : cases) ExpectFormats(c);
}

TEST(FormatNumber, DamagedAndExtremeValues) {
  // NaN loses its sign and gets no plus, while infinity keeps its sign and follows a '+' pattern.
  // Both are aligned to the right like numbers, and get the '%' when the pattern is narrower than
  // the word.
  const FormatCase cases[] = {
      {"###.#", std::nan(""), "  NaN"},
      {"+###.#", -std::nan(""), "   NaN"},
      {"###.#", kInf, "  Inf"},
      {"###.#", -kInf, " -Inf"},
      {"+###.#", kInfF, "  +Inf"},
      {"##", std::nanf(""), "%NaN"},
      {"##", -kInfF, "%-Inf"},
      {"###.#", std::numeric_limits<double>::denorm_min(), "  0.0"},
      {"###.#", -std::numeric_limits<double>::denorm_min(), " -0.0"},
      {"##", std::numeric_limits<float>::denorm_min(), " 0"},
  };
  for (const auto& c : cases) ExpectFormats(c);
}

// Patterns beyond the ones the screens use still give a field of their width.
TEST(FormatNumber, UnusualPatterns) {
  // Without a place before the point, the zero is left out: 0.5 in ".##" is ".50". A pattern with
  // no digit place overflows even for 0. The comma in "#,#" counts as a place, giving a width of
  // three, but grouping still goes by thousands.
  const FormatCase cases[] = {
      {".##", 0.5, ".50"}, {".#", 0.46, ".5"}, {"##.", 12, "12."},      {"+", 0, "%+0"},
      {"", 0, "%0"},       {"#,#", 0, "  0"},  {"#,#", 1234, "%1,234"},
  };
  for (const auto& c : cases) ExpectFormats(c);
}

// German and French number settings make the C library write a decimal comma. The expected texts
// stay the same in each locale, so a conversion that passes through printf must not let that comma
// affect the result.
TEST(FormatNumber, DecidesOnDigitsWhateverTheLocale) {
  const FormatCase cases[] = {{"##,###.#", 1234.25, " 1,234.3"}, {"+###.#", -2.25f, "  -2.3"}};
  for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
    // A machine may lack some of these locales. setlocale then returns null and changes nothing,
    // so the round is skipped instead of repeating the previous locale.
    if (std::setlocale(LC_NUMERIC, locale) == nullptr) continue;
    for (const auto& c : cases) ExpectFormats(c);
  }
  // The locale belongs to the whole process. Left changed, it would reach later tests, such as the
  // one that compares with snprintf's "%20.1f" and expects a point.
  std::setlocale(LC_NUMERIC, "C");
}

// A row for the NumberText tables, where the value's kind decides how many digits are shown.
struct TextCase {
  Value value;
  std::string_view expected;
};

// The first column is a minus or a blank, and no zero stands before the point. A float is shown to
// at most 7 significant digits and a double to 15, without trailing zeros: 0.1 + 0.2 is stored as
// 0.30000000000000004 and comes out as .3.
TEST(NumberText, PlainTexts) {
  const TextCase cases[] = {
      {0.0, " 0"},
      {0.0f, " 0"},
      {-0.0, " 0"},
      {std::int16_t{0}, " 0"},
      {0.1f, " .1"},
      {0.5, " .5"},
      {0.05f, " .05"},
      {100.5, " 100.5"},
      {100.5f, " 100.5"},
      {26.2, " 26.2"},
      {26.2f, " 26.2"},
      {-4, "-4"},
      {-4.0f, "-4"},
      {10, " 10"},
      {10.0, " 10"},
      {99999.95, " 99999.95"},
      {99999.95f, " 99999.95"},
      {0.1 + 0.2, " .3"},
      {1.0f / 3.0f, " .3333333"},
      {1.0 / 3.0, " .333333333333333"},
      {-2.0 / 3.0, "-.666666666666667"},
      {2.3f, " 2.3"},  // stored as 2.2999999523; the carry runs through the nines
      {99999.99999999999, " 100000"},
      {1234567.0f, " 1234567"},
      {0.0001, " .0001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::visit([](auto v) { return NumberText(v); }, c.value), c.expected)
        << KindName(c.value);
  }
}

// Exact halfway values go up, where printf's ties-to-even would go down; the value just below
// goes down.
TEST(NumberText, RoundsHalfUpOnTheStoredValue) {
  // 1234.5625f is stored exactly and lies halfway between 1234.562 and 1234.563 at seven digits,
  // so it goes up, and away from zero when negative. The last two rows hold the same stored value:
  // as a double it shows fifteen digits, as a float only seven.
  const TextCase cases[] = {
      {1234.5625f, " 1234.563"},
      {-1234.5625f, "-1234.563"},
      {std::nextafter(1234.5625f, 0.0f), " 1234.562"},
      {1048576.5f, " 1048577"},
      {std::nextafter(1048576.5f, 0.0f), " 1048576"},
      {123456789012344.5, " 123456789012345"},
      {std::nextafter(123456789012344.5, 0.0), " 123456789012344"},
      {0.30000001192092896, " .300000011920929"},
      {0.3f, " .3"},  // stored as 0.30000001192092896
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::visit([](auto v) { return NumberText(v); }, c.value), c.expected)
        << KindName(c.value);
  }
}

// Large values change to the exponent form once their whole part needs more digits than the kind
// shows: 16777216.0f has eight and changes, while 999999999999999.0 has fifteen and stays plain.
// The int32_t 16777217 stays plain because integers have no such limit. On the small side .0001 is
// still plain, as the table of plain texts shows, but 0.00001 is not.
TEST(NumberText, ExponentAndNonFiniteForms) {
  const TextCase cases[] = {
      {1e-7f, " 1E-07"},
      {0.00001, " 1E-05"},
      {16777216.0f, " 1.677722E+07"},
      {1e11f, " 1E+11"},  // stored as 99999997952
      {std::int32_t{16777217}, " 16777217"},
      {16777217.0, " 16777217"},
      {1e15, " 1E+15"},
      {999999999999999.0, " 999999999999999"},
      {-1e30f, "-1E+30"},
      {1e300, " 1E+300"},
      {1e-300, " 1E-300"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {std::numeric_limits<double>::denorm_min(), " 4.94065645841247E-324"},
      {std::numeric_limits<double>::max(), " 1.79769313486232E+308"},
      {std::nan(""), " NaN"},
      {-std::nanf(""), " NaN"},
      {kInfF, " Inf"},
      {-kInf, "-Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::visit([](auto v) { return NumberText(v); }, c.value), c.expected)
        << KindName(c.value);
  }
}

// The smallest int32_t has no positive counterpart in its own type, so code that negates first and
// then writes digits would overflow on it.
TEST(NumberText, IntegersKeepAllDigits) {
  EXPECT_EQ(NumberText(std::numeric_limits<std::int16_t>::min()), "-32768");
  EXPECT_EQ(NumberText(std::numeric_limits<std::int16_t>::max()), " 32767");
  EXPECT_EQ(NumberText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(NumberText(std::numeric_limits<std::int32_t>::max()), " 2147483647");
}

// Unlike NumberText, there is no blank in the sign's place, so the result can be joined directly
// to other text.
TEST(IntegerText, DigitsWithMinusOnly) {
  EXPECT_EQ(IntegerText(7), "7");
  EXPECT_EQ(IntegerText(1989), "1989");
  EXPECT_EQ(IntegerText(-2), "-2");
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(std::numeric_limits<std::int16_t>::min()), "-32768");
  EXPECT_EQ(IntegerText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntegerText(std::numeric_limits<std::int32_t>::max()), "2147483647");
}

// Longer numbers are not cut to two digits, and a negative one gets no zero: 123 stays "123" and
// -5 stays "-5".
TEST(TwoDigits, AZeroBeforeASingleDigitOnly) {
  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "00"}, {3, "03"}, {9, "09"}, {10, "10"}, {59, "59"}, {123, "123"}, {-5, "-5"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(TwoDigits(value), text) << value;
}

TEST(FormatNumberUnpadded, TheNumberWithoutItsAligningBlanks) {
  EXPECT_EQ(FormatNumberUnpadded("###,###,###.#", 1234.5), "1,234.5");
  EXPECT_EQ(FormatNumberUnpadded("###,###,###.#", 0.0), "0.0");
  EXPECT_EQ(FormatNumberUnpadded("####.#", -12.25), "-12.3");
  // 123456.0 needs eight characters where the pattern has six, so there are no aligning blanks to
  // remove and the overflow mark stays in the text.
  EXPECT_EQ(FormatNumberUnpadded("####.#", 123456.0), FormatNumber("####.#", 123456.0));
}

// Whole numbers, the most common values on the screens, come out as printf's digits in every
// form: a wide field, a field with a decimal, a number text, and the exponent form of a field
// they overflow far.
TEST(FormatNumber, WholeNumbersInEveryForm) {
  const double values[] = {0,
                           1,
                           9,
                           10,
                           99,
                           100,
                           12345,
                           32767,
                           999999,
                           1e7,
                           16777216,
                           123456789012345,
                           999999999999999,
                           1e15,
                           1e16};
  for (const double magnitude : values) {
    for (const double value : {magnitude, -magnitude}) {
      // Negating the zero in the table gives -0.0, for which printf writes a minus and
      // FormatNumber does not, so the comparison would fail.
      if (value == 0 && std::signbit(value)) continue;  // a negative zero shows no sign
      SCOPED_TRACE(value);
      char wide[64], tenths[64], plain[64];
      // The widths match the patterns: 18 places here, and 20 for the form with a point and one
      // decimal. The longest value, -1e16, has 17 digits and a sign and just fills them, so no row
      // overflows.
      std::snprintf(wide, sizeof wide, "%18.0f", value);
      std::snprintf(tenths, sizeof tenths, "%20.1f", value);
      std::snprintf(plain, sizeof plain, "%.0f", std::fabs(value));
      EXPECT_EQ(FormatNumber("##################", value), wide);
      EXPECT_EQ(FormatNumber("##################.#", value), tenths);
      // From 1e15 on NumberText uses the exponent form, which cannot match printf's plain digits;
      // that side of the limit is checked after the loop.
      if (std::fabs(value) < 1e15) {
        EXPECT_EQ(NumberText(value), (value < 0 ? "-" : " ") + std::string(plain));
      }
    }
  }
  // Ten digits in two places are eight too many, which forces the exponent form; -32768 in "###"
  // is only three too wide and stays whole.
  EXPECT_EQ(FormatNumber("##", 1234567890.0), "%1.234568E+09");
  EXPECT_EQ(FormatNumber("###", -32768.0), "%-32768");
  EXPECT_EQ(NumberText(1e15), " 1E+15");
  EXPECT_EQ(NumberText(16777216.0f), " 1.677722E+07");
}

// A whole number given as an integer comes out exactly as the same number given as a double, in
// every kind of pattern, whether it fits or overflows.
TEST(FormatNumber, IntegersAsTheirDoubles) {
  const std::string_view patterns[] = {"#",     "##",    "####",   "#####",        "######",
                                       "###.#", "+####", "##,###", "#,###,###.##", ""};
  const std::int32_t values[] = {0,    1,     -1,    9,      -9,      42,          99,        100,
                                 -100, 12345, 32767, -32768, 1000000, -2147483647, 2147483647};
  for (const auto pattern : patterns) {
    for (const std::int32_t value : values) {
      SCOPED_TRACE(std::string(pattern) + " " + std::to_string(value));
      // A double holds every int32_t exactly, so the cast loses nothing and any difference comes
      // from the formatting.
      EXPECT_EQ(FormatNumber(pattern, value), FormatNumber(pattern, static_cast<double>(value)));
      // Values outside the 16-bit range, such as 1000000, would change in the cast and no longer
      // be the same number.
      if (value >= -32768 && value <= 32767) {
        EXPECT_EQ(FormatNumber(pattern, static_cast<std::int16_t>(value)),
                  FormatNumber(pattern, static_cast<double>(value)));
      }
    }
  }
}

// Rounding to whole numbers: ties go to the even neighbour on both signs, the 16- and 32-bit
// limits hold exactly, and anything beyond them or not a number gives nothing.
TEST(WholeNumbers, RoundAndTruncateAtTiesAndLimits) {
  // An empty optional stands for "does not fit". It equals only another empty one, so a wrapped or
  // clamped result fails the comparison.
  struct Case {
    double value;
    std::optional<int32_t> rounded32;
    std::optional<int16_t> rounded16;
    std::optional<int16_t> truncated16;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The limits apply to the result, not to the input. 32767.5 is a tie that goes to the even 32768
  // and is too big for 16 bits, yet it truncates to 32767, which fits; -32768.5 ties to -32768 and
  // fits both ways. The value 0.49999999999999994 catches rounding done by adding 0.5, since that
  // sum is already 1.0 as a double.
  const Case cases[] = {
      {0.5, 0, 0, 0},
      {1.5, 2, 2, 1},
      {2.5, 2, 2, 2},
      {-0.5, 0, 0, 0},
      {-1.5, -2, -2, -1},
      {-2.5, -2, -2, -2},
      {2.4999999999999996, 2, 2, 2},
      {0.49999999999999994, 0, 0, 0},
      {7.6, 8, 8, 7},
      {-7.6, -8, -8, -7},
      {32767.4, 32767, 32767, 32767},
      {32767.5, 32768, std::nullopt, 32767},
      {-32768.5, -32768, -32768, -32768},
      {-32768.6, -32769, std::nullopt, -32768},
      {32767.999, 32768, std::nullopt, 32767},
      {32768.0, 32768, std::nullopt, std::nullopt},
      {-32768.999, -32769, std::nullopt, -32768},
      {-32769.0, -32769, std::nullopt, std::nullopt},
      {2147483647.4, 2147483647, std::nullopt, std::nullopt},
      {2147483647.5, std::nullopt, std::nullopt, std::nullopt},
      {-2147483648.5, -2147483648, std::nullopt, std::nullopt},
      {1.0e300, std::nullopt, std::nullopt, std::nullopt},
      {nan, std::nullopt, std::nullopt, std::nullopt},
      {-inf, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundToInt32(c.value), c.rounded32);
    EXPECT_EQ(RoundToInt16(c.value), c.rounded16);
    EXPECT_EQ(TruncateToInt16(c.value), c.truncated16);
  }
}

// The programs' own rounding agrees with the C library's, ties to even, on every kind of value:
// halves on both sides of zero, the edges where doubles stop having fractions, signed zeros,
// infinities and not-a-number.
TEST(WholeNumbers, NearestWholeMatchesTheLibrary) {
  // This is 2 to the power 52, from which doubles are whole numbers. Just below it they are still
  // half a unit apart, so two52 - 0.5 is the last tie, and it goes up to the even two52.
  const double two52 = 4503599627370496.0;
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                -2.5,
                                1e300,
                                -1e300,
                                two52 - 0.5,
                                -(two52 - 0.5),
                                two52,
                                two52 + 1,
                                two52 * 2 + 2,
                                0.49999999999999994,
                                -0.49999999999999994,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  // Eighths from -500 to 500, most of them nudged off the exact value. The remainder takes the
  // sign of i, so the nudge leads away from zero: i = 4 gives 0.500000001, which rounds to 1,
  // while i = 12 has remainder 0 and leaves 1.5 an exact tie that goes to 2.
  for (int i = -4000; i <= 4000; ++i) values.push_back(i / 8.0 + (i % 3) * 1e-9);
  for (double v : values) {
    SCOPED_TRACE(v);
    const double ours = NearestWhole(v);
    // nearbyint follows the current rounding mode; the comparison relies on the default, to
    // nearest with ties to even.
    EXPECT_EQ(ours, std::nearbyint(v));
    // 0.0 and -0.0 compare equal, so the sign needs its own check: -0.5 must round to -0.0.
    EXPECT_EQ(std::signbit(ours), std::signbit(std::nearbyint(v)));
  }
  // NaN is unequal even to itself, so it cannot go through the comparisons in the loop.
  EXPECT_TRUE(std::isnan(NearestWhole(std::numeric_limits<double>::quiet_NaN())));
}
}  // namespace
}  // namespace rwc::screen
