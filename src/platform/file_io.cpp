// Flushes with the retry for interruptions and the failures tests ask for.
#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace rwc::platform::io {
namespace {

// These counters are shared by the whole process and start disarmed; the Inject functions set
// them, and Retried and ReadAt use them up.
int failures_left = 0;
int failure_error = 0;
int successes_first = 0;
int interruptions_left = 0;
int kill_after = -1;
int read_failures_left = 0;
int read_failure_error = 0;
int reads_first = 0;

template <typename Flush>
bool Retried(int fd, Flush flush) {
  // Counted once per flush request, outside the loop, so retries do not use it up. With 2, two
  // requests pass (2, 1, 0) and the third ends here; _exit runs no exit handlers, and a negative
  // value never matches.
  if (kill_after == 0) ::_exit(kKilled);
  if (kill_after > 0) --kill_after;
  for (;;) {
    int result;
    // Interruptions come first and leave the other counters alone. With count 1 and after 1, the
    // first flush is real, the second fails and the third is real again.
    if (interruptions_left > 0) {
      --interruptions_left;
      errno = EINTR;
      result = -1;
    } else if (failures_left > 0 && successes_first > 0) {
      --successes_first;
      result = flush(fd);
    } else if (failures_left > 0) {
      --failures_left;
      errno = failure_error;
      result = -1;
    } else {
      result = flush(fd);
    }
    if (result == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

RegularFile OpenRegular(const std::filesystem::path& path, int flags) {
  RegularFile file;
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    // Saved at once, since a later call such as close may change errno.
    file.error = errno;
    return file;
  }
  if (::fstat(fd, &file.info) != 0) {
    file.error = errno;
    ::close(fd);
    return file;
  }
  // error stays 0 here, which tells a wrong file type from a failed call.
  if (!S_ISREG(file.info.st_mode)) {
    ::close(fd);
    return file;
  }
  // Non-blocking mode served only the open; it stays on if the caller asked for it.
  if ((flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd = fd;
  return file;
}

bool ReadAll(int fd, void* data, size_t size, size_t& got, off_t at) {
  auto* bytes = static_cast<char*>(data);
  got = 0;
  while (got < size) {
    const ssize_t n = at < 0 ? ::read(fd, bytes + got, size - got)
                             : ::pread(fd, bytes + got, size - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // End of file is still success, so the caller must compare got with size.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size, off_t at) {
  const auto* bytes = static_cast<const char*>(data);
  size_t put = 0;
  while (put < size) {
    const ssize_t n = at < 0 ? ::write(fd, bytes + put, size - put)
                             : ::pwrite(fd, bytes + put, size - put, at + static_cast<off_t>(put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, and trying again could loop forever.
      if (n == 0) errno = EIO;
      return false;
    }
    put += static_cast<size_t>(n);
  }
  return true;
}

bool FlushData(int fd) {
  return Retried(fd, [](int f) { return ::fdatasync(f); });
}

bool FlushAll(int fd) {
  return Retried(fd, [](int f) { return ::fsync(f); });
}

void InjectFlushFailures(int count, int error, int after) {
  failures_left = count;
  failure_error = error;
  successes_first = after;
}

void InjectFlushInterruptions(int count) {
  interruptions_left = count;
}

ssize_t ReadAt(int fd, void* buffer, size_t count, off_t offset) {
  // Tested once per call, before the retry loop; reads_first counts down only while failures are
  // armed. The result may be shorter than count, unlike ReadAll's.
  if (read_failures_left > 0) {
    if (reads_first > 0) {
      --reads_first;
    } else {
      --read_failures_left;
      errno = read_failure_error;
      return -1;
    }
  }
  for (;;) {
    const ssize_t r = ::pread(fd, buffer, count, offset);
    if (r >= 0 || errno != EINTR) return r;
  }
}

void InjectReadFailures(int count, int error, int after) {
  read_failures_left = count;
  read_failure_error = error;
  reads_first = after;
}

void InjectKill(int after) {
  kill_after = after;
}

}  // namespace rwc::platform::io
