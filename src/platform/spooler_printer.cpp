// Submitting reports to the spooler with lp, and asking lpstat for the default destination. The
// commands run without a shell, their output and messages kept off the program's screen.
#include "platform/spooler_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/launcher.h"

extern char** environ;

namespace rwc::platform {
namespace {

// The text filter of the spooler lays the page out from these: ten characters and six lines per
// inch with no margins put 66 lines on one 11-inch page, as on the PC's line printer.
const char* const kJobOptions[] = {"cpi=10",       "lpi=6",      "page-left=0",
                                   "page-right=0", "page-top=0", "page-bottom=0"};
constexpr const char* kJobTitle = "RWC report";
constexpr auto kSubmitTimeout = std::chrono::seconds(30);
constexpr auto kQueryTimeout = std::chrono::seconds(5);
constexpr std::string_view kDefaultLine = "system default destination:";

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// An anonymous file holding the command's input: no pipe, so a command that ends early cannot
// stop this program with SIGPIPE, and a large report cannot fill a pipe and stall.
std::optional<int> InputFile(std::string_view input) {
  const int fd = memfd_create("rwc-report", MFD_CLOEXEC);
  if (fd < 0) return std::nullopt;
  if (!io::WriteAll(fd, input.data(), input.size())) {
    close(fd);
    return std::nullopt;
  }
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return std::nullopt;
  }
  return fd;
}

struct Outcome {
  bool found = false;  // the command exists where it is looked for
  bool started = false;
  bool timed_out = false;  // still running after the time allowed, and killed
  bool exited_zero = false;
  std::string output;
};

// Where a command named without a folder is taken from: PATH's absolute entries only. A name
// with a slash (the tests' stand-ins) is taken as it is.
std::optional<std::string> CommandPath(const std::string& command) {
  if (command.find('/') != std::string::npos) return command;
  const auto found = FindOnPath(command);
  if (!found) return std::nullopt;
  return found->string();
}

// Starts command with args, in on its standard input and out on its standard output, standard
// error discarded, and the default signal actions whatever the terminal device has set. The
// child's process id, or nothing when it could not be started.
std::optional<pid_t> Spawn(const std::string& command, const std::vector<std::string>& args, int in,
                           int out, char* const* envp) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, command.c_str(), &actions, &attr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) return std::nullopt;
  return pid;
}

// What the command writes to fd, until it closes its end or the deadline passes.
void CollectUntil(int fd, std::chrono::steady_clock::time_point deadline, std::string& output) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd ready_fd{fd, POLLIN, 0};
    const int ready = poll(&ready_fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) output.append(buffer, static_cast<size_t>(n));
    if (n <= 0) return;
  }
}

// Waits for the command to end, and kills it once the deadline has passed.
void Reap(pid_t pid, std::chrono::steady_clock::time_point deadline, Outcome& outcome) {
  int status = 0;
  while (true) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      outcome.timed_out = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  outcome.exited_zero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs argv[0] with input on its standard input; standard output is collected, standard error
// discarded. A command still running after timeout is killed.
Outcome Run(const std::vector<std::string>& args, std::string_view input, char* const* envp,
            std::chrono::steady_clock::duration timeout) {
  Outcome outcome;
  const std::optional<std::string> command = CommandPath(args.at(0));
  if (!command) return outcome;
  outcome.found = true;
  const std::optional<int> input_fd = InputFile(input);
  if (!input_fd) return outcome;
  Fd in(*input_fd);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return outcome;
  Fd out_read(pipe_fds[0]);
  Fd out_write(pipe_fds[1]);
  const std::optional<pid_t> pid = Spawn(*command, args, in.get(), out_write.get(), envp);
  out_write.Reset();
  in.Reset();
  if (!pid) return outcome;
  outcome.started = true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  CollectUntil(out_read.get(), deadline, outcome.output);
  Reap(*pid, deadline, outcome);
  return outcome;
}

std::optional<std::string> Setting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::string SecondsText(std::chrono::seconds limit) {
  return std::to_string(limit.count()) + " seconds";
}

// This program's environment with the messages of the commands in plain English, for reading.
std::vector<std::string> PlainLocaleEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with("LC_ALL=") || text.starts_with("LANG=") || text.starts_with("LANGUAGE=")) {
      continue;
    }
    env.emplace_back(text);
  }
  env.emplace_back("LC_ALL=C");
  return env;
}

}  // namespace

std::vector<std::string> SpoolerJobArguments(const std::string& lp) {
  std::vector<std::string> args = {lp, "-s", "-t", kJobTitle};
  for (const char* option : kJobOptions) {
    args.emplace_back("-o");
    args.emplace_back(option);
  }
  return args;
}

bool SpoolerPrinter::PrintLine(std::string_view cp437) {
  lines_.emplace_back(cp437);
  return true;
}

PrintOutcome SpoolerPrinter::EndJob() {
  if (lines_.empty()) return {};
  // Each line keeps the CR LF that ended it on the PC's printer; the spooler's text filter reads
  // the CR as a return to the left edge, so the page is the same either way.
  std::string text;
  for (const std::string& line : lines_) {
    text += cp437::ToUtf8(line);
    text += "\r\n";
  }
  lines_.clear();
  const Outcome run = Run(SpoolerJobArguments(lp_), text, environ, kSubmitTimeout);
  last_job_accepted_ = run.exited_zero;
  if (run.exited_zero) return {PrintOutcome::Kind::kQueue, destination_, ""};
  const std::string destination = destination_.empty() ? "" : " for printer " + destination_;
  std::string reason;
  if (!run.found) {
    reason = "the spooler's lp command was not found";
  } else if (!run.started) {
    reason = "the spooler's lp command could not be started";
  } else if (run.timed_out) {
    reason = "the spooler did not answer within " + SecondsText(kSubmitTimeout) + destination;
  } else {
    reason = "the spooler refused the job" + destination;
  }
  return {PrintOutcome::Kind::kFailed, "", reason};
}

std::optional<std::string> SpoolerDefaultDestination(const std::string& lpstat) {
  if (auto named = Setting("LPDEST")) return named;
  if (auto named = Setting("PRINTER")) return named;
  std::vector<std::string> env = PlainLocaleEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const Outcome outcome = Run({lpstat, "-d"}, {}, envp.data(), kQueryTimeout);
  if (!outcome.exited_zero) return std::nullopt;
  size_t at = 0;
  while (at < outcome.output.size()) {
    size_t end = outcome.output.find('\n', at);
    if (end == std::string::npos) end = outcome.output.size();
    std::string_view line(outcome.output.data() + at, end - at);
    if (line.starts_with(kDefaultLine)) {
      line.remove_prefix(kDefaultLine.size());
      const size_t first = line.find_first_not_of(" \t\r");
      if (first == std::string_view::npos) return std::nullopt;
      const size_t last = line.find_last_not_of(" \t\r");
      return std::string(line.substr(first, last - first + 1));
    }
    at = end + 1;
  }
  return std::nullopt;
}

DefaultDestinationPrinter::DefaultDestinationPrinter(std::string file, std::string lp,
                                                     std::string lpstat)
    : lpstat_(std::move(lpstat)),
      spooler_(std::move(lp)),
      file_(std::move(file), FilePrinter::Kind::kFallback) {}

bool DefaultDestinationPrinter::PrintLine(std::string_view cp437) {
  if (current_ == nullptr) {
    if (const auto destination = SpoolerDefaultDestination(lpstat_)) {
      spooler_.SetDestination(*destination);
      current_ = &spooler_;
    } else {
      current_ = &file_;
    }
  }
  return current_->PrintLine(cp437);
}

PrintOutcome DefaultDestinationPrinter::EndJob() {
  PrintOutcome outcome;
  if (current_ != nullptr) outcome = current_->EndJob();
  current_ = nullptr;
  return outcome;
}

}  // namespace rwc::platform
