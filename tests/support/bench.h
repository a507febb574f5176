// A whole PC for in-process tests: a temporary data directory with the three data files, the
// headless device, a capturing printer and a launcher that records which program was started.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/data_files.h"
#include "frame/program.h"
#include "frame/record.h"
#include "platform/headless_device.h"
#include "platform/machine.h"

namespace rwc::testing {

// The headless device that also keeps the whole screen, text and colours, at every wait for a
// key, and runs an action once when a text first shows on a row: another program of the system
// changing the files at that moment, for example.
class RecordingDevice : public platform::HeadlessDevice {
 public:
  explicit RecordingDevice(platform::Console& console)
      : HeadlessDevice(console), console_(console) {}
  platform::Key WaitKey() override;
  void When(int row, std::string text, std::function<void()> action);
  const std::vector<platform::Console>& screens() const { return screens_; }

 private:
  struct Watch {
    int row;
    std::string text;
    std::function<void()> action;
    bool done;
  };
  platform::Console& console_;
  std::vector<platform::Console> screens_;
  std::vector<Watch> watches_;
};

class TestBench {
 public:
  TestBench();
  ~TestBench();
  TestBench(const TestBench&) = delete;
  TestBench& operator=(const TestBench&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path File(const std::string& name) const { return dir_ / name; }

  // rwc.db2 holding these records, record 1 first.
  void WriteRecords(const std::vector<frame::ParticipantRecord>& records);
  frame::ParticipantRecord ReadRecord(int n) const;
  // rwc.ovl with the six items as the main program writes them.
  void WriteHandoff(const frame::HandoffState& state);
  void WriteHandoff(int record_number, const std::string& module_code = "w");
  // rwc.cnf with colour set and sound switch as items 4 and 5.
  void WriteConfig(const std::string& color_set, const std::string& sound_switch);
  void WriteText(const std::string& name, const std::string& content);
  std::string ReadText(const std::string& name) const;

  // Runs a program to its end in the data directory (set up the drives with UseDrives first).
  int Run(const frame::ProgramDescription& program);
  // Prints through this printer instead of the capturing one from now on.
  void UsePrinter(platform::Printer& other) { used_printer_ = &other; }
  // The printer a run prints through: the capturing one unless UsePrinter chose another.
  platform::Printer& ActivePrinter() { return *used_printer_; }
  // Drive A and B directories for floppy tests; the data directory becomes a folder on drive A.
  void UseDrives(std::optional<std::filesystem::path> a, std::optional<std::filesystem::path> b,
                 std::filesystem::path current);

  platform::Console console;
  RecordingDevice device{console};
  platform::CapturePrinter printer;
  platform::RecordingLauncher launcher;

  std::string Row(int row) const { return console.RowUtf8(row); }
  // count characters of row from column, as UTF-8.
  std::string Text(int row, int column, int count) const;

 protected:
  platform::Drives& drives() { return *drives_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<platform::Drives> drives_;
  platform::Printer* used_printer_ = &printer;
};

// An executable shell script named name in folder dir, for a stand-in of a system command; its
// full path.
std::string StandInCommand(const std::filesystem::path& dir, const std::string& name,
                           const std::string& script);

// A place a report can go, as the platform chooses it (stand-ins for the spooler's commands):
// make builds the printer for the data directory dir and sets the notice expected after a report.
struct PrintDestination {
  const char* what;
  std::function<std::unique_ptr<platform::Printer>(const std::filesystem::path& dir,
                                                   std::string& notice)>
      make;
};
// The spooler's default destination, the fallback file rwc.prn, and a pipe nobody reads.
std::vector<PrintDestination> PrintDestinations();

// What a window one row short of the screen loses of the screens the device recorded:
// each screen whose row 1 holds anything but a top bar (a title in spaced capitals, F1-Help,
// F2-Options, or one of the other top bars given) or whose cursor is shown there, named by its
// place in the run. Empty: nothing lost.
std::vector<std::string> LostInAShortWindow(const RecordingDevice& device,
                                            const std::vector<std::string>& other_top_bars = {});

// A runner in miles with names and a few figures, for tests that need some record.
frame::ParticipantRecord SampleRunner();

// Runs work on a thread of its own that has given up the rights (held per thread) to write or read
// what a file's mode refuses, so that a read-only file refuses writing to tests run as root too.
void AsAnOrdinaryUser(const std::function<void()>& work);

}  // namespace rwc::testing
