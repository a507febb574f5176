// DOS drives on this platform: drive A and drive B are directories named by the PC's settings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rwc::platform {

class Drives {
 public:
  using Path = std::filesystem::path;
  Drives(std::optional<Path> drive_a, std::optional<Path> drive_b, Path current);
  // RWC_DRIVE_A and RWC_DRIVE_B from the environment, and the process's current directory.
  static Drives FromEnvironment();

  // The drive letter of the current directory as the system reports it: 'A' inside drive A's
  // directory, otherwise 'C'.
  char CurrentDrive() const;
  const Path& current() const { return current_; }

  // The real path of a DOS file name such as "b:\rwc.db2" or "rwc.db2" (current directory).
  // An existing file is found whatever the case of its name. Empty when the drive is not ready.
  std::optional<Path> Resolve(std::string_view dos_name) const;

  enum class Lookup { kFound, kNotFound, kNotReady };
  // A directory search for a DOS name (no file is opened).
  Lookup FindEntry(std::string_view dos_name) const;

 private:
  std::optional<Path> DriveDirectory(char letter) const;
  std::optional<Path> drive_a_;
  std::optional<Path> drive_b_;
  Path current_;
};

// Finds name in dir whatever the case of its letters; an exact match wins. Empty if none.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& dir,
                                                      std::string_view name);

}  // namespace rwc::platform
