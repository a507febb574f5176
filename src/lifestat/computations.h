// The lifetime figures: labels and captions by unit and activity, dates as text and the
// current-to-previous-year percentage for the chart and for the report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/record.h"

namespace rwc::lifestat {

// "Kmtrs" or "Miles".
std::string_view UnitLabel(const frame::ParticipantRecord& record);

// The captions that carry the unit, each in exactly its two forms.
std::string_view LifetimeCaption(const frame::ParticipantRecord& record);  // "Lifetime Miles  :"
std::string_view CurrentYearCaption(
    const frame::ParticipantRecord& record);  // "Current  Year Miles:"
std::string_view PreviousYearCaption(
    const frame::ParticipantRecord& record);  // "Previous Year Miles:"
std::string_view NoPreviousYearCaption(const frame::ParticipantRecord& record);

// A date on the screen: "mm-dd-yyyy" from the patterns "##", "##", "####", a "0" in the blank
// before a month or day below 10; nothing for month 0. Values too wide for their patterns spill.
std::optional<std::string> ScreenDate(int16_t month, int16_t day, int16_t year);
// A date on the report: plain month and day, each at least two digits, and the plain year;
// nothing for month 0.
std::optional<std::string> ReportDate(int16_t month, int16_t day, int16_t year);

// The chart arithmetic keeps its intermediate values between charts: a step whose result does
// not fit its type is skipped and leaves the value it would have replaced.
struct ChartFigures {
  float r = 0;
  float r_prime = 0;
  int16_t ChartPercent = 0;
  int16_t ChartSegments = 0;
  bool over_100 = false;
};
// False when either yearly distance is 0: there is no chart and nothing changes.
bool ComputeChart(double cur_year_distance, double prev_year_distance, ChartFigures& figures);

// The report's percentage, without the chart's rounding addend; 0 when either distance is 0.
// Like the chart, a step that overflows keeps the value held before.
struct ReportFigures {
  float r = 0;
  float ReportPercent = 0;
};
void ComputeReportPercent(double cur_year_distance, double prev_year_distance,
                          ReportFigures& figures);

}  // namespace rwc::lifestat
