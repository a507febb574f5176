// Files that are not what rwc.ovl or rwc.cnf should be: a FIFO nobody writes, a link to a device
// that never ends, a huge file, one just past the size these files may have.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/data_files.h"

namespace rwc::testing {

enum class Strange { kFifo, kDevZero, kHugeSparse, kJustTooLong };

inline std::string StrangeName(Strange kind) {
  switch (kind) {
    case Strange::kFifo:
      return "Fifo";
    case Strange::kDevZero:
      return "LinkToDevZero";
    case Strange::kHugeSparse:
      return "Sparse100MB";
    case Strange::kJustTooLong:
      return "OneBytePastTheLimit";
  }
  return "Unknown";
}

// Puts a strange file at path; false when it could not be made.
inline bool MakeStrange(const std::filesystem::path& path, Strange kind) {
  std::filesystem::remove(path);
  switch (kind) {
    case Strange::kFifo:
      return ::mkfifo(path.c_str(), 0644) == 0;
    case Strange::kDevZero:
      return ::symlink("/dev/zero", path.c_str()) == 0;
    case Strange::kHugeSparse: {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) return false;
      // A valid line first, so that only the size can be what is wrong.
      const std::string line = "\"1\",\"2\",\"3\",\"1\",\"1\"\r\n";
      const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                      ::ftruncate(fd, 100L * 1024 * 1024) == 0;
      ::close(fd);
      return ok;
    }
    case Strange::kJustTooLong: {
      std::string content = "\"1\",\"2\",\"3\",\"1\",\"1\"\r\n";
      content.resize(frame::kSmallFileLimit + 1, ' ');
      std::ofstream(path, std::ios::binary) << content;
      return std::filesystem::file_size(path) == frame::kSmallFileLimit + 1;
    }
  }
  return false;
}

}  // namespace rwc::testing
