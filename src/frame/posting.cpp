// The posting of one event into a participant's record.
#include "frame/posting.h"

namespace rwc::frame {
namespace {

constexpr float kFloor = 0.0f;

void FloorAt0(float& value) {
  if (value < kFloor) value = kFloor;
}
void FloorAt0(double& value) {
  if (value < static_cast<double>(kFloor)) value = static_cast<double>(kFloor);
}

// The distance with its sign, in the record's unit.
float SignedDistance(const Event& event, const ParticipantRecord& record) {
  const float d = InKilometres(record.UnitsCode) ? event.kilometres : event.miles;
  return event.reversing ? -d : d;
}

// The slot of the three longest events that holds the shortest of them; the first on a tie.
size_t ShortestLongest(const ParticipantRecord& record) {
  const auto& longest = record.LongEvents;
  size_t shortest = 0;
  if (longest[0].Distance > longest[1].Distance) shortest = 1;
  if (longest[shortest].Distance > longest[2].Distance) shortest = 2;
  return shortest;
}

}  // namespace

void RollWeek(ParticipantRecord& record) {
  record.PrevWeekEndMonth = record.WeekEndMonth;
  record.PrevWeekEndDay = record.WeekEndDay;
  record.PrevWeekEndYear = record.WeekEndYear;
  record.PrevWeekGoalDistance = record.WeekGoalDistance;
  record.PrevWeekGoalRate = record.WeekGoalRate;
  record.PrevWeek = record.Week;
  record.WeekEndMonth = 0;
  record.WeekEndDay = 0;
  record.WeekEndYear = 0;
  record.Week.fill(DaySlot{});
}

bool EntersLongest(const Event& event, const ParticipantRecord& record) {
  const float d = SignedDistance(event, record);
  return !event.reversing &&
         d > static_cast<float>(record.LongEvents[ShortestLongest(record)].Distance);
}

ParticipantRecord Post(const Event& event, ParticipantRecord record, const LongEventDate& date) {
  // Whether the event enters the three longest is decided on the record as it was before.
  const bool enters = EntersLongest(event, record);
  const size_t shortest = ShortestLongest(record);
  if (event.begin_week && !event.reversing) RollWeek(record);
  const float d = SignedDistance(event, record);
  const float sign = event.reversing ? -1.0f : 1.0f;
  const float hours = sign * static_cast<float>(event.hours);
  const float minutes = sign * static_cast<float>(event.minutes);
  const float seconds = sign * static_cast<float>(event.seconds);
  const int day = event.day_index >= 1 && event.day_index <= 6 ? event.day_index : 7;
  auto& slot = record.Week[static_cast<size_t>(day) - 1];
  slot.Distance += d;
  slot.Hours += hours;
  slot.Minutes += minutes;
  slot.Seconds += seconds;
  for (auto& each : record.Week) {
    FloorAt0(each.Distance);
    FloorAt0(each.Hours);
    FloorAt0(each.Minutes);
    FloorAt0(each.Seconds);
  }
  record.LifetimeDistance += static_cast<double>(d);
  FloorAt0(record.LifetimeDistance);
  record.CurYearDistance += static_cast<double>(d);
  FloorAt0(record.CurYearDistance);
  if (enters) {
    record.LongEvents[shortest] =
        LongEvent{date.month, date.day, date.year, static_cast<double>(d), hours, minutes};
  }
  return record;
}

}  // namespace rwc::frame
