// The recorder run in-process on the test PC, its working state kept after the run for
// inspection.
#pragma once

#include <string>
#include <vector>

#include "evlog/evlog.h"
#include "platform/cp437.h"
#include "tests/support/harness.h"

namespace rwc::evlog {

using testing::kBackspace, testing::kCtrlR, testing::kCtrlRight, testing::kDel, testing::kDown,
    testing::kEnd, testing::kEnter, testing::kEsc, testing::kF1, testing::kF2, testing::kLeft,
    testing::kRight, testing::kTab, testing::kUp;

struct EvlogPc : testing::Harness {
  RecorderState state;

  // One participant (the sample runner unless given), colour set 1.
  explicit EvlogPc(std::vector<frame::ParticipantRecord> records = {testing::SampleRunner()},
                   int record_number = 1, const std::string& color_set = "1")
      : Harness([this](platform::Machine& machine) {
          return frame::RunProgram(machine, Program(state));
        }) {
    WriteRecords(records);
    WriteHandoff(record_number);
    WriteConfig(color_set, "1");
  }
};

inline std::string TextOf(const platform::Console& console, int row, int column, int count) {
  return platform::cp437::ToUtf8(console.Text(row, column, count));
}

}  // namespace rwc::evlog
