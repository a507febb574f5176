// A change of a participant's unit or activity in View/Edit: what it does to the figures stored,
// the question before saving, and the conversion that keeps their meaning.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/record.h"
#include "meru/state.h"

namespace rwc::meru {

// Whether the figures stored would read differently under the new unit and activity: a distance
// or goal rate that is not 0 when the unit changes, or a goal rate that is not 0 when a pace
// becomes a speed or a speed a pace.
bool FiguresChangeMeaning(const frame::ParticipantRecord& r, char to_unit, char to_activity);

// What saving without converting would do, and what converting does, in lines of UTF-8.
std::vector<std::string> UnitChangeLines(const frame::ParticipantRecord& r, char to_unit,
                                         char to_activity);

// Asks about record n as it is in rwc.db2 now, when its figures change meaning: true to convert
// them, false to keep them as they are (also when there is nothing to ask), nothing to go back
// to the form (Esc, or rwc.db2 could not be read: the message line says why).
std::optional<bool> AskToConvertFigures(MeruState& s, int n, char to_unit, char to_activity);

// Converts the record's figures from its own unit and activity to to_unit and to_activity: every
// distance with the factor and the cut to a tenth with which evlog converts an event, the goal
// rates to the new unit and to a pace or a speed as the new activity reads them, cut the same way.
// The unit and activity codes themselves are left for the caller to change.
void ConvertFigures(frame::ParticipantRecord& r, char to_unit, char to_activity);

}  // namespace rwc::meru
