// Replacing the running program by another of the system's programs.
#include "platform/launcher.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/device.h"

namespace rwc::platform {
namespace {

// Directories usually carry the execute bit too, so the regular-file test must come first. The
// error_code overload makes a missing path give false instead of throwing.
bool IsExecutable(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::filesystem::path> FindOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (!dirs.empty()) {
    // For "/usr/bin::/bin" the passes see "/usr/bin", an empty entry and "/bin". Without a colon,
    // substr(0, npos) takes all that is left and dirs becomes empty, which ends the loop.
    const size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    // An empty or relative entry would mean the current directory: skip it.
    if (dir.empty() || dir[0] != '/') continue;
    auto candidate = std::filesystem::path(std::string(dir)) / std::string(program);
    if (IsExecutable(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> FindProgram(std::string_view program) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link can't be read, as without /proc, only PATH is searched.
  if (!error) {
    auto beside = self.parent_path() / std::string(program);
    if (IsExecutable(beside)) return beside;
  }
  return FindOnPath(program);
}

bool ExecLauncher::Start(std::string_view program) {
  auto found = FindProgram(program);
  if (!found) return false;
  // Must precede execv, which doesn't return on success; coming back means it failed, so the
  // device is reclaimed.
  device_.Release(true);
  const std::string name(program);
  char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
  ::execv(found->c_str(), argv);
  device_.Reclaim();
  return false;
}

// A variable set to an empty string yields an empty string, not nullopt.
std::optional<std::string> ExecLauncher::Inherited(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Changes this process's own environment, which execv passes along, so call it before Start().
void ExecLauncher::HandOn(std::string_view name, const std::optional<std::string>& value) {
  const std::string key(name);
  if (value) {
    ::setenv(key.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(key.c_str());
  }
}

}  // namespace rwc::platform
