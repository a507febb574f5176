// A participant's week for the weekstat tests, and the harness that runs the program on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key.h"
#include "tests/support/harness.h"
#include "weekstat/weekstat.h"

namespace rwc::weekstat {

namespace keys = platform::keys;
using platform::Extended;
using platform::Plain;

using testing::kDown, testing::kEnter, testing::kEsc, testing::kF1, testing::kF2, testing::kTab,
    testing::kUp;

// A runner in miles: goals 25.0 at 8.5 and 20.0 at 9.0; a week with a day of time but no
// distance (Friday); the previous week ended 03-07-1990.
inline frame::ParticipantRecord WeekRunner() {
  auto record = testing::SampleRunner();
  record.Week = {{
      {3.0f, 0, 25, 30},  // Monday
      {5.0f, 0, 40, 0},   // Tuesday
      {2.0f, 0, 18, 0},   // Wednesday
      {6.2f, 0, 52, 10},  // Thursday
      {0.0f, 0, 30, 0},   // Friday
      {10.0f, 1, 25, 0},  // Saturday
      {4.0f, 0, 34, 0},   // Sunday
  }};
  record.PrevWeek = {{
      {4.0f, 0, 36, 0},
      {0.0f, 0, 0, 0},
      {6.0f, 0, 55, 0},
      {3.0f, 0, 27, 0},
      {0.0f, 0, 0, 0},
      {8.0f, 1, 15, 0},
      {2.0f, 0, 19, 0},
  }};
  record.PrevWeekEndMonth = 3;
  record.PrevWeekEndDay = 7;
  record.PrevWeekEndYear = 1990;
  for (size_t i = 0; i < record.MainArea1.size(); ++i) {
    record.MainArea1[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  for (size_t i = 0; i < record.MainArea2.size(); ++i) {
    record.MainArea2[i] = static_cast<uint8_t>(255 - i);
  }
  return record;
}

// The harness with rwc.db2 holding the record (as record 2, after another participant), the
// hand-off for weekstat and the display configuration.
class WeekstatBench : public testing::Harness {
 public:
  explicit WeekstatBench(const frame::ParticipantRecord& record, const std::string& color_set = "1",
                         const std::string& sound = "0")
      : Harness(Program()) {
    WriteRecords({testing::SampleRunner(), record});
    WriteHandoff(2, "w");
    WriteConfig(color_set, sound);
  }
};

}  // namespace rwc::weekstat
