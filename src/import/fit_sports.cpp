// The FIT protocol's numbers for sports and file kinds, in the log's terms.
#include "import/fit_sports.h"

#include <array>

namespace rwc::import {
namespace {

// The protocol's sports by number.
constexpr std::array<std::string_view, 49> kSportNames = {"generic",
                                                          "running",
                                                          "cycling",
                                                          "transition",
                                                          "fitness equipment",
                                                          "swimming",
                                                          "basketball",
                                                          "soccer",
                                                          "tennis",
                                                          "american football",
                                                          "training",
                                                          "walking",
                                                          "cross-country skiing",
                                                          "alpine skiing",
                                                          "snowboarding",
                                                          "rowing",
                                                          "mountaineering",
                                                          "hiking",
                                                          "multisport",
                                                          "paddling",
                                                          "flying",
                                                          "e-biking",
                                                          "motorcycling",
                                                          "boating",
                                                          "driving",
                                                          "golf",
                                                          "hang gliding",
                                                          "horseback riding",
                                                          "hunting",
                                                          "fishing",
                                                          "inline skating",
                                                          "rock climbing",
                                                          "sailing",
                                                          "ice skating",
                                                          "sky diving",
                                                          "snowshoeing",
                                                          "jetskiing",
                                                          "stand-up paddleboarding",
                                                          "surfing",
                                                          "wakeboarding",
                                                          "water skiing",
                                                          "kayaking",
                                                          "rafting",
                                                          "windsurfing",
                                                          "kitesurfing",
                                                          "tactical",
                                                          "jumpmaster",
                                                          "boxing",
                                                          "floor climbing"};

// Sub-sports by number, those the log tells apart.
constexpr std::uint32_t kTreadmill = 1, kTrail = 3, kSpin = 5, kIndoorCycling = 6, kRoad = 7,
                        kMountain = 8, kIndoorWalking = 27, kEBikeFitness = 28, kIndoorRunning = 45,
                        kGravel = 46, kEBikeMountain = 47, kVirtual = 58;

// Sports by number.
constexpr std::uint32_t kRunning = 1, kCycling = 2, kFitnessEquipment = 4, kWalking = 11,
                        kHiking = 17, kEBiking = 21;

}  // namespace

// Reduces the protocol's pair of numbers to the log's sport and sub-sport and keeps the protocol's
// own word beside them. Any pair gets an answer: what has no case of its own becomes
// Sport::kOther. The name points at string literals, so it stays valid however long the result is
// kept.
FitSport ClassifyFitSport(std::uint32_t sport, std::uint32_t sub) {
  // The table ends at 48, "floor climbing"; from 49 on the general name is used, and this check
  // keeps the index inside the table.
  const std::string_view name = sport < kSportNames.size() ? kSportNames[sport] : "another sport";
  switch (sport) {
    case kRunning:
      // Sub-sports are compared only under the sports they refine, so a number that doesn't fit is
      // passed over: running with sub-sport 46, gravel, is plain running.
      if (sub == kTrail) return {Sport::kRunning, SubSport::kTrail, name};
      if (sub == kTreadmill || sub == kIndoorRunning)
        return {Sport::kRunning, SubSport::kTreadmill, name};
      return {Sport::kRunning, SubSport::kNone, name};
    case kWalking:
      // The sub-sport is ignored here, so walking indoors and outdoors come out the same.
      return {Sport::kWalking, SubSport::kNone, name};
    case kHiking:
      // The log files a hike as a kind of walking, but the name still says "hiking".
      return {Sport::kWalking, SubSport::kHiking, name};
    case kCycling:
      if (sub == kRoad) return {Sport::kCycling, SubSport::kRoad, name};
      if (sub == kMountain) return {Sport::kCycling, SubSport::kMountain, name};
      if (sub == kGravel) return {Sport::kCycling, SubSport::kGravel, name};
      // Three numbers end in one indoor kind: cycling with sub-sport 5, 6 or 58 gives
      // SubSport::kIndoor, and nothing in the result tells them apart but the shared name
      // "cycling".
      if (sub == kSpin || sub == kIndoorCycling || sub == kVirtual) {
        return {Sport::kCycling, SubSport::kIndoor, name};
      }
      // The same answer as for the separate e-biking sport below, except that the name here stays
      // "cycling".
      if (sub == kEBikeFitness || sub == kEBikeMountain)
        return {Sport::kCycling, SubSport::kEBike, name};
      return {Sport::kCycling, SubSport::kNone, name};
    case kEBiking:
      // An e-bike ride has a sport number of its own as well, 21, and any sub-sport with it is
      // ignored. It joins cycling so that both ways of writing such a ride land in one place.
      return {Sport::kCycling, SubSport::kEBike, name};
    case kFitnessEquipment:
      // Older watches file a treadmill or a trainer under fitness equipment.
      if (sub == kTreadmill || sub == kIndoorRunning)
        return {Sport::kRunning, SubSport::kTreadmill, "running"};
      // These return a name of their own, because the table's "fitness equipment" would contradict
      // the sport: sport 4 with sub-sport 6 becomes an indoor ride named "cycling".
      if (sub == kSpin || sub == kIndoorCycling)
        return {Sport::kCycling, SubSport::kIndoor, "cycling"};
      if (sub == kIndoorWalking) return {Sport::kWalking, SubSport::kNone, "walking"};
      // Other machines have no sport in the log, so here the table's name is kept and is all that
      // says what it was.
      return {Sport::kOther, SubSport::kNone, name};
    default:
      // A known sport without a case keeps its name: 5 gives Sport::kOther with "swimming".
      return {Sport::kOther, SubSport::kNone, name};
  }
}

// The words complete the reader's refusal "is not an activity: ", so each carries its own article
// where it needs one and has no full stop. The reader asks only for types other than 4, the
// activity, which is why 4 has no case.
std::string_view FitFileKind(std::uint32_t file_type) {
  switch (file_type) {
    case 1:
      return "a device description";
    case 2:
      return "a settings file";
    case 3:
      return "sport settings";
    case 5:
      return "a workout plan";
    case 6:
      return "a course";
    case 7:
      return "a training schedule";
    case 9:
      return "weight readings";
    case 10:
      return "totals";
    case 11:
      return "goals";
    case 14:
      return "blood pressure readings";
    // Three type numbers share one wording, as the difference between them would not help somebody
    // who meant to import an activity.
    case 15:
    case 28:
    case 32:
      return "a monitoring file";
    case 20:
      return "an activity summary";
    case 34:
      return "a segment";
    case 35:
      return "a segment list";
    // Also reached by numbers the protocol may not define, since the type comes straight from the
    // file.
    default:
      return "a file of another kind";
  }
}

}  // namespace rwc::import
