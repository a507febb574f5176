// The last import's folder and the devices' activity folders.
#include "meru/import_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "frame/data_files.h"
#include "import/import.h"
#include "platform/drives.h"

namespace rwc::meru {
namespace {

namespace fs = std::filesystem;

// The folders, below a device's own top folder, in which devices keep their recorded activities:
// Garmin's watches and bike computers (older and newer), and those that keep them at the top.
constexpr std::array<std::array<std::string_view, 2>, 4> kActivityFolders{{
    {"GARMIN", "Activity"},
    {"Garmin", "Activities"},
    {"Activities", ""},
    {"Activity", ""},
}};

// name inside dir, whatever the case of its letters.
std::optional<fs::path> Inside(const fs::path& dir, std::string_view name) {
  return platform::FindIgnoringCase(dir, name);
}

// Goes by file names alone and stops at the first match; folders inside are not searched. A folder
// that cannot be listed counts as holding none, since the error_code forms do not throw.
bool HoldsActivityFile(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from error, which ends the loop: one entry that cannot be examined is passed over
    // and the rest are still looked at.
    std::error_code kind_error;
    if (it->is_regular_file(kind_error) && import::KindOfName(it->path().filename().string())) {
      return true;
    }
  }
  return false;
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

void AddActivityFolders(const fs::path& device, std::vector<fs::path>& out) {
  for (const auto& parts : kActivityFolders) {
    auto at = Inside(device, parts[0]);
    // An empty second name means that the first folder itself holds the activities.
    if (at && !parts[1].empty()) at = Inside(*at, parts[1]);
    if (at && IsFolder(*at) && HoldsActivityFile(*at)) out.push_back(*at);
  }
}

std::string UserName() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
  return "";
}

}  // namespace

std::optional<fs::path> LastImportFile() {
  // A relative or empty value is passed over, for it would name a different place from each
  // working directory.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
    return fs::path(state) / "rwc" / "last-import";
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return fs::path(home) / ".local" / "state" / "rwc" / "last-import";
  }
  return std::nullopt;
}

std::optional<fs::path> ReadLastImport(const fs::path& file) {
  const frame::SmallFile read = frame::ReadSmallFile(file);
  if (read.status != frame::SmallFile::Status::kOk) return std::nullopt;
  // Without a newline find gives npos, and substr then takes the whole content.
  const std::string line = read.content.substr(0, read.content.find('\n'));
  if (line.empty()) return std::nullopt;
  const fs::path folder(line);
  // The folder may be on a device that is not mounted now; then nothing is returned, and the file
  // is left as it is.
  if (!folder.is_absolute() || !IsFolder(folder)) return std::nullopt;
  return folder;
}

bool WriteLastImport(const fs::path& file, const fs::path& folder) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return false;
  return frame::ReplaceFile(file, folder.string() + "\n") == frame::WriteResult::kWritten;
}

std::vector<fs::path> MountRoots() {
  std::vector<fs::path> roots;
  const std::string user = UserName();
  // The name must be one folder below /media; without a user name only /mnt is left.
  if (!user.empty() && user.find('/') == std::string::npos) {
    roots.push_back(fs::path("/media") / user);
    roots.push_back(fs::path("/run/media") / user);
  }
  roots.emplace_back("/mnt");
  return roots;
}

std::vector<fs::path> DeviceFolders(std::span<const fs::path> roots) {
  std::vector<fs::path> out;
  for (const fs::path& root : roots) {
    if (!IsFolder(root)) continue;
    // A device may be mounted on the root itself, as on /mnt; its folders come before those of the
    // devices below it.
    AddActivityFolders(root, out);
    std::vector<fs::path> devices;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
      std::error_code kind_error;
      if (it->is_directory(kind_error)) devices.push_back(it->path());
    }
    // A directory is listed in no set order; sorting keeps the folders in the same order each
    // time.
    std::sort(devices.begin(), devices.end());
    for (const fs::path& device : devices) AddActivityFolders(device, out);
  }
  return out;
}

}  // namespace rwc::meru
