// The gear in History: the gear each event was posted with, and the distance per gear.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "frame/gear.h"
#include "frame/journal.h"
#include "meru/state.h"

namespace rwc::meru {

// The name the gear list now gives the gear an event was posted with (a renamed gear answers to
// its former names); the journal's own name for gear no longer in the list; empty for none.
std::string GearOfEvent(const frame::gear::List& list, const frame::journal::Entry& event);

struct GearTotal {
  std::string name;  // empty: the events posted without gear
  std::string kind;  // empty when the gear is no longer in the list
  int events = 0;    // less the reversals
  double distance = 0;
  std::optional<std::chrono::year_month_day> first, last;
};
// The events' distance (in unit) per gear, the gear used last first, events without gear last.
std::vector<GearTotal> GearTotals(const frame::gear::List& list,
                                  const std::vector<frame::journal::Entry>& events, char unit);

// The totals from first on: a heading on top_row, rows lines below it and a note under them,
// from column, in a space width wide (its blanks start one column before).
void DrawGearTotals(MeruState& s, const std::vector<GearTotal>& totals, size_t first, int top_row,
                    int rows, int column, int width);

}  // namespace rwc::meru
