// The cut to one decimal of a converted distance.
#include "screen/distance_units.h"

#include <charconv>
#include <string>

#include "frame/record.h"
#include "screen/number_format.h"

namespace rwc::screen {
namespace {

template <typename T>
T CutAfterFirstDecimal(std::string text) {
  // NumberText puts a blank before a non-negative value, and from_chars does not skip it: the
  // parse would fail and leave 0.
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  const size_t point = text.find('.');
  // Keeps the point and one digit: ".09" becomes ".0", while "5" and "2.3" stay whole.
  if (point != std::string::npos && point + 2 < text.size()) text.resize(point + 2);
  T value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

float RoundToTenth(float x) {
  return CutAfterFirstDecimal<float>(NumberText(x));
}

double RoundToTenth(double x) {
  return CutAfterFirstDecimal<double>(NumberText(x));
}

float PostedDistance(float typed, char typed_unit, char units_code) {
  float d = RoundToTenth(typed + kRoundingAddend);
  // Compares kilometres or not, rather than the codes themselves. For 10 typed in "k" on a record
  // in miles, 6.214 plus 0.05 is cut to 6.2.
  if (frame::InKilometres(units_code) != frame::InKilometres(typed_unit)) {
    const float converted =
        d * (frame::InKilometres(typed_unit) ? kKilometresToMiles : kMilesToKilometres);
    d = RoundToTenth(converted + kRoundingAddend);
  }
  return d;
}

}  // namespace rwc::screen
