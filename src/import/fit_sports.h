// The FIT protocol's numbers for sports and file kinds, in the log's terms.
#pragma once

#include <cstdint>
#include <string_view>

#include "import/activity.h"

namespace rwc::import {

struct FitSport {
  Sport sport = Sport::kOther;
  SubSport sub_sport = SubSport::kNone;
  std::string_view name;  // the protocol's name of the sport, in words
};

FitSport ClassifyFitSport(std::uint32_t sport, std::uint32_t sub_sport);

// What a file that is not an activity holds, as "a settings file".
std::string_view FitFileKind(std::uint32_t file_type);

}  // namespace rwc::import
