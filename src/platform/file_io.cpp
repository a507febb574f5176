// Flushes with the retry for interruptions and the failures tests ask for.
#include "platform/file_io.h"

#include <unistd.h>

#include <cerrno>

namespace rwc::platform::io {
namespace {

// Both kinds of flush draw on these counters, one step for each attempt; with all of them at 0 the
// attempts go to the system.
int failures_left = 0;
int failure_error = 0;
int successes_first = 0;
int interruptions_left = 0;

template <typename Flush>
bool Retried(int fd, Flush flush) {
  for (;;) {
    int result;
    // Interruptions come before the other counters, so a simulated failure still waiting is met on
    // a later pass of the loop.
    if (interruptions_left > 0) {
      --interruptions_left;
      errno = EINTR;
      result = -1;
    } else if (failures_left > 0 && successes_first > 0) {
      // After InjectFlushFailures(1, EIO, 1) the first flush really runs, the second fails with
      // EIO and the third runs again.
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

bool FlushData(int fd) {
  return Retried(fd, [](int f) { return ::fdatasync(f); });
}

bool FlushAll(int fd) {
  return Retried(fd, [](int f) { return ::fsync(f); });
}

// A new call replaces what was left of the previous one.
void InjectFlushFailures(int count, int error, int after) {
  failures_left = count;
  failure_error = error;
  successes_first = after;
}

void InjectFlushInterruptions(int count) {
  interruptions_left = count;
}

}  // namespace rwc::platform::io
