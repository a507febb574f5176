// Starting another program of the system in place of the running one.
#pragma once

#include <filesystem>
#include <map>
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
  // A setting that the running program hands on to the program it starts, which hands it on in
  // turn (the environment): what a program started again finds of its earlier run.
  virtual std::optional<std::string> Inherited(std::string_view name) const = 0;
  // Sets the setting handed on, or removes it when value is empty.
  virtual void HandOn(std::string_view name, const std::optional<std::string>& value) = 0;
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
  std::optional<std::string> Inherited(std::string_view name) const override;
  void HandOn(std::string_view name, const std::optional<std::string>& value) override;

 private:
  Device& device_;
};

class RecordingLauncher : public Launcher {
 public:
  bool Start(std::string_view program) override {
    started_.emplace_back(program);
    return !fail_;
  }
  // The settings stay with the launcher, as the environment stays with the process that a
  // started program replaces: a program run again on it finds them.
  std::optional<std::string> Inherited(std::string_view name) const override {
    const auto found = settings_.find(std::string(name));
    if (found == settings_.end()) return std::nullopt;
    return found->second;
  }
  void HandOn(std::string_view name, const std::optional<std::string>& value) override {
    if (value) {
      settings_[std::string(name)] = *value;
    } else {
      settings_.erase(std::string(name));
    }
  }
  const std::vector<std::string>& started() const { return started_; }
  void Fail(bool fail) { fail_ = fail; }

 private:
  std::vector<std::string> started_;
  std::map<std::string, std::string> settings_;
  bool fail_ = false;
};

}  // namespace rwc::platform
