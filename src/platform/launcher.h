// Starting another program of the system in place of the running one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rwc::platform {

class Device;

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts program with the current directory unchanged. On success the running program is
  // replaced and this does not return (a test launcher returns true); false when it failed.
  virtual bool Start(std::string_view program) = 0;
};

// Looks the program up beside the running executable, then on PATH; never in the current
// directory, which holds data and is no place to run programs from.
std::optional<std::filesystem::path> FindProgram(std::string_view program);
// Looks a command up on PATH, in its absolute entries only: an empty or relative entry would mean
// the current directory, and with it whatever program was put among the data.
std::optional<std::filesystem::path> FindOnPath(std::string_view program);

class ExecLauncher : public Launcher {
 public:
  explicit ExecLauncher(Device& device) : device_(device) {}
  bool Start(std::string_view program) override;

 private:
  Device& device_;
};

class RecordingLauncher : public Launcher {
 public:
  bool Start(std::string_view program) override {
    started_.emplace_back(program);
    return !fail_;
  }
  const std::vector<std::string>& started() const { return started_; }
  void Fail(bool fail) { fail_ = fail; }

 private:
  std::vector<std::string> started_;
  bool fail_ = false;
};

}  // namespace rwc::platform
