// The working state of one run of the event recorder, shared by its screen, its entry fields,
// the verification and posting, the date prompt and the help pages.
#pragma once

#include <cstdint>
#include <string>

namespace rwc::evlog {

struct RecorderState {
  char ActiveArea = ' ';                   // "w" week, "d" day, "e" event, " " none
  std::string FieldExitKey = "         ";  // how the last area or field was left
  std::string RecorderStatus = "      ";   // "update" once an event is posted
  std::string WeekAction = "Add  ";        // "Add  " or "Begin"
  int16_t DayIndex = 1;                    // 1 Monday ... 7 Sunday
  float EventDistance = 0;                 // as typed, in EventUnit
  int32_t EventHours = 0;
  int32_t EventMinutes = 0;
  int32_t EventSeconds = 0;
  char EventUnit = 'm';  // "k" kilometres, anything else miles
};

}  // namespace rwc::evlog
