// Printers: a file or device, and the test printer.
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/cp437.h"

namespace rwc::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often a printer that is not ready yet is asked again.
constexpr std::chrono::milliseconds kRetryEvery{50};

std::string LimitText(std::chrono::milliseconds limit) {
  const auto ms = limit.count();
  if (ms % 1000 != 0) return std::to_string(ms) + " milliseconds";
  return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

// A reader that went away must not end this program with SIGPIPE: the signal is held while
// writing and a pending one taken back, so the write only fails with EPIPE.
class HoldBrokenPipe {
 public:
  HoldBrokenPipe() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_only, &saved_);
  }
  ~HoldBrokenPipe() {
    sigset_t pending;
    sigpending(&pending);
    if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      // It is pending, so taking it returns at once.
      int taken = 0;
      sigwait(&pipe_only, &taken);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  HoldBrokenPipe(const HoldBrokenPipe&) = delete;
  HoldBrokenPipe& operator=(const HoldBrokenPipe&) = delete;

 private:
  sigset_t saved_;
  bool was_pending_ = false;
};

}  // namespace

std::string ShownPath(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

void FilePrinter::Fail(std::string reason) {
  if (!failure_) failure_ = std::move(reason);
}

bool FilePrinter::Open() {
  int flags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (kind_ == Kind::kFallback) flags |= O_NOFOLLOW;
  const auto deadline = Clock::now() + time_limit_;
  for (;;) {
    fd_ = open(path_.c_str(), flags, 0666);
    if (fd_ >= 0) break;
    const int error = errno;
    if (error == EINTR) continue;
    // ENXIO: a pipe nobody reads yet, or a device with no printer behind it; EAGAIN, EBUSY: a
    // device that is busy. Either may come ready.
    const bool not_ready = error == ENXIO || error == EAGAIN || error == EBUSY;
    if (not_ready && Clock::now() < deadline) {
      std::this_thread::sleep_for(kRetryEvery);
      continue;
    }
    if (not_ready) {
      Fail(" took nothing within " + LimitText(time_limit_));
    } else if (error == ELOOP && kind_ == Kind::kFallback) {
      Fail(" is a symbolic link");
    } else {
      Fail(std::string(": ") + std::strerror(error));
    }
    return false;
  }
  if (kind_ == Kind::kFallback) {
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(fd_);
      fd_ = -1;
      Fail(" is not a regular file");
      return false;
    }
  }
  return true;
}

bool FilePrinter::WriteAll(std::string_view bytes) {
  const HoldBrokenPipe hold;
  auto last_progress = Clock::now();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      last_progress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          last_progress + time_limit_ - Clock::now());
      if (left.count() <= 0) {
        Fail(" took nothing within " + LimitText(time_limit_));
        return false;
      }
      pollfd ready{fd_, POLLOUT, 0};
      poll(&ready, 1, static_cast<int>(std::min(left, kRetryEvery).count()));
      // Some devices say they are ready while they are not; do not spin on them.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    Fail(n < 0 ? std::string(": ") + std::strerror(errno) : std::string(" took nothing"));
    return false;
  }
  return true;
}

bool FilePrinter::PrintLine(std::string_view cp437) {
  if (failure_) return false;
  if (fd_ < 0 && !Open()) return false;
  std::string line = kind_ == Kind::kFallback ? cp437::ToUtf8(cp437) : std::string(cp437);
  line += "\r\n";
  // Written straight through, without a buffer: a line printer prints each line as it arrives,
  // and the file shows it just as promptly.
  if (!WriteAll(line)) return false;
  printed_ = true;
  return true;
}

PrintOutcome FilePrinter::EndJob() {
  if (fd_ >= 0) {
    if (close(fd_) != 0 && errno != EINTR) Fail(std::string(": ") + std::strerror(errno));
    fd_ = -1;
  }
  PrintOutcome outcome;
  if (failure_) {
    outcome = {PrintOutcome::Kind::kFailed, ShownPath(path_), *failure_};
  } else if (printed_) {
    outcome = {PrintOutcome::Kind::kFile, ShownPath(path_), ""};
  }
  failure_.reset();
  printed_ = false;
  return outcome;
}

bool CapturePrinter::PrintLine(std::string_view cp437) {
  if (lines_.size() >= fail_from_) {
    failed_ = true;
    return false;
  }
  lines_.emplace_back(cp437);
  return true;
}

PrintOutcome CapturePrinter::EndJob() {
  ++jobs_;
  PrintOutcome outcome;
  if (failed_) {
    outcome = {PrintOutcome::Kind::kFailed, "", "the test printer stopped taking lines"};
  } else if (!lines_.empty()) {
    outcome = {PrintOutcome::Kind::kQueue, "test", ""};
  }
  failed_ = false;
  return outcome;
}

}  // namespace rwc::platform
