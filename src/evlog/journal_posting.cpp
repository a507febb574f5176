// The journal line of one posting: what was typed, what was added to the record, and the date of
// a long event.
#include "evlog/recorder.h"
#include "frame/gear.h"
#include "frame/journal.h"

namespace rwc::evlog {

void JournalPosting(Recorder& rec, const frame::ParticipantRecord& before,
                    const frame::ParticipantRecord& after, bool reversing) {
  namespace journal = frame::journal;
  const auto& s = rec.state;
  journal::Entry e = journal::For(rec.frame.RecordNumber(), after,
                                  reversing ? journal::Kind::kReversal : journal::Kind::kEvent);
  e.begin_week = s.BeginWeek && !reversing;
  e.weekday = s.DayIndex >= 1 && s.DayIndex <= 6 ? s.DayIndex : 7;
  e.typed_distance = s.EventDistance;
  e.typed_unit = s.EventUnit == 'k' ? 'k' : 'm';
  const int sign = reversing ? -1 : 1;
  e.distance = static_cast<float>(sign) * PostedDistance(s, after.UnitsCode);
  e.hours = sign * s.EventHours;
  e.minutes = sign * s.EventMinutes;
  e.seconds = sign * s.EventSeconds;
  // The slot of the three longest events that the posting replaced holds the date just typed.
  journal::NoteLongEvent(e, before, after);
  // The gear current for the participant now; evlog's screens leave gear to meru.
  e.gear = frame::gear::CurrentName(rec.frame.DataPath(frame::gear::kFileName), e.record);
  std::string error;
  journal::PassHistory(rec.frame.machine.launcher,
                       journal::Append(rec.frame.DataPath(journal::kFileName), e, error));
}

}  // namespace rwc::evlog
