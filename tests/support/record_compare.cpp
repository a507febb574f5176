// The participant record's fields by name, for comparisons and for gtest's messages.
#include "tests/support/record_compare.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

namespace rwc {
namespace {

using frame::ParticipantRecord;

// A field's value as text: numbers exactly (every digit a float or double keeps, and the sign
// of a zero), names and codes with their bytes, the kept areas byte by byte.
std::string Shown(char c) {
  std::ostringstream out;
  // The code goes through unsigned char so that a byte above 127 shows as its positive value even
  // where char is signed: 0x81 gives 129, not -127.
  out << "'" << c << "' (" << static_cast<int>(static_cast<unsigned char>(c)) << ")";
  return out.str();
}
std::string Shown(int16_t v) {
  return std::to_string(v);
}
std::string Shown(float v) {
  std::ostringstream out;
  // Nine significant digits tell any two different floats apart; 0.1f shows as 0.100000001.
  out << std::setprecision(9) << (std::signbit(v) && v == 0 ? "-" : "") << v;
  return out.str();
}
std::string Shown(double v) {
  std::ostringstream out;
  // A double needs 17 digits for the same purpose.
  out << std::setprecision(17) << (std::signbit(v) && v == 0 ? "-" : "") << v;
  return out.str();
}
template <size_t N>
std::string Shown(const std::array<char, N>& text) {
  // Built from the whole array, so padding blanks and zero bytes are kept and the text does not
  // stop at the first zero.
  return "\"" + std::string(text.begin(), text.end()) + "\"";
}
template <size_t N>
std::string Shown(const std::array<uint8_t, N>& bytes) {
  std::ostringstream out;
  out << std::hex << std::setfill('0');
  // The width holds for one output only and is set again for each byte, while hex and the fill
  // stay. Without the cast a byte would print as a character. Bytes 1 and 255 give 01ff.
  for (const uint8_t b : bytes) out << std::setw(2) << static_cast<int>(b);
  return out.str();
}

// Numbers are compared by their bytes, not with ==, so that 0.0 and -0.0 count as different and a
// NaN equals one with the same bits. This keeps the fields' verdict in line with the comparison of
// whole records in SameRecord. Arrays use their own ==, element by element.
template <typename T>
bool SameBytes(const T& a, const T& b) {
  if constexpr (std::is_arithmetic_v<T>) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  } else {
    return a == b;
  }
}

// Calls field(name, value of a, value of b) for every field of the two records, in stored order.
template <typename Visit>
void EachField(const ParticipantRecord& a, const ParticipantRecord& b, Visit field) {
  // The fields differ in type, so field has to be callable with each of them, as a lambda with
  // auto parameters is. A field missing from the list below would go unnamed in SameRecord's
  // message even when it is the one that differs.
  auto one = [&](const std::string& name, const auto& x, const auto& y) { field(name, x, y); };
  one("ActivityCode", a.ActivityCode, b.ActivityCode);
  one("UnitsCode", a.UnitsCode, b.UnitsCode);
  one("LastName", a.LastName, b.LastName);
  one("FirstName", a.FirstName, b.FirstName);
  one("MainArea1", a.MainArea1, b.MainArea1);
  one("WeekGoalDistance", a.WeekGoalDistance, b.WeekGoalDistance);
  one("WeekGoalRate", a.WeekGoalRate, b.WeekGoalRate);
  one("PrevWeekGoalDistance", a.PrevWeekGoalDistance, b.PrevWeekGoalDistance);
  one("PrevWeekGoalRate", a.PrevWeekGoalRate, b.PrevWeekGoalRate);
  one("StartMonth", a.StartMonth, b.StartMonth);
  one("StartDay", a.StartDay, b.StartDay);
  one("StartYear", a.StartYear, b.StartYear);
  one("LifetimeDistance", a.LifetimeDistance, b.LifetimeDistance);
  for (size_t i = 0; i < a.LongEvents.size(); ++i) {
    const std::string at = "LongEvents[" + std::to_string(i) + "].";
    const auto& x = a.LongEvents[i];
    const auto& y = b.LongEvents[i];
    one(at + "Month", x.Month, y.Month);
    one(at + "Day", x.Day, y.Day);
    one(at + "Year", x.Year, y.Year);
    one(at + "Distance", x.Distance, y.Distance);
    one(at + "Hours", x.Hours, y.Hours);
    one(at + "Minutes", x.Minutes, y.Minutes);
  }
  for (size_t i = 0; i < a.TopYears.size(); ++i) {
    const std::string at = "TopYears[" + std::to_string(i) + "].";
    one(at + "Year", a.TopYears[i].Year, b.TopYears[i].Year);
    one(at + "Distance", a.TopYears[i].Distance, b.TopYears[i].Distance);
  }
  one("CurYear", a.CurYear, b.CurYear);
  one("CurYearDistance", a.CurYearDistance, b.CurYearDistance);
  one("PrevYear", a.PrevYear, b.PrevYear);
  one("PrevYearDistance", a.PrevYearDistance, b.PrevYearDistance);
  // Shared by the current and the previous week. Days are numbered from 0, so the first one's
  // distance is named Week[0].Distance or PrevWeek[0].Distance.
  auto week = [&](const std::string& name, const auto& x, const auto& y) {
    for (size_t i = 0; i < x.size(); ++i) {
      const std::string at = name + "[" + std::to_string(i) + "].";
      one(at + "Distance", x[i].Distance, y[i].Distance);
      one(at + "Hours", x[i].Hours, y[i].Hours);
      one(at + "Minutes", x[i].Minutes, y[i].Minutes);
      one(at + "Seconds", x[i].Seconds, y[i].Seconds);
    }
  };
  one("WeekEndMonth", a.WeekEndMonth, b.WeekEndMonth);
  one("WeekEndDay", a.WeekEndDay, b.WeekEndDay);
  one("WeekEndYear", a.WeekEndYear, b.WeekEndYear);
  week("Week", a.Week, b.Week);
  one("PrevWeekEndMonth", a.PrevWeekEndMonth, b.PrevWeekEndMonth);
  one("PrevWeekEndDay", a.PrevWeekEndDay, b.PrevWeekEndDay);
  one("PrevWeekEndYear", a.PrevWeekEndYear, b.PrevWeekEndYear);
  week("PrevWeek", a.PrevWeek, b.PrevWeek);
  one("MainArea2", a.MainArea2, b.MainArea2);
}

}  // namespace

namespace frame {

// Stands in the record's own namespace because gtest finds PrintTo by argument-dependent lookup;
// elsewhere it would not be picked up.
void PrintTo(const ParticipantRecord& record, std::ostream* out) {
  *out << "{";
  const char* separator = "";
  // The record is passed as both sides to reuse the field list, and the second value is ignored.
  EachField(record, record, [&](const std::string& name, const auto& value, const auto&) {
    *out << separator << name << "=" << Shown(value);
    separator = ", ";
  });
  *out << "}";
}

}  // namespace frame

namespace testing {

::testing::AssertionResult SameRecord(const frame::ParticipantRecord& expected,
                                      const frame::ParticipantRecord& actual) {
  // The bytes alone decide the result; the walk over the fields below just explains a failure. The
  // expected record comes first here, while the macros in the header take the actual one first and
  // swap them.
  if (expected.Bytes() == actual.Bytes()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << "the records differ:";
  EachField(expected, actual, [&](const std::string& name, const auto& wanted, const auto& found) {
    // Using == here would pass over a field that differs only in the sign of a zero, leaving a
    // failure that names nothing.
    if (SameBytes(wanted, found)) return;
    failure << "\n  " << name << ": expected " << Shown(wanted) << ", found " << Shown(found);
  });
  return failure;
}

}  // namespace testing
}  // namespace rwc
