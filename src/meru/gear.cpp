// How far each gear has gone by the journal's events, the word on worn-out gear, the unit change
// of gear distances and the gear list as CSV.
#include "meru/gear.h"

#include <algorithm>

#include "frame/csv.h"
#include "meru/history.h"
#include "screen/distance_units.h"
#include "screen/number_format.h"
#include "screen/whole_numbers.h"

namespace rwc::meru {
namespace {

using frame::journal::Entry;
using frame::journal::Kind;

std::string Figure(double value) {
  return screen::FormatNumberUnpadded("###,###,###.#", value);
}

// A gear never used has no dates and leaves the column empty. chrono converts its month and day
// only to unsigned, hence the double casts.
std::string IsoDate(const std::optional<std::chrono::year_month_day>& date) {
  if (!date) return "";
  return frame::csv::IsoDate(static_cast<int>(date->year()),
                             static_cast<int>(unsigned(date->month())),
                             static_cast<int>(unsigned(date->day())));
}

}  // namespace

// Any unit but 'k' counts as miles, on both sides. When the units agree the distance comes back
// untouched, without the cut to a tenth, so repeated calls cannot make it drift.
double GearDistanceIn(double distance, char from_unit, char to_unit) {
  if ((from_unit == 'k') == (to_unit == 'k')) return distance;
  const float factor = to_unit == 'k' ? screen::kMilesToKilometres : screen::kKilometresToMiles;
  return screen::RoundToTenth(distance * static_cast<double>(factor) +
                              static_cast<double>(screen::kRoundingAddend));
}

// An entry counts for the first gear of its record that answers to its name, and the search stops
// there, so none is counted twice. Entries of other kinds, without a gear name or with a name no
// gear answers to add nothing.
void GearTally::Add(const Entry& e) {
  if ((e.kind != Kind::kEvent && e.kind != Kind::kReversal) || e.gear.empty()) return;
  for (size_t i = 0; i < list_.gear.size(); ++i) {
    const auto& g = list_.gear[i];
    if (g.record != e.record || !g.Answers(e.gear)) continue;
    GearUse& use = uses_[i];
    // Added for events and reversals alike, with the sign DistanceIn gives; nothing is negated
    // here.
    use.distance += DistanceIn(e, g.unit);
    if (e.kind == Kind::kReversal) {
      // A reversal lowers the count but leaves first and last as they were.
      --use.events;
      return;
    }
    ++use.events;
    const auto date = frame::journal::EventDate(e);
    // Each date is compared both ways, so the order of reading does not matter:
    // ParticipantGearUses goes newest first, ExportGear uses Visit.
    if (!use.first || date < *use.first) use.first = date;
    if (!use.last || date > *use.last) use.last = date;
    return;
  }
}

std::vector<GearUse> GearUses(const frame::gear::List& list, const std::vector<Entry>& entries) {
  GearTally tally(list);
  for (const Entry& e : entries) tally.Add(e);
  return tally.uses();
}

double DistanceSoFar(const frame::gear::Gear& gear, const GearUse& use) {
  // Every figure added is a tenth (the journal's distances are SINGLE): the sum is cut back to
  // its tenth, so that 7 and 3.2 make 10.2 and not 10.2000000477.
  return static_cast<double>(screen::NearestWhole((gear.start_distance + use.distance) * 10)) / 10;
}

std::optional<std::filesystem::path> GearPath(const MeruState& s) {
  return s.DataPath(frame::gear::kFileName);
}

// The result matches list index for index, with the gear of other participants included; theirs
// stay at zero. When the journal has no path, all of them do.
std::vector<GearUse> ParticipantGearUses(const MeruState& s, int n, const frame::gear::List& list) {
  GearTally tally(list);
  const auto journal = s.DataPath(frame::journal::kFileName);
  if (!journal) return tally.uses();
  frame::journal::VisitNewestFirst(*journal, n, [&](Entry&& e) {
    tally.Add(e);
    return false;
  });
  return tally.uses();
}

std::optional<std::string> GearWarning(const MeruState& s, int n) {
  const auto path = GearPath(s);
  if (!path) return std::nullopt;
  frame::gear::List list = frame::gear::Read(*path);
  const frame::gear::Gear* current = frame::gear::CurrentOf(list, n);
  // A retirement distance of 0 means that none was set.
  if (current == nullptr || current->retire_distance <= 0) return std::nullopt;
  // Only the current gear is weighed, so only its events are read.
  frame::gear::List one;
  // The tally makes one use per gear even when no event is found, so front() below exists.
  one.gear.push_back(*current);
  const GearUse use = ParticipantGearUses(s, n, one).front();
  const double so_far = DistanceSoFar(*current, use);
  // As the figures are shown, to a tenth: a shown 500.0 of 500 has reached it.
  if (screen::NearestWhole(so_far * 10) < screen::NearestWhole(current->retire_distance * 10)) {
    return std::nullopt;
  }
  const std::string unit(frame::UnitPlural(current->unit == 'k' ? 'k' : 'm'));
  return "Time to retire " + current->name + ": it has gone " + Figure(so_far) + " " + unit +
         " (retire at " + Figure(current->retire_distance) + ").";
}

// A gear list that cannot be read gives false.
bool GearFollowsUnit(const MeruState& s, int n, char to_unit, bool convert) {
  const auto path = GearPath(s);
  const auto db2 = s.DataPath("rwc.db2");
  if (!path || !db2) return false;
  const char unit = frame::InKilometres(to_unit) ? 'k' : 'm';
  // Most participants have no gear: then nothing is locked or written.
  const frame::gear::List now = frame::gear::Read(*path);
  if (std::none_of(now.gear.begin(), now.gear.end(),
                   [&](const frame::gear::Gear& g) { return g.record == n && g.unit != unit; })) {
    return now.error.empty();
  }
  std::string error;
  const auto result = frame::gear::Change(
      *path, *db2,
      [&](frame::gear::List& list) {
        // The units are tested again on the list handed in: the one read above may be out of date
        // by now.
        bool changed = false;
        for (auto& g : list.gear) {
          if (g.record != n || g.unit == unit) continue;
          if (convert) {
            // Both figures are converted before g.unit is overwritten, since the old unit is what
            // they are converted from.
            g.start_distance = GearDistanceIn(g.start_distance, g.unit, unit);
            g.retire_distance = GearDistanceIn(g.retire_distance, g.unit, unit);
          }
          g.unit = unit;
          changed = true;
        }
        return changed;
      },
      error);
  // Only kNotWritten is a failure; a refusal, as when no gear was left to change, counts as
  // followed.
  return result != frame::gear::ChangeResult::kNotWritten;
}

// Both files are read to the end before the header line goes out, so a file that cannot be read
// leaves no half-written export.
bool ExportGear(const std::filesystem::path& gear_file, const std::filesystem::path& journal,
                const ExportSink& out, int& skipped, std::string& error) {
  const frame::gear::List list = frame::gear::Read(gear_file);
  if (!list.error.empty()) {
    error = "cannot read " + gear_file.string() + ": " + list.error;
    return false;
  }
  GearTally tally(list);
  const frame::journal::Reading reading = frame::journal::Visit(journal, [&](Entry&& e) {
    tally.Add(e);
    return false;
  });
  // Handed over before the error is tested, so the caller has the count in either case.
  skipped = reading.skipped;
  if (!reading.error.empty()) {
    error = "cannot read " + journal.string() + ": " + reading.error;
    return false;
  }
  if (!out("record,name,kind,distance,unit,events,first_use,last_use,retired\r\n")) return false;
  const std::vector<GearUse>& uses = tally.uses();
  for (size_t i = 0; i < list.gear.size(); ++i) {
    const auto& g = list.gear[i];
    const GearUse& use = uses[i];
    // Field is applied last, so its quoting covers whatever SpreadsheetText made of the name.
    const std::string line =
        std::to_string(g.record) + "," + frame::csv::Field(frame::csv::SpreadsheetText(g.name)) +
        "," + std::string(frame::gear::KindName(g.kind)) + "," +
        frame::csv::Number(DistanceSoFar(g, use)) + "," + (g.unit == 'k' ? "km" : "mi") + "," +
        std::to_string(use.events) + "," + IsoDate(use.first) + "," + IsoDate(use.last) + "," +
        (g.retired ? "y" : "n") + "\r\n";
    if (!out(line)) return false;
  }
  return true;
}

}  // namespace rwc::meru
