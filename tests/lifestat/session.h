// A lifestat run on the in-process test PC: one participant and the display configuration.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/record.h"
#include "platform/key.h"
#include "tests/support/harness.h"

namespace rwc::lifestat::test {

using testing::kDown, testing::kEnter, testing::kEsc, testing::kF1, testing::kF2, testing::kTab,
    testing::kUp;

struct Settings {
  std::string color_set = "1";
  std::string sound = "0";
  std::string module_code = "l";
};

// Keys arrive 100 seconds apart on the virtual clock, so that no key cuts a chart's opening pause
// short unless a test says so.
class Session : public testing::Harness {
 public:
  explicit Session(const frame::ParticipantRecord& record, const Settings& settings = {});
};

// A runner in miles whose year and event tables have an empty slot and are not in order.
frame::ParticipantRecord FixtureRunner();
// The same runner with a current year of 125 % of the previous one.
frame::ParticipantRecord WithChart();

// The bar row from column 30: segments, then blanks to the bar's 40 columns.
std::string Bar(int segments, std::string_view segment = "██");

}  // namespace rwc::lifestat::test
