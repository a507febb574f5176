// Lifetime figures, straight from the participant record.
#include "lifestat/computations.h"

#include <cmath>
#include <limits>

#include "screen/number_format.h"
#include "screen/whole_numbers.h"

namespace rwc::lifestat {

namespace {

// Storing a DOUBLE result as a SINGLE: a value beyond the SINGLE range (or not a number) is an
// overflow, and the assignment does not take place.
std::optional<float> ToSingle(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // The range is tested before the cast, because converting a double that lies outside the range
  // of float is undefined behaviour.
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  return static_cast<float>(value);
}

// This is for sums and products already taken in float: an overflow has turned into infinity by
// the time it arrives here, so the test for a finite value is enough.
std::optional<float> SingleResult(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// "##" with a "0" written into the blank before a single digit.
std::string TwoDigitPart(int16_t value) {
  std::string text = screen::FormatNumber("##", value);
  // The value 7 is formatted as " 7" and becomes "07"; a first character that is not a blank stays
  // as it is.
  if (value < 10 && text[0] == ' ') text[0] = '0';
  return text;
}

}  // namespace

std::string_view UnitLabel(const frame::ParticipantRecord& record) {
  return frame::InKilometres(record.UnitsCode) ? "Kmtrs" : "Miles";
}

std::string_view LifetimeCaption(const frame::ParticipantRecord& record) {
  return frame::InKilometres(record.UnitsCode) ? "Lifetime Kmtrs  :" : "Lifetime Miles  :";
}

// The second blank after "Current" brings this caption to the 20 characters of the previous
// year's, so the two colons line up.
std::string_view CurrentYearCaption(const frame::ParticipantRecord& record) {
  return frame::InKilometres(record.UnitsCode) ? "Current  Year Kmtrs:" : "Current  Year Miles:";
}

std::string_view PreviousYearCaption(const frame::ParticipantRecord& record) {
  return frame::InKilometres(record.UnitsCode) ? "Previous Year Kmtrs:" : "Previous Year Miles:";
}

std::string_view NoPreviousYearCaption(const frame::ParticipantRecord& record) {
  return frame::InKilometres(record.UnitsCode) ? "No Previous Year Kmtrs"
                                               : "No Previous Year Miles";
}

std::optional<std::string> ScreenDate(int16_t month, int16_t day, int16_t year) {
  if (month == 0) return std::nullopt;
  return TwoDigitPart(month) + "-" + TwoDigitPart(day) + "-" + screen::FormatNumber("####", year);
}

std::optional<std::string> ReportDate(int16_t month, int16_t day, int16_t year) {
  if (month == 0) return std::nullopt;
  return screen::TwoDigits(month) + "-" + screen::TwoDigits(day) + "-" + screen::IntegerText(year);
}

bool ComputeChart(double cur_year_distance, double prev_year_distance, ChartFigures& figures) {
  // Both tests come before figures is touched, and the first also keeps the divisor below from
  // being 0.
  if (prev_year_distance == 0 || cur_year_distance == 0) return false;
  if (auto r = ToSingle(cur_year_distance / prev_year_distance)) figures.r = *r;
  // The addend of half a percent makes the truncation below round to the nearest percent: 757
  // against 1000 gives r 0.757, r_prime 0.762 and then 76. The sum starts from figures.r, which is
  // still the former ratio if the division overflowed.
  if (auto r_prime = SingleResult(figures.r + 0.005f)) figures.r_prime = *r_prime;
  // The product is taken at double precision: at single precision 1 / 200 would come to 1 %.
  if (auto percent = screen::TruncateToInt16(static_cast<double>(figures.r_prime) * 100.0)) {
    figures.ChartPercent = *percent;
  }
  if (figures.r_prime >= 1.0f) {
    figures.ChartSegments = 20;
  } else {
    // Counts steps of 5 up to the first that reaches the percentage: 76 stops at 80 with 16
    // segments, and 0 stops at 5, so even a tiny ratio gets one segment.
    int16_t segments = 0;
    for (int v = 5; v <= 100; v += 5) {
      ++segments;
      if (v >= figures.ChartPercent) break;
    }
    figures.ChartSegments = segments;
  }
  // Exactly 100 is a full bar but does not count as over.
  figures.over_100 = figures.ChartPercent > 100;
  return true;
}

void ComputeReportPercent(double cur_year_distance, double prev_year_distance,
                          ReportFigures& figures) {
  if (prev_year_distance == 0 || cur_year_distance == 0) {
    figures.ReportPercent = 0;
    return;
  }
  if (auto r = ToSingle(cur_year_distance / prev_year_distance)) figures.r = *r;
  // Nothing is truncated here, so the tenths survive for the report: 757 against 1000 gives about
  // 75.7.
  if (auto percent = SingleResult(figures.r * 100.0f)) figures.ReportPercent = *percent;
}

}  // namespace rwc::lifestat
