// Times the reading of activity files on a real clock, from the page cache: a long ride's FIT
// file of 2 MB, and a folder of 1,000 rides of 100 KB, each beside the C program that reads the
// same bytes (bench_read_bytes), the two interleaved in every run. Each reading is a process of
// its own, so that its peak memory is its own; the ride is also read at 20 MB to show that the
// peak does not grow with the file.
// usage: import_bench WORK_DIR [RUNS]   (default 11; medians are printed)
//        import_bench --read PATH        (one reading: prints microseconds, activities, peak KB)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fit_builder.h"
#include "import/import.h"

namespace {

namespace fs = std::filesystem;
using rwc::import::testing::FitBuilder;

constexpr double kRideTargetMs = 10;
constexpr double kFolderTargetMs = 2000;
constexpr std::size_t kFolderFiles = 1000;

// A ride recorded once a second: position, distance, speed, altitude, heart rate, cadence,
// power and temperature in each record, a lap every 1,000 records, the session at the end.
std::vector<std::uint8_t> Ride(std::size_t bytes, std::uint32_t start) {
  FitBuilder b;
  b.Define(0, 0, {{0, 1, 0x00}, {1, 2, 0x84}, {3, 4, 0x8C}, {4, 4, 0x86}})
      .Data(0, {4, 1, 3945849289u, start});
  b.Define(1, 20,
           {{253, 4, 0x86},
            {0, 4, 0x85},
            {1, 4, 0x85},
            {5, 4, 0x86},
            {78, 4, 0x86},
            {73, 4, 0x86},
            {2, 2, 0x84},
            {6, 2, 0x84},
            {7, 2, 0x84},
            {3, 1, 0x02},
            {4, 1, 0x02},
            {13, 1, 0x01},
            {30, 1, 0x02},
            {53, 1, 0x02},
            {41, 1, 0x02},
            {42, 1, 0x02},
            {43, 1, 0x02},
            {44, 1, 0x02}});
  b.Define(2, 19, {{253, 4, 0x86}, {2, 4, 0x86}, {7, 4, 0x86}, {8, 4, 0x86}, {9, 4, 0x86}});
  constexpr std::size_t kRecordBytes = 1 + 4 * 6 + 2 * 3 + 9;
  const std::size_t records = bytes / kRecordBytes;
  std::uint32_t lap_start = start;
  std::uint32_t distance = 0;  // centimetres
  for (std::uint32_t i = 0; i < records; ++i) {
    distance += 700 + i % 200;
    b.Data(1, {start + i, 446332520 + i, 0xA9BAB000u + i, distance, 2500 + i % 100, 7000 + i % 500,
               2500, 7000, 180, 140, 85, 19, 50, 1, 2, 3, 4, 5});
    if (i % 1000 == 999) {
      b.Data(2, {start + i, lap_start, 1000000, 1000000, 0, 0});
      lap_start = start + i;
    }
  }
  b.Define(3, 18,
           {{253, 4, 0x86}, {2, 4, 0x86}, {5, 1, 0}, {7, 4, 0x86}, {8, 4, 0x86}, {9, 4, 0x86}});
  b.Data(3, {start + records, start, 2, records * 1000u, records * 1000u, distance});
  return b.File();
}

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole of a file or folder once, so that the runs find it in the page cache.
void Warm(const fs::path& path) {
  std::vector<char> buffer(1 << 16);
  const auto one = [&](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
  };
  if (fs::is_directory(path)) {
    for (const auto& e : fs::recursive_directory_iterator(path)) {
      if (e.is_regular_file()) one(e.path());
    }
  } else {
    one(path);
  }
}

struct Reading {
  double ms = 0;         // the reading itself, inside the process
  long peak_kb = 0;      // the process's peak resident memory
  long activities = -1;  // for the importer
};

// Runs a program that prints the microseconds of its reading, a count and its peak memory in KB,
// the high-water mark of its own memory after the exec (rusage's would include the fork's).
Reading Child(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) std::exit(1);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  char text[256] = {};
  std::size_t got = 0;
  for (ssize_t n; (n = read(pipe_fds[0], text + got, sizeof text - 1 - got)) > 0;)
    got += static_cast<std::size_t>(n);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  Reading r;
  long long us = 0;
  long second = -1, peak = -1;
  std::sscanf(text, "%lld %ld %ld", &us, &second, &peak);
  r.ms = static_cast<double>(us) / 1000.0;
  r.peak_kb = peak;
  r.activities = second;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Pair {
  double import_ms, c_ms;
  long import_kb, c_kb;
};

Pair Compare(const std::string& self, const std::string& c_program, const fs::path& path, int runs,
             long expected) {
  std::vector<double> import_ms, c_ms, import_kb, c_kb;
  for (int i = 0; i < runs; ++i) {
    const Reading a = Child({self, "--read", path.string()});
    const Reading b = Child({c_program, path.string()});
    if (a.activities != expected) {
      std::fprintf(stderr, "%s: %ld activities read, %ld expected\n", path.c_str(), a.activities,
                   expected);
      std::exit(1);
    }
    import_ms.push_back(a.ms);
    c_ms.push_back(b.ms);
    import_kb.push_back(static_cast<double>(a.peak_kb));
    c_kb.push_back(static_cast<double>(b.peak_kb));
  }
  return {Median(import_ms), Median(c_ms), static_cast<long>(Median(import_kb)),
          static_cast<long>(Median(c_kb))};
}

int ReadOnce(const fs::path& path) {
  const auto t0 = std::chrono::steady_clock::now();
  const auto results = rwc::import::ReadPath(path);
  const auto t1 = std::chrono::steady_clock::now();
  long activities = 0;
  for (const auto& r : results) activities += static_cast<long>(r.activities.size());
  long peak_kb = -1;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &peak_kb) == 1) break;
  }
  std::printf("%lld %ld %ld\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count()),
              activities, peak_kb);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--read") return ReadOnce(argv[2]);
  const int runs = argc >= 3 ? std::atoi(argv[2]) : 11;
  if (argc < 2 || argc > 3 || runs < 1) {
    std::fprintf(stderr, "usage: import_bench WORK_DIR [RUNS]  (RUNS a whole number from 1)\n");
    return 2;
  }
  const fs::path work = argv[1];
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string c_program = (fs::path(self).parent_path() / "bench_read_bytes").string();

  fs::create_directories(work / "folder");
  const std::uint32_t start = 1100000000;  // 2024-11-08 on the FIT clock
  const fs::path ride = work / "long-ride.fit", ride20 = work / "long-ride-20mb.fit";
  Write(ride, Ride(2 << 20, start));
  Write(ride20, Ride(20 << 20, start));
  std::size_t folder_bytes = 0;
  for (std::size_t i = 0; i < kFolderFiles; ++i) {
    const auto bytes = Ride(100 << 10, start + static_cast<std::uint32_t>(i) * 86400);
    folder_bytes += bytes.size();
    char name[32];
    std::snprintf(name, sizeof name, "%02zu/ride-%04zu.fit", i / 100, i);
    fs::create_directories((work / "folder" / name).parent_path());
    Write(work / "folder" / name, bytes);
  }
  for (const fs::path& p : {ride, ride20, work / "folder"}) Warm(p);

  const Pair two = Compare(self, c_program, ride, runs, 1);
  const Pair twenty = Compare(self, c_program, ride20, runs, 1);
  const Pair folder =
      Compare(self, c_program, work / "folder", std::max(1, runs / 2), kFolderFiles);
  const double mb = static_cast<double>(fs::file_size(ride)) / (1 << 20);
  const double mb20 = static_cast<double>(fs::file_size(ride20)) / (1 << 20);
  std::printf(
      "import, a long ride's FIT file (%.1f MB):  %7.2f ms, C reading the bytes %6.2f ms, %.1f x  "
      "(target <= %.0f ms, median of %d)\n",
      mb, two.import_ms, two.c_ms, two.import_ms / two.c_ms, kRideTargetMs, runs);
  std::printf(
      "import, peak memory reading it:           %7ld KB, C %ld KB; at %.1f MB %ld KB, C %ld KB: "
      "%+ld KB for %+.1f MB of file  (target: grows by no more than the file)\n",
      two.import_kb, two.c_kb, mb20, twenty.import_kb, twenty.c_kb,
      twenty.import_kb - two.import_kb, mb20 - mb);
  std::printf(
      "import, a folder of %zu FIT files (%.0f MB): %7.1f ms, C reading the bytes %6.1f ms, %.1f x "
      " "
      "(target <= %.0f ms, median of %d)\n",
      kFolderFiles, static_cast<double>(folder_bytes) / (1 << 20), folder.import_ms, folder.c_ms,
      folder.import_ms / folder.c_ms, kFolderTargetMs, std::max(1, runs / 2));
  const bool met = two.import_ms <= kRideTargetMs && folder.import_ms <= kFolderTargetMs &&
                   (twenty.import_kb - two.import_kb) <= static_cast<long>((mb20 - mb) * 1024);
  if (!met) std::printf("import: a target was missed\n");
  return met ? 0 : 1;
}
