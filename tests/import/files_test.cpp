// Reading from the disk: names of any case, gzip, folders searched in a stable order, files too
// large to read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import/import.h"

namespace rwc::import {
namespace {

namespace fs = std::filesystem;
// The sample activities. The tests read them here and write altered or compressed versions into
// their own folder.
const fs::path kData = RWC_ACTIVITIES_DIR;

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string and no error, so a wrong sample name shows up later, in the checks on the activities.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Packs the bytes into one gzip stream in a single call. The output must be large enough from the
// start, because there is no loop to supply more room.
std::string Gzip(const std::string& bytes) {
  z_stream z{};
  // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer in place of
  // its own.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  // next_in is not const in zlib's interface, although deflate leaves the input alone.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END confirms that everything fitted. Any other result would mean an unfinished stream
  // and misleading test data.
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // The buffer was sized for the worst case, so it is cut to the bytes really produced.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Gives each test an empty folder of its own. The process number and the test's name are in the
// path, so tests running in parallel processes do not disturb each other.
class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("rwc_import_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier run that crashed may have left a folder under the same process number.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const fs::path& relative, const std::string& bytes) {
    fs::create_directories((root_ / relative).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the test reads them.
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  fs::path root_;
};

TEST_F(Folder, CompressedFilesReadAsTheirContents) {
  for (const char* file :
       {"fit/garmin-fenix-5-run.fit", "tcx/sup_activity_1.tcx", "gpx/korita-zbevnica.gpx"}) {
    SCOPED_TRACE(file);
    const std::string bytes = Slurp(kData / file);
    // The upper-case .GZ also tests that the ending is recognised in any case. Below, the activity
    // has to carry this packed name, not the name of the file inside.
    const std::string name = fs::path(file).filename().string() + ".GZ";
    Write(name, Gzip(bytes));
    const FileResult plain = ReadFile(kData / file), packed = ReadFile(root_ / name);
    ASSERT_EQ(packed.activities.size(), 1u);
    EXPECT_EQ(packed.activities[0].start, plain.activities.at(0).start);
    EXPECT_DOUBLE_EQ(packed.activities[0].distance_m, plain.activities[0].distance_m);
    EXPECT_DOUBLE_EQ(packed.activities[0].moving_s, plain.activities[0].moving_s);
    EXPECT_EQ(packed.activities[0].file_name, name);
  }
  const std::string packed = Gzip(Slurp(kData / "fit/garmin-fenix-5-run.fit"));
  // Half a stream ends before its trailer and counts as cut. The next file keeps its full length
  // with one byte changed in the middle, and counts as damaged.
  Write("cut.fit.gz", packed.substr(0, packed.size() / 2));
  EXPECT_EQ(ReadFile(root_ / "cut.fit.gz").refusals.at(0).kind, RefusalKind::kCut);
  std::string broken = packed;
  broken[packed.size() / 2] = static_cast<char>(broken[packed.size() / 2] ^ 0x55);
  Write("broken.fit.gz", broken);
  const FileResult r = ReadFile(root_ / "broken.fit.gz");
  // Part of the contents may unpack before the damage is noticed, and nothing of that may come out
  // as an activity.
  EXPECT_TRUE(r.activities.empty());
  EXPECT_EQ(r.refusals.at(0).kind, RefusalKind::kDamaged);
}

TEST_F(Folder, IsSearchedThroughItsSubfoldersInPathOrder) {
  const std::string run = Slurp(kData / "fit/garmin-fenix-5-run.fit");
  const std::string ride = Slurp(kData / "tcx/mapmyride_biking.tcx");
  Write("b/ride.TCX", ride);
  Write("a/deep/er/run.Fit", run);
  Write("a/run.fit.gz", Gzip(run));
  Write("c/notes.txt", "not an activity");
  Write("c/run.fit.bak", run);
  Write("Settings.fit", Slurp(kData / "fit/Settings.fit"));
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  // The callback gets the number of files done and the total, and returns whether to go on.
  const auto results = ReadPath(root_, [&](std::size_t done, std::size_t total) {
    progress.emplace_back(done, total);
    return true;
  });
  std::vector<std::string> order;
  for (const FileResult& r : results) order.push_back(fs::relative(r.path, root_).string());
  // Names compare by character value, so the capital S comes before a, and a/deep before a/run.
  // The text file and the .bak file are missing here and from the total of 4 as well.
  EXPECT_EQ(order, (std::vector<std::string>{"Settings.fit", "a/deep/er/run.Fit", "a/run.fit.gz",
                                             "b/ride.TCX"}));
  // Settings.fit has a fitting name, so it is read and keeps its place in the results with a
  // refusal in place of an activity.
  EXPECT_EQ(results[0].refusals.size(), 1u);
  EXPECT_EQ(results[1].activities.size(), 1u);
  EXPECT_EQ(results[2].activities.size(), 1u);
  EXPECT_EQ(results[3].activities.size(), 1u);
  EXPECT_EQ(progress,
            (std::vector<std::pair<std::size_t, std::size_t>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));

  // Stopped after the second file, the reading gives the two it read.
  const auto stopped = ReadPath(root_, [](std::size_t done, std::size_t) { return done < 2; });
  // The callback returns false when done reaches 2. The file just finished is still part of the
  // results.
  ASSERT_EQ(stopped.size(), 2u);
  EXPECT_EQ(stopped[1].path, results[1].path);
}

TEST_F(Folder, AFileOverTheLimitIsRefusedUnread) {
  // A sparse file: a byte over 64 MB without writing them.
  const fs::path big = root_ / "big.fit";
  { std::ofstream(big, std::ios::binary) << Slurp(kData / "fit/garmin-fenix-5-run.fit"); }
  // The file starts with a valid run and grows by zero bytes, so its size is the first thing wrong
  // with it.
  fs::resize_file(big, kLargestFile + 1);
  const FileResult r = ReadFile(big);
  ASSERT_EQ(r.refusals.size(), 1u);
  EXPECT_EQ(r.refusals[0].Line(), "big.fit is over 64 MB");
  fs::resize_file(big, kLargestFile);  // exactly at the limit it is read (and found damaged)
  EXPECT_NE(ReadFile(big).refusals.at(0).kind, RefusalKind::kTooLarge);

  // Compressed, it is the unpacked size that counts.
  Write("zeros.gpx.gz", Gzip(std::string(kLargestFile + 1, ' ')));
  // A long row of blanks packs into a small file, so a check on the size on disk would let it
  // through. The limit has to apply to what comes out of the unpacking.
  EXPECT_EQ(ReadFile(root_ / "zeros.gpx.gz").refusals.at(0).Line(),
            "zeros.gpx.gz is over 64 MB unpacked");
}

TEST_F(Folder, WhatCannotBeReadSaysWhy) {
  // A path named directly gives one result with the reason even when nothing is there, so the
  // caller always has something to report.
  const auto missing = ReadPath(root_ / "nowhere.fit");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].refusals.at(0).Line(),
            "nowhere.fit could not be read: No such file or directory");
  Write("notes.txt", "x");
  // Named directly, a file of another type is refused. Met in a folder search, as in the next
  // check, the same file is passed over in silence.
  EXPECT_EQ(ReadFile(root_ / "notes.txt").refusals.at(0).kind, RefusalKind::kNotActivity);
  EXPECT_TRUE(ReadPath(root_).empty());  // a folder without activity files gives nothing
  // A FIFO named like an activity file is refused at once instead of holding the import until
  // something writes to it.
  ASSERT_EQ(::mkfifo((root_ / "pipe.fit").c_str(), 0600), 0);
  const auto pipe = ReadFile(root_ / "pipe.fit");
  ASSERT_EQ(pipe.refusals.size(), 1u);
  EXPECT_EQ(pipe.refusals[0].Line(), "pipe.fit could not be read: it is not a file");
}

}  // namespace
}  // namespace rwc::import
