// meru's cost against the size of rwc.db2: start-up, End, three PgDn and a Weekly Goal saved on
// the last participant, each run in a child process of its own on 4 and on 32,767 records, with
// the wall time of the child and its peak memory. The target is 32,767 records within 1.1 x of 4
// records in both, for every act.
// usage: meru_records [RUNS]   (default 51; medians are printed)
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/record.h"
#include "meru/meru.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/headless_device.h"
#include "platform/key.h"
#include "platform/launcher.h"
#include "platform/printer.h"

namespace {

using namespace rwc;
namespace keys = platform::keys;

struct Act {
  const char* name;
  std::function<void(platform::HeadlessDevice&)> keys;
};

void ClearField(platform::HeadlessDevice& device) {
  device.Press(platform::Extended(keys::kHome));
  for (int i = 0; i < 20; ++i) device.Press(platform::Extended(keys::kDel));
}

const Act kActs[] = {
    {"start-up", [](platform::HeadlessDevice& d) { d.Press(platform::Plain(keys::kEsc)); }},
    {"End",
     [](platform::HeadlessDevice& d) {
       d.Press(platform::Extended(keys::kEnd));
       d.Press(platform::Plain(keys::kEsc));
     }},
    {"3 x PgDn",
     [](platform::HeadlessDevice& d) {
       for (int i = 0; i < 3; ++i) d.Press(platform::Extended(keys::kPgDn));
       d.Press(platform::Plain(keys::kEsc));
     }},
    {"goal saved",
     [](platform::HeadlessDevice& d) {
       d.Press(platform::Extended(keys::kEnd));
       d.Press(platform::Plain(keys::kEnter));
       d.Press(platform::Plain('4'));
       ClearField(d);
       d.Type("25");
       d.Press(platform::Plain(keys::kEnter));
       ClearField(d);
       d.Type("8:30");
       d.Press(platform::Plain(keys::kEnter));
       d.Press(platform::Plain(keys::kEsc));
       d.Press(platform::Plain(keys::kEsc));
     }},
};

void WriteRecords(const std::filesystem::path& dir, int count) {
  frame::ParticipantRecord record;
  record.ActivityCode = 'r';
  record.UnitsCode = 'm';
  record.LastName.fill(' ');
  record.FirstName.fill(' ');
  std::copy_n("Runner", 6, record.LastName.begin());
  std::copy_n("Ann", 3, record.FirstName.begin());
  record.CurYear = 2026;
  const auto bytes = record.Bytes();
  std::ofstream out(dir / "rwc.db2", std::ios::binary);
  for (int i = 0; i < count; ++i) {
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
}

struct Figures {
  double ms;
  long kb;
};

// One run of meru in a child: the child's wall time and its peak memory.
Figures RunOnce(const std::filesystem::path& dir, const Act& act) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    platform::Console console;
    platform::HeadlessDevice device{console};
    act.keys(device);
    platform::CapturePrinter printer;
    platform::RecordingLauncher launcher;
    const platform::Drives drives(std::nullopt, std::nullopt, dir);
    platform::Machine machine{console, device, printer, drives, launcher};
    const int status = meru::RunMeru(machine);
    ::_exit(status);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "meru ended abnormally in %s\n", act.name);
    std::exit(2);
  }
  return {ms, usage.ru_maxrss};
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 51;
  // Every run on the one processor the bench started on: a child moved to another, or woken on
  // a sleeping one, would add its own delay to a run of half a millisecond.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(::sched_getcpu(), &one);
  ::sched_setaffinity(0, sizeof one, &one);
  char pattern[] = "/var/tmp/rwc-meru-bench.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 2;
  const std::filesystem::path root = pattern;
  const int sizes[] = {4, 32767};
  for (const int size : sizes) {
    std::filesystem::create_directory(root / std::to_string(size));
    WriteRecords(root / std::to_string(size), size);
  }
  // The new files reach the disk before anything is timed, so that their write-back does not
  // fall into the runs; and each act runs once on each file untimed, to warm the caches.
  ::sync();
  for (const Act& act : kActs) {
    for (const int size : sizes) RunOnce(root / std::to_string(size), act);
  }
  std::printf("%d runs of each, in turns; medians; meru in a child process on the headless PC\n",
              runs);
  std::printf("%-12s %12s %10s %12s %10s   %s\n", "act", "4 records", "", "32,767 rec.", "",
              "ratio time, memory (target 1.10x)");
  bool met = true;
  for (const Act& act : kActs) {
    std::vector<double> ms[2];
    std::vector<long> kb[2];
    for (int run = 0; run < runs; ++run) {
      for (int i = 0; i < 2; ++i) {
        const Figures f = RunOnce(root / std::to_string(sizes[i]), act);
        ms[i].push_back(f.ms);
        kb[i].push_back(f.kb);
      }
    }
    if (std::string(act.name) == "goal saved") {
      // The act did what it says: the last participant's goal is in the file.
      for (const int size : sizes) {
        std::ifstream in(root / std::to_string(size) / "rwc.db2", std::ios::binary);
        std::array<uint8_t, frame::kRecordSize> bytes{};
        in.seekg(static_cast<std::streamoff>(size - 1) * frame::kRecordSize);
        in.read(reinterpret_cast<char*>(bytes.data()), frame::kRecordSize);
        if (frame::ParticipantRecord::Decode(bytes).WeekGoalDistance != 25.0f) {
          std::fprintf(stderr, "the goal was not saved on record %d\n", size);
          return 2;
        }
      }
    }
    const double t0 = Median(ms[0]), t1 = Median(ms[1]);
    const long m0 = Median(kb[0]), m1 = Median(kb[1]);
    const double time_ratio = t1 / t0,
                 memory_ratio = static_cast<double>(m1) / static_cast<double>(m0);
    const bool ok = time_ratio <= 1.10 && memory_ratio <= 1.10;
    met = met && ok;
    std::printf("%-12s %9.2f ms %7ld KB %9.2f ms %7ld KB   %.2fx, %.2fx: %s\n", act.name, t0, m0,
                t1, m1, time_ratio, memory_ratio, ok ? "met" : "MISSED");
  }
  std::filesystem::remove_all(root);
  return met ? 0 : 1;
}
