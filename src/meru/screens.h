// meru's screens and dialogs, one file each.
#pragma once

#include <functional>
#include <optional>

#include "meru/state.h"

namespace rwc::meru {

// Every record of rwc.db2 with a pointer; Add and View/Edit. The record chosen with Enter, or
// nothing when the user leaves meru with Esc.
std::optional<int> ParticipantsMenu(MeruState& s);

// The participant's functions. True when one of the programs was started (meru's run is over);
// false when the user went back with Esc.
bool FunctionsMenu(MeruState& s, int record_number);

// Adds a participant (no record number) or shows and edits one. The record number saved, or
// nothing when the form was left with Esc or could not be saved (the message line says why).
std::optional<int> ParticipantForm(MeruState& s, std::optional<int> record_number);

void WeeklyGoalScreen(MeruState& s, int record_number);
// After a confirmation over the Functions Menu, which the caller redraws; redraw_menu draws it
// again under the question after its help.
void NewYearDialog(MeruState& s, int record_number, const std::function<void()>& redraw_menu);
void DisplayScreen(MeruState& s);
// The participant's events newest first beside the last 26 weeks, and the totals per month and
// per year, from rwc.jnl.
void HistoryScreen(MeruState& s, int record_number);
// Activity files from a watch, a bike computer or a phone posted into the participant's record:
// the file or folder asked, the activities listed with where each goes, the chosen ones posted.
void ImportScreen(MeruState& s, int record_number);

}  // namespace rwc::meru
