// The in-process test PC.
#include "tests/support/bench.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/cp437.h"
#include "platform/spooler_printer.h"

namespace rwc::testing {

// Each wait for a key first stores a copy of the console, so screens() holds what stood there at
// every wait, in order. Watches run after the copy and before the real wait, so what an action
// changes is not in that copy, but keys it queues can still be met by this wait.
platform::Key RecordingDevice::WaitKey() {
  screens_.push_back(console_);
  for (auto& watch : watches_) {
    if (!watch.done && console_.RowUtf8(watch.row).find(watch.text) != std::string::npos) {
      // Set before the action runs, so that an action which itself waits for a key does not set
      // off the same watch again. An action should not call When, which appends to the list being
      // walked here.
      watch.done = true;
      watch.action();
    }
  }
  return HeadlessDevice::WaitKey();
}

// Registers an action that runs once, at the first key wait where the row contains the text. The
// text is compared as UTF-8 and may stand anywhere in the row. Text that appears and vanishes
// between two waits goes unnoticed.
void RecordingDevice::When(int row, std::string text, std::function<void()> action) {
  watches_.push_back({row, std::move(text), std::move(action), false});
}

TestBench::TestBench() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rwc-test-XXXXXX").string();
  // mkdtemp writes the unique name over the six X's in place, so it needs the string's writable
  // buffer, and the result is read back from the same string.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  // Both optional drives start out absent, and the current directory is the bench's own, where the
  // file helpers write.
  drives_ = std::make_unique<platform::Drives>(std::nullopt, std::nullopt, dir_);
}

TestBench::~TestBench() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(dir_, error);
}

// Replaces the whole file with the records back to back, so the first in the list is what
// ReadRecord(1) returns.
void TestBench::WriteRecords(const std::vector<frame::ParticipantRecord>& records) {
  std::string bytes;
  for (const auto& record : records) {
    const auto encoded = record.Bytes();
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  WriteText("rwc.db2", bytes);
}

// Records count from 1: number 3 starts at 2 * kRecordSize. A missing file reads as empty and so
// ends in the same exception as a number past the end.
frame::ParticipantRecord TestBench::ReadRecord(int n) const {
  const std::string bytes = ReadText("rwc.db2");
  const size_t at = static_cast<size_t>(n - 1) * frame::kRecordSize;
  if (bytes.size() < at + frame::kRecordSize) throw std::runtime_error("no such record");
  std::array<uint8_t, frame::kRecordSize> raw{};
  std::memcpy(raw.data(), bytes.data() + at, raw.size());
  return frame::ParticipantRecord::Decode(raw);
}

void TestBench::WriteHandoff(const frame::HandoffState& state) {
  WriteText("rwc.ovl", frame::HandoffLine(state) + "\r\n");
}

// Fills the other fields with fixed values for tests that care just about the record and the
// module. The number is narrowed to 16 bits, so it has to fit in int16_t.
void TestBench::WriteHandoff(int record_number, const std::string& module_code) {
  frame::HandoffState state;
  state.HandoffText1 = "M";
  state.ModuleCode = module_code;
  state.UpdatedFlag = "n";
  state.RecordNumber = static_cast<int16_t>(record_number);
  state.HandoffText5 = "P";
  state.HandoffNumber6 = 0;
  WriteHandoff(state);
}

// Writes five quoted fields on one line, of which the fourth and fifth vary. The values go in
// unescaped and must not contain a quote.
void TestBench::WriteConfig(const std::string& color_set, const std::string& sound_switch) {
  WriteText("rwc.cnf", "\"a\",\"b\",\"c\",\"" + color_set + "\",\"" + sound_switch + "\"\r\n");
}

void TestBench::WriteText(const std::string& name, const std::string& content) {
  // Binary mode keeps record bytes and the CR LF endings as given. The stream closes on return, so
  // the content is in the file before a program runs.
  std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string TestBench::ReadText(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The machine is put together anew at each call from the current printer and drives, while
// console, device and launcher carry over from one run to the next.
int TestBench::Run(const frame::ProgramDescription& program) {
  platform::Machine machine{console, device, *used_printer_, *drives_, launcher};
  return frame::RunProgram(machine, program);
}

// Changes what the program sees as its drives, but not dir_: WriteText and ReadText go on using
// the bench's own directory.
void TestBench::UseDrives(std::optional<std::filesystem::path> a,
                          std::optional<std::filesystem::path> b, std::filesystem::path current) {
  drives_ = std::make_unique<platform::Drives>(std::move(a), std::move(b), std::move(current));
}

std::string TestBench::Text(int row, int column, int count) const {
  return platform::cp437::ToUtf8(console.Text(row, column, count));
}

std::string StandInCommand(const std::filesystem::path& dir, const std::string& name,
                           const std::string& script) {
  const std::filesystem::path path = dir / name;
  // The stream is a temporary that closes at the end of this statement. That matters because Linux
  // refuses to execute a file that is still open for writing.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "#!/bin/sh\n" << script << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path.string();
}

// Each entry pairs a name with a factory. The factory builds the printer inside the given
// directory and sets notice to the message expected for it; no files are made until it is called.
std::vector<PrintDestination> PrintDestinations() {
  namespace fs = std::filesystem;
  return {
      {"the spooler",
       [](const fs::path& dir, std::string& notice) -> std::unique_ptr<platform::Printer> {
         notice = "Report sent to printer office";
         return std::make_unique<platform::DefaultDestinationPrinter>(
             (dir / "rwc.prn").string(),
             StandInCommand(dir, "lp", "/bin/cat >'" + (dir / "job").string() + "'"),
             StandInCommand(dir, "lpstat", "echo 'system default destination: office'"));
       }},
      {"no spooler",
       [](const fs::path& dir, std::string& notice) -> std::unique_ptr<platform::Printer> {
         // Both commands fail here, so the expected message names the file that takes the report
         // instead.
         notice = "Report added to " + (dir / "rwc.prn").string();
         return std::make_unique<platform::DefaultDestinationPrinter>(
             (dir / "rwc.prn").string(), StandInCommand(dir, "lp", "exit 1"),
             StandInCommand(dir, "lpstat", "exit 1"));
       }},
      {"a pipe nobody reads",
       [](const fs::path& dir, std::string& notice) -> std::unique_ptr<platform::Printer> {
         const fs::path fifo = dir / "lpt1";
         // mkfifo also fails when the path exists, so this factory needs a directory without an
         // "lpt1".
         if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
         // The path is too long for the key bar beside the reason, so its end is kept.
         notice = "The report was not printed: .../lpt1 took nothing within 300 milliseconds";
         // A pipe without a reader accepts nothing, so the printer has to give up after this
         // limit. The 300 also appears in the notice above, and the two must change together.
         return std::make_unique<platform::FilePrinter>(
             fifo.string(), platform::FilePrinter::Kind::kNamed, std::chrono::milliseconds(300));
       }},
  };
}

// Lists what would be missed if row 1 were out of view: words on that row and a visible cursor
// there. An empty result means that nothing is lost. Rows equal to an entry of other_top_bars are
// excused from the word check, but not from the cursor check.
std::vector<std::string> LostInAShortWindow(const RecordingDevice& device,
                                            const std::vector<std::string>& other_top_bars) {
  std::vector<std::string> lost;
  const auto& screens = device.screens();
  for (size_t n = 0; n < screens.size(); ++n) {
    const std::string row = screens[n].RowUtf8(1);
    std::istringstream words(row);
    if (std::find(other_top_bars.begin(), other_top_bars.end(), row) != other_top_bars.end()) {
      // With the end-of-file bit set, the first extraction fails and the word loop is skipped.
      words.setstate(std::ios::eofbit);
    }
    for (std::string word; words >> word;) {
      // One character is a letter of a spaced title; the two key names are said again below.
      if (platform::cp437::FromUtf8(word).size() == 1 || word == "F1-Help" ||
          word == "F2-Options") {
        continue;
      }
      lost.push_back("screen " + std::to_string(n) + ", row 1: " + row);
      // One word is enough to report the row, so a screen adds at most one message for its text
      // and one for its cursor.
      break;
    }
    const auto& cursor = screens[n].cursor();
    if (cursor.visible && cursor.row == 1) {
      lost.push_back("screen " + std::to_string(n) + ": the cursor on row 1");
    }
  }
  return lost;
}

frame::ParticipantRecord SampleRunner() {
  frame::ParticipantRecord record;
  record.ActivityCode = 'r';
  record.UnitsCode = 'm';
  const std::string last = "Smith";
  const std::string first = "Joanna";
  // Only the start of each name field is overwritten; the rest keeps what a new record holds. The
  // copy does not check lengths, so a longer name must still fit its field.
  std::copy(last.begin(), last.end(), record.LastName.begin());
  std::copy(first.begin(), first.end(), record.FirstName.begin());
  record.WeekGoalDistance = 25.0f;
  record.WeekGoalRate = 8.5f;
  record.PrevWeekGoalDistance = 20.0f;
  record.PrevWeekGoalRate = 9.0f;
  record.StartMonth = 3;
  record.StartDay = 1;
  record.StartYear = 1988;
  record.CurYear = 1990;
  record.PrevYear = 1989;
  // The yearly figures add up to 1434.5, below the lifetime distance, which leaves 1275.8 for the
  // starting year 1988.
  record.CurYearDistance = 412.5;
  record.PrevYearDistance = 1022.0;
  record.LifetimeDistance = 2710.3;
  return record;
}

// Lets tests of file permissions work when run as root, who would otherwise pass the checks. Linux
// keeps capabilities per thread, so they are dropped in a thread of its own and the caller keeps
// its rights. An exception that leaves a thread ends the process, so work must handle its own.
void AsAnOrdinaryUser(const std::function<void()>& work) {
  std::thread thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface spreads the capability bits over two 32-bit entries, so the
    // kernel needs room for both. The three cleared below have numbers under 32 and lie in the
    // first.
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) throw std::runtime_error("capget failed");
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      data[0].effective &= ~(1u << cap);
    }
    if (::syscall(SYS_capset, &header, data) != 0) throw std::runtime_error("capset failed");
    work();
  });
  // Waiting here makes the call synchronous and keeps work, captured by reference, alive while the
  // thread uses it.
  thread.join();
}

}  // namespace rwc::testing
