// Times the opening of meru's History on a real clock: from the Enter on "7. History" to the
// screen waiting for its first key, on journals of 100 and of 100,000 lines, and on journals that
// end in a line of 40 MB or 80 MB with no line end (no line the programs write; it is skipped).
// Also the Functions Menu's opening when the participant's current gear has a retirement
// distance, which reads all the participant's events to weigh it.
// With --write-journal FILE LINES it only writes such a journal, for the export benchmark.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frame/journal.h"
#include "frame/record.h"
#include "meru/meru.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/headless_device.h"
#include "platform/key.h"
#include "platform/launcher.h"
#include "platform/machine.h"
#include "platform/printer.h"

namespace {

namespace journal = rwc::frame::journal;
using Clock = std::chrono::steady_clock;

constexpr double kTargetMs = 50;

// The scripted PC, noting on the real clock when the program asks for each key.
// It also keeps the title row shown at each wait, to make sure the time is History's.
class TimingDevice : public rwc::platform::HeadlessDevice {
 public:
  explicit TimingDevice(rwc::platform::Console& console)
      : HeadlessDevice(console), console_(console) {}
  rwc::platform::Key WaitKey() override {
    asked.push_back(Clock::now());
    titles.push_back(console_.RowUtf8(1));
    return HeadlessDevice::WaitKey();
  }
  std::vector<Clock::time_point> asked;
  std::vector<std::string> titles;

 private:
  rwc::platform::Console& console_;
};

rwc::frame::ParticipantRecord Participant(const std::string& last) {
  rwc::frame::ParticipantRecord r;
  r.ActivityCode = 'r';
  r.UnitsCode = 'm';
  std::copy(last.begin(), last.end(), r.LastName.begin());
  r.WeekGoalDistance = 25;
  r.CurYear = 2026;
  return r;
}

// lines lines, one posting every two hours back from now, alternately of records 1 and 2; with
// sparse, record 2 has only its 13 oldest lines, at the start of the file; with dense, every line
// is record 2's, one every two minutes, so that all of them fall into the chart's 26 weeks.
void WriteJournal(const std::filesystem::path& path, int lines, bool sparse, bool dense,
                  size_t long_line = 0) {
  std::string text = std::string(journal::Header()) + "\r\n";
  const auto now = std::chrono::system_clock::now();
  const auto one = Participant("Smith"), two = Participant("Okafor");
  for (int i = lines - 1; i >= 0; --i) {
    const int record = dense ? 2 : sparse ? (i >= lines - 13 ? 2 : 1) : 1 + i % 2;
    journal::Entry e = journal::For(record, record == 1 ? one : two, journal::Kind::kEvent);
    e.posted = journal::LocalTimestamp(now - std::chrono::minutes((dense ? 2 : 120) * i));
    e.weekday = 1 + i % 7;
    e.typed_distance = e.distance = 3.5f + static_cast<float>(i % 10);
    e.minutes = 30 + i % 20;
    e.seconds = i % 60;
    text += journal::Line(e);
  }
  text.append(long_line, 'x');
  std::ofstream(path, std::ios::binary) << text;
}

struct Opened {
  double menu_ms = -1;     // from the Enter on the participant to the Functions Menu's first wait
  double history_ms = -1;  // from the key that chooses History to its first wait
};

// The two openings; -1 for one that did not happen.
Opened OpenOnce(const std::filesystem::path& dir) {
  rwc::platform::Console console;
  TimingDevice device(console);
  rwc::platform::CapturePrinter printer;
  rwc::platform::RecordingLauncher launcher;
  const rwc::platform::Drives drives(std::nullopt, std::nullopt, dir);
  rwc::platform::Machine machine{console, device, printer, drives, launcher};
  // Record 2 chosen in the Participants Menu, then 7 in its Functions Menu.
  device.Press(rwc::platform::Extended(rwc::platform::keys::kDown));
  for (const int code : {13, int{'7'}, 27, 27, 27}) {
    device.Press(rwc::platform::Plain(static_cast<uint8_t>(code)));
  }
  rwc::meru::RunMeru(machine);
  const auto ms = [&](size_t wait) {
    return std::chrono::duration<double, std::milli>(device.asked[wait] - device.asked[wait - 1])
        .count();
  };
  Opened opened;
  constexpr size_t kMenuWait = 2;
  constexpr size_t kHistoryWait = 3;
  if (device.asked.size() > kMenuWait &&
      device.titles[kMenuWait].find("F U N C T I O N S") != std::string::npos) {
    opened.menu_ms = ms(kMenuWait);
  }
  if (device.asked.size() > kHistoryWait &&
      device.titles[kHistoryWait].find("H I S T O R Y") != std::string::npos) {
    opened.history_ms = ms(kHistoryWait);
  }
  return opened;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write-journal") {
    WriteJournal(argv[2], std::atoi(argv[3]), false, false);
    return 0;
  }
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs < 1) {
    std::fprintf(stderr, "usage: history_open_bench [RUNS]  (RUNS a whole number from 1)\n");
    return 2;
  }
  const auto dir =
      std::filesystem::temp_directory_path() / ("rwc_history_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string db;
  for (const auto& r : {Participant("Smith"), Participant("Okafor")}) {
    const auto bytes = r.Bytes();
    db.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::ofstream(dir / "rwc.db2", std::ios::binary) << db;
  struct Case {
    const char* what;
    int lines;
    bool sparse;
    bool dense;
    size_t long_line = 0;
  } cases[] = {
      {"100-line journal", 100, false, false},
      {"100,000-line journal", 100000, false, false},
      {"100,000 lines, the participant's 13 lines at the start", 100000, true, false},
      {"100,000 lines, all the participant's, all in 26 weeks", 100000, false, true},
      {"100 lines, then a 40 MB line without a line end", 100, false, false, 40u << 20},
      {"100 lines, then an 80 MB line without a line end", 100, false, false, 80u << 20},
  };
  int status = 0;
  for (const auto& c : cases) {
    WriteJournal(dir / "rwc.jnl", c.lines, c.sparse, c.dense, c.long_line);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(OpenOnce(dir).history_ms);
    const double ms = Median(times);
    if (ms < 0) {
      std::printf("history open, %s: History did not open\n", c.what);
      status = 1;
      continue;
    }
    std::printf("history open, %-56s %8.2f ms  (target < %.0f ms, median of %d)\n", c.what, ms,
                kTargetMs, runs);
  }
  // Shoes with a retirement distance as the current gear: the menu weighs them against every
  // event of the participant's, here all 100,000 lines.
  WriteJournal(dir / "rwc.jnl", 100000, false, true);
  std::ofstream(dir / "rwc.gea", std::ios::binary)
      << "record,name,kind,unit,start_distance,retire_distance,retired,current,former_names\r\n"
         "2,Road shoes,shoes,mi,0.0,500.0,n,y,\r\n";
  std::vector<double> plain, weighed;
  for (int i = 0; i < runs; ++i) {
    weighed.push_back(OpenOnce(dir).menu_ms);
    std::filesystem::rename(dir / "rwc.gea", dir / "rwc.gea.aside");
    plain.push_back(OpenOnce(dir).menu_ms);
    std::filesystem::rename(dir / "rwc.gea.aside", dir / "rwc.gea");
  }
  const double with_gear = Median(weighed), without = Median(plain);
  if (with_gear < 0 || without < 0) {
    std::printf("functions menu: it did not open\n");
    status = 1;
  } else {
    std::printf(
        "functions menu open, 100,000 lines, the current gear weighed %8.2f ms, without "
        "gear %.2f ms  (target < %.0f ms, median of %d)\n",
        with_gear, without, kTargetMs, runs);
  }
  std::filesystem::remove_all(dir);
  return status;
}
