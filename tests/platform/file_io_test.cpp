// Opening only regular files without waiting, and reading and writing whole spans.
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace rwc::platform::io {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rwc-file-io-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileIo, OnlyARegularFileIsOpenedAndNothingWaits) {
  std::ofstream(dir_ / "file") << "twelve bytes";
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");

  const RegularFile file = OpenRegular(dir_ / "file", O_RDONLY);
  ASSERT_GE(file.fd, 0);
  EXPECT_EQ(file.info.st_size, 12);
  // Reading waits as for any file: the flag that kept opening from waiting is gone.
  EXPECT_EQ(::fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(file.fd);

  const RegularFile missing = OpenRegular(dir_ / "none", O_RDONLY);
  EXPECT_EQ(missing.fd, -1);
  EXPECT_EQ(missing.error, ENOENT);
  // A FIFO that nobody writes: at once, and not opened.
  const RegularFile fifo = OpenRegular(dir_ / "fifo", O_RDONLY);
  EXPECT_EQ(fifo.fd, -1);
  EXPECT_EQ(fifo.error, 0);
  EXPECT_TRUE(S_ISFIFO(fifo.info.st_mode));
  const RegularFile folder = OpenRegular(dir_ / "folder", O_RDONLY);
  EXPECT_EQ(folder.fd, -1);
  EXPECT_EQ(folder.error, 0);
  EXPECT_TRUE(S_ISDIR(folder.info.st_mode));
}

TEST_F(FileIo, WholeSpansAreWrittenAndReadAtAnOffsetOrInTurn) {
  const RegularFile file = OpenRegular(dir_ / "file", O_RDWR | O_CREAT);
  ASSERT_GE(file.fd, 0);
  const std::string first = "rwc.db2 ";
  const std::string second = "record";
  ASSERT_TRUE(WriteAll(file.fd, first.data(), first.size()));
  ASSERT_TRUE(WriteAll(file.fd, second.data(), second.size()));
  ASSERT_TRUE(WriteAll(file.fd, "R", 1, 8));  // in place, the position kept

  char buffer[32] = {};
  size_t got = 0;
  ASSERT_TRUE(ReadAll(file.fd, buffer, sizeof buffer, got, 0));
  EXPECT_EQ(std::string(buffer, got), "rwc.db2 Record");  // fewer than asked: the file ended
  ASSERT_TRUE(ReadAll(file.fd, buffer, 3, got, 4));
  EXPECT_EQ(std::string(buffer, got), "db2");
  ::lseek(file.fd, 0, SEEK_SET);
  ASSERT_TRUE(ReadAll(file.fd, buffer, 7, got));
  EXPECT_EQ(std::string(buffer, got), "rwc.db2");
  ::close(file.fd);

  // A descriptor that cannot be read or written says why.
  const RegularFile read_only = OpenRegular(dir_ / "file", O_RDONLY);
  ASSERT_GE(read_only.fd, 0);
  errno = 0;
  EXPECT_FALSE(WriteAll(read_only.fd, "x", 1));
  EXPECT_EQ(errno, EBADF);
  ::close(read_only.fd);
  EXPECT_FALSE(ReadAll(read_only.fd, buffer, 1, got));
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace rwc::platform::io
