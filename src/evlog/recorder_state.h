// The working state of one run of the event recorder, shared by its screen, its entry fields,
// the verification and posting, the date prompt and the help pages.
#pragma once

#include <cstdint>

#include "screen/conventions.h"

namespace rwc::evlog {

// The area of the record-event screen that has the keys.
enum class Area { kNone, kWeek, kDay, kEvent };
// How the last verification ended: an event posted, or given back to the screen.
enum class Status { kNone, kUpdate, kCancel };

struct RecorderState {
  Area ActiveArea = Area::kNone;
  screen::FieldExit FieldExitKey = screen::FieldExit::kNone;  // how the last area or field was left
  Status RecorderStatus = Status::kNone;                      // kUpdate once an event is posted
  bool BeginWeek = false;                                     // Begin instead of Add
  int16_t DayIndex = 1;                                       // 1 Monday ... 7 Sunday
  float EventDistance = 0;                                    // as typed, in EventUnit
  int32_t EventHours = 0;
  int32_t EventMinutes = 0;
  int32_t EventSeconds = 0;
  char EventUnit = 'm';  // "k" kilometres, anything else miles
};

}  // namespace rwc::evlog
