// An event posted into a participant's record: the week roll, the day, the year and lifetime
// totals, the floors of a reversal and the three longest events. The recorder posts through it,
// and so does whatever else adds events to rwc.db2.
#pragma once

#include <cstdint>

#include "frame/record.h"

namespace rwc::frame {

struct Event {
  bool begin_week = false;  // the event begins a new week (a reversal never does)
  bool reversing = false;   // taken off the record instead of added
  int16_t day_index = 1;    // 1 Monday ... 6 Saturday; anything else is Sunday
  // The distance as it is added to a record kept in miles and to one kept in kilometres: cut to a
  // tenth, converted from the unit typed and cut again (screen::PostedDistance).
  float miles = 0;
  float kilometres = 0;
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
};

// The date typed for an event that enters the three longest.
struct LongEventDate {
  int16_t month = 0;
  int16_t day = 0;
  int16_t year = 0;
};

// This week becomes last week, with its ending date and goal; this week starts empty.
void RollWeek(ParticipantRecord& record);
// Whether posting the event into record replaces one of its three longest events, and so needs
// the event's date.
bool EntersLongest(const Event& event, const ParticipantRecord& record);
// The record with the event posted; date goes into the longest event it replaces, if any.
ParticipantRecord Post(const Event& event, ParticipantRecord record, const LongEventDate& date);

}  // namespace rwc::frame
