// Distances between miles and kilometres as the programs convert them: evlog an event typed in
// the other unit, meru a participant's figures when the unit changes.
#pragma once

namespace rwc::screen {

// Single precision, as the recorder has always computed with them.
inline constexpr float kRoundingAddend = 0.05f;  // added before every cut to one decimal
inline constexpr float kKilometresToMiles = 0.6214f;
inline constexpr float kMilesToKilometres = 1.6093f;

// The value's number text cut after its first decimal (7 significant digits for a float, 15 for a
// double), so that RoundToTenth(x + kRoundingAddend) rounds a non-negative x half up to a tenth:
// 2.25 gives 2.3, 2.24 gives 2.2, 0.04 gives 0.
float RoundToTenth(float x);
double RoundToTenth(double x);

// An event's distance as a posting adds it to a record kept in units_code: the distance typed in
// typed_unit cut to a tenth, converted to the record's unit and cut again. Only "k" is
// kilometres, on either side.
float PostedDistance(float typed, char typed_unit, char units_code);

}  // namespace rwc::screen
