// A terminal that claims the repeat and ignores it, for the pseudo-terminal tests: runs a program
// on a pseudo-terminal of its own and copies what it writes to this terminal with every repeat
// (ESC [ n b) left out, and what is typed here to it, unchanged.
// usage: no_repeat PROGRAM [ARGUMENT ...]
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Takes the complete part of pending out, less its repeats; an unfinished sequence stays.
std::string WithoutRepeats(std::string& pending) {
  std::string out;
  size_t i = 0;
  while (i < pending.size()) {
    if (pending[i] != '\x1b') {
      out += pending[i++];
      continue;
    }
    if (i + 1 >= pending.size()) break;
    if (pending[i + 1] != '[') {
      out += pending.substr(i, 2);
      i += 2;
      continue;
    }
    size_t end = i + 2;
    while (end < pending.size() && (pending[end] < 0x40 || pending[end] > 0x7E)) ++end;
    if (end >= pending.size()) break;
    if (pending[end] != 'b') out += pending.substr(i, end - i + 1);
    i = end + 1;
  }
  pending.erase(0, i);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: no_repeat PROGRAM [ARGUMENT ...]\n");
    return 2;
  }
  winsize size{25, 80, 0, 0};
  ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  termios shell{};
  const bool terminal = ::tcgetattr(STDIN_FILENO, &shell) == 0;
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    ::execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    ::_exit(127);
  }
  if (terminal) {
    termios raw = shell;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  std::string pending;
  bool typing = true;
  for (;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {typing ? STDIN_FILENO : -1, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    char bytes[4096];
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = ::read(master, bytes, sizeof bytes);
      if (n <= 0) break;
      pending.append(bytes, static_cast<size_t>(n));
      if (!WriteAll(STDOUT_FILENO, WithoutRepeats(pending))) break;
    }
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n <= 0) {
        typing = false;
      } else {
        WriteAll(master, std::string(bytes, static_cast<size_t>(n)));
      }
    }
  }
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &shell);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
