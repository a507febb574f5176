// The recorder run in-process on the test PC, with every screen it showed kept for inspection and
// a way to change the data files while it runs, as another program of the system would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "evlog/evlog.h"
#include "platform/cp437.h"
#include "platform/headless_device.h"
#include "tests/support/bench.h"

namespace rwc::evlog {

namespace keys = platform::keys;
inline constexpr platform::Key kEsc = platform::Plain(keys::kEsc);
inline constexpr platform::Key kEnter = platform::Plain(keys::kEnter);
inline constexpr platform::Key kTab = platform::Plain(keys::kTab);
inline constexpr platform::Key kCtrlR = platform::Plain(keys::kCtrlR);
inline constexpr platform::Key kBackspace = platform::Plain(keys::kBackspace);
inline constexpr platform::Key kCtrlRight = platform::Extended(keys::kCtrlRight);
inline constexpr platform::Key kUp = platform::Extended(keys::kUp);
inline constexpr platform::Key kDown = platform::Extended(keys::kDown);
inline constexpr platform::Key kLeft = platform::Extended(keys::kLeft);
inline constexpr platform::Key kRight = platform::Extended(keys::kRight);
inline constexpr platform::Key kDel = platform::Extended(keys::kDel);
inline constexpr platform::Key kEnd = platform::Extended(keys::kEnd);
inline constexpr platform::Key kF1 = platform::Extended(keys::kF1);
inline constexpr platform::Key kF2 = platform::Extended(keys::kF2);

// The headless device that keeps a copy of the screen at every wait for a key, and runs an
// action once when a text first shows on a row.
class WatchingDevice : public platform::HeadlessDevice {
 public:
  explicit WatchingDevice(platform::Console& console)
      : HeadlessDevice(console), console_(console) {}
  platform::Key WaitKey() override {
    screens.push_back(console_);
    for (auto& watch : watches_) {
      if (!watch.done && console_.RowUtf8(watch.row).find(watch.text) != std::string::npos) {
        watch.done = true;
        watch.action();
      }
    }
    return HeadlessDevice::WaitKey();
  }
  void When(int row, std::string text, std::function<void()> action) {
    watches_.push_back({row, std::move(text), std::move(action), false});
  }
  std::vector<platform::Console> screens;

 private:
  struct Watch {
    int row;
    std::string text;
    std::function<void()> action;
    bool done;
  };
  platform::Console& console_;
  std::vector<Watch> watches_;
};

struct EvlogPc {
  testing::TestBench bench;
  WatchingDevice device{bench.console};
  RecorderState state;

  // One participant (the sample runner unless given), colour set 1.
  explicit EvlogPc(std::vector<frame::ParticipantRecord> records = {testing::SampleRunner()},
                   int record_number = 1, const std::string& color_set = "1") {
    bench.WriteRecords(records);
    bench.WriteHandoff(record_number);
    bench.WriteConfig(color_set, "1");
  }

  void Press(platform::Key key) { device.Press(key); }
  void Press(std::initializer_list<platform::Key> keys) {
    for (auto key : keys) device.Press(key);
  }
  void Type(std::string_view text) { device.Type(text); }
  // The number of keys scripted so far: the screen shown while waiting for the next one is
  // ScreenAt(Mark()).
  size_t Mark() const { return device.PendingKeys(); }
  const platform::Console& ScreenAt(size_t mark) const { return device.screens.at(mark); }

  int Run() {
    platform::Drives drives(std::nullopt, std::nullopt, bench.dir());
    platform::Machine machine{bench.console, device, bench.printer, drives, bench.launcher};
    return frame::RunProgram(machine, Program(state));
  }
};

inline std::string TextOf(const platform::Console& console, int row, int column, int count) {
  return platform::cp437::ToUtf8(console.Text(row, column, count));
}

}  // namespace rwc::evlog
