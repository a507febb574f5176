// Times lifestat's year chart on a real clock: a device that really sleeps for every wait and
// tone, with no terminal, runs the whole program for one chart with the sound off.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "frame/data_files.h"
#include "frame/program.h"
#include "frame/record.h"
#include "lifestat/lifestat.h"
#include "platform/device.h"
#include "platform/drives.h"
#include "platform/launcher.h"
#include "platform/machine.h"
#include "platform/printer.h"

namespace {

using rwc::platform::Key;

// Keys come from a script at once; waits and tones take their real time.
class RealClockDevice : public rwc::platform::Device {
 public:
  explicit RealClockDevice(std::deque<Key> keys) : keys_(std::move(keys)) {}

  void Present() override {}
  Key WaitKey() override {
    key_times_.push_back(Now());
    if (keys_.empty()) std::exit(2);
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  // The next key is not typed until the program asks for it, so no wait ends early.
  bool KeyWaiting() override { return false; }
  void Wait(double seconds, bool) override { Sleep(seconds); }
  void Tone(double, double ticks) override { Sleep(ticks * rwc::platform::kTickSeconds); }
  void Bell() override {}
  double Now() override {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  }
  void Release(bool) override {}
  void Reclaim() override {}
  void Fatal(std::string_view message) override {
    std::fprintf(stderr, "lifestat could not start: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    std::exit(2);
  }

  // When the program asked for each key.
  const std::vector<double>& key_times() const { return key_times_; }

 private:
  static void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  std::deque<Key> keys_;
  std::vector<double> key_times_;
};

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// A participant whose current year is 125 % of the previous one: all twenty segments.
void WriteDataFiles(const std::filesystem::path& dir) {
  rwc::frame::ParticipantRecord record;
  record.ActivityCode = 'r';
  record.UnitsCode = 'm';
  record.CurYearDistance = 1250;
  record.PrevYearDistance = 1000;
  const auto bytes = record.Bytes();
  WriteFile(dir / "rwc.db2",
            std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  rwc::frame::HandoffState handoff;
  handoff.HandoffText1 = "M";
  handoff.ModuleCode = "l";
  handoff.UpdatedFlag = "n";
  handoff.RecordNumber = 1;
  handoff.HandoffText5 = "P";
  WriteFile(dir / "rwc.ovl", rwc::frame::HandoffLine(handoff) + "\r\n");
  WriteFile(dir / "rwc.cnf", "\"1\",\"2\",\"3\",\"1\",\"0\"\r\n");
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rwc-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const std::filesystem::path dir = pattern;
  WriteDataFiles(dir);

  rwc::platform::Console console;
  RealClockDevice device({rwc::platform::Plain(rwc::platform::keys::kEnter),
                          rwc::platform::Plain(rwc::platform::keys::kEsc)});
  rwc::platform::CapturePrinter printer;
  rwc::platform::Drives drives(std::nullopt, std::nullopt, dir);
  rwc::platform::RecordingLauncher launcher;
  rwc::platform::Machine machine{console, device, printer, drives, launcher};
  rwc::frame::RunProgram(machine, rwc::lifestat::Program());
  std::filesystem::remove_all(dir);

  // The last segment on the screen shows that the whole chart was drawn.
  if (device.key_times().size() != 2 || console.At(23, 69).ch != 219) {
    std::fprintf(stderr, "the chart was not drawn\n");
    return 2;
  }
  // From the Enter that starts the chart to the moment the screen asks for the next key.
  const double measured = device.key_times()[1] - device.key_times()[0];
  const double expected = 1 + 2.0 + 1.8 + 0.1;
  const double deviation = (measured - expected) / expected * 100;
  std::printf(
      "lifestat chart, 20 segments, sound off: %.3f s measured, %.1f s expected "
      "(1 + 2.0 + 1.8 + 0.1), %+.2f %% (target within 3 %%)\n",
      measured, expected, deviation);
  return deviation > 3 || deviation < -3 ? 1 : 0;
}
