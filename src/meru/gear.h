// A participant's gear in meru: how far each has gone by the journal, the Gear screen, the word on
// worn-out gear, the unit change of its distances and meru --export-gear.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame/gear.h"
#include "frame/journal.h"
#include "meru/export.h"
#include "meru/state.h"

namespace rwc::meru {

// What the journal says of one gear: the events posted while it was current.
struct GearUse {
  int events = 0;       // events, less the reversals
  double distance = 0;  // of the events and reversals, in the gear's unit
  std::optional<std::chrono::year_month_day> first, last;  // the dates of the events
};

// A distance kept in from_unit in to_unit ('k' kilometres, else miles), converted with the
// recorder's factors and the cut to a tenth with which evlog converts an event.
double GearDistanceIn(double distance, char from_unit, char to_unit);

// Adds up the uses of each gear of list (one for each, in list order) entry by entry, so that a
// long journal is weighed as it is read, without keeping its events; only the entries of the
// gear's own record count.
class GearTally {
 public:
  explicit GearTally(const frame::gear::List& list) : list_(list), uses_(list.gear.size()) {}
  void Add(const frame::journal::Entry& e);
  const std::vector<GearUse>& uses() const { return uses_; }

 private:
  const frame::gear::List& list_;
  std::vector<GearUse> uses_;
};

// The uses of each gear of list from the journal's entries.
std::vector<GearUse> GearUses(const frame::gear::List& list,
                              const std::vector<frame::journal::Entry>& entries);
// The distance it started with and the distance of its events, in the gear's unit.
double DistanceSoFar(const frame::gear::Gear& gear, const GearUse& use);

// The gear list's path, and the uses of each gear of list by record n's events in the journal.
std::optional<std::filesystem::path> GearPath(const MeruState& s);
std::vector<GearUse> ParticipantGearUses(const MeruState& s, int n, const frame::gear::List& list);

// The words on the message line when the current gear of record n has reached its retirement
// distance; nothing when it has not, or none is current.
std::optional<std::string> GearWarning(const MeruState& s, int n);

// The Gear screen of record n: its gear with their distances; Add, Edit, Retire, and the choice of
// the current gear.
void GearScreen(MeruState& s, int n);

// A change of record n's unit to to_unit, saved: its gear distances follow it, converted as the
// record's figures were (convert), or kept as figures of the new unit as they were. Runs under
// the record's lock, after the record was written; false when the gear list could not follow.
bool GearFollowsUnit(const MeruState& s, int n, char to_unit, bool convert);

// One CSV line per gear of rwc.gea after a header line: record, name, kind, distance so far,
// unit, events, first and last date of use, retired. skipped counts the journal's lines that do
// not parse.
bool ExportGear(const std::filesystem::path& gear_file, const std::filesystem::path& journal,
                const ExportSink& out, int& skipped, std::string& error);

}  // namespace rwc::meru
