// The lifestat test session.
#include "tests/lifestat/session.h"

#include <gtest/gtest.h>

#include "lifestat/lifestat.h"
#include "screen/conventions.h"

namespace rwc::lifestat::test {

namespace {

void SetText(std::span<char> field, std::string_view text) {
  // The field is filled with blanks first, so a short text is padded and has no terminating zero.
  // The copy has no length check: text must not be longer than the field.
  std::fill(field.begin(), field.end(), ' ');
  std::copy(text.begin(), text.end(), field.begin());
}

}  // namespace

Session::Session(const frame::ParticipantRecord& record, const Settings& settings)
    : Harness(Program()) {
  // The record, hand-off and configuration files must exist before the program runs. There is one
  // record, and the hand-off names participant 1.
  WriteRecords({record});
  WriteHandoff(1, settings.module_code);
  WriteConfig(settings.color_set, settings.sound);
  SpaceKeys(100);
}

frame::ParticipantRecord FixtureRunner() {
  frame::ParticipantRecord record;
  record.ActivityCode = 'r';
  record.UnitsCode = 'm';
  SetText(record.LastName, "Smith");
  SetText(record.FirstName, "Joanna");
  record.StartMonth = 3;
  record.StartDay = 1;
  record.StartYear = 1988;
  record.LifetimeDistance = 12345.67;
  record.CurYear = 1990;
  record.CurYearDistance = 412.5;
  record.PrevYear = 1989;
  record.PrevYearDistance = 1022.0;
  record.TopYears = {{{1989, 1022.0}, {0, 0.0}, {1987, 1310.25}}};
  record.LongEvents = {{{5, 6, 1989, 26.2, 3.0f, 41.0f},
                        {10, 14, 1990, 13.1, 2.6f, 5.0f},
                        {0, 0, 0, 0.0, 0.0f, 0.0f}}};
  return record;
}

frame::ParticipantRecord WithChart() {
  frame::ParticipantRecord record = FixtureRunner();
  record.CurYearDistance = 1250;
  record.PrevYearDistance = 1000;
  return record;
}

std::string Bar(int segments, std::string_view segment) {
  // A segment is two columns wide, so Bar(9) is 18 columns of segments and 22 blanks. segments
  // must lie between 0 and 20, or the blank count would turn negative before the cast.
  return screen::Repeat(segment, segments) +
         std::string(static_cast<size_t>(40 - 2 * segments), ' ');
}

}  // namespace rwc::lifestat::test
