// The drive rule: which drive the current directory is on, and where a DOS file name lives.
#include "platform/drives.h"

#include <cctype>
#include <cstdlib>
#include <system_error>

namespace rwc::platform {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters where char is signed: a byte such as 0x82 would reach tolower as a negative
  // number, which it does not accept.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A variable set to nothing counts as unset, so an empty setting means no drive rather than an
// empty path.
std::optional<std::filesystem::path> FromSetting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

// With the error_code overload a path that is missing or cannot be read gives false instead of an
// exception.
bool IsDirectory(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& dir,
                                                      std::string_view name) {
  std::error_code error;
  // The exact spelling goes first because the scan below returns whichever match the system lists
  // first, in no fixed order.
  if (std::filesystem::exists(dir / std::string(name), error)) return dir / std::string(name);
  const std::string wanted = Lower(name);
  std::filesystem::directory_iterator it(dir, error), end;
  // A directory that cannot be opened, or fails partway through, ends the scan and looks like no
  // match.
  for (; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (Lower(entry) == wanted) return it->path();
  }
  return std::nullopt;
}

Drives::Drives(std::optional<Path> drive_a, std::optional<Path> drive_b, Path current)
    : drive_a_(std::move(drive_a)), drive_b_(std::move(drive_b)), current_(std::move(current)) {}

Drives Drives::FromEnvironment() {
  std::error_code error;
  Path current = std::filesystem::current_path(error);
  return Drives(FromSetting("RWC_DRIVE_A"), FromSetting("RWC_DRIVE_B"), current);
}

char Drives::CurrentDrive() const {
  if (!drive_a_ || !IsDirectory(*drive_a_)) return 'C';
  std::error_code error;
  // Both paths are resolved first, so a symbolic link or ".." in one of them does not hide that
  // they are the same place.
  const Path a = std::filesystem::weakly_canonical(*drive_a_, error);
  const Path here = std::filesystem::weakly_canonical(current_, error);
  auto a_it = a.begin();
  auto here_it = here.begin();
  // Comparing whole components keeps neighbours apart: with drive A at /mnt/a, /mnt/a/data matches
  // throughout and gives 'A', while /mnt/ab differs at its last component and gives 'C'.
  for (; a_it != a.end(); ++a_it, ++here_it) {
    if (a_it->empty()) continue;  // a trailing separator
    if (here_it == here.end() || *a_it != *here_it) return 'C';
  }
  return 'A';
}

std::optional<Drives::Path> Drives::DriveDirectory(char letter) const {
  // Every letter but A selects drive B, so the caller must rule out the others first, as Resolve
  // does.
  const auto& setting = (letter == 'a' || letter == 'A') ? drive_a_ : drive_b_;
  if (!setting || !IsDirectory(*setting)) return std::nullopt;
  return setting;
}

std::optional<Drives::Path> Drives::Resolve(std::string_view dos_name) const {
  Path dir = current_;
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(dos_name[0])));
    dos_name.remove_prefix(2);
    // "b:\rwc.db2" is now "\rwc.db2" and becomes "rwc.db2". A leading '/' left in place would make
    // the name absolute, and joining it would discard the drive's directory.
    if (!dos_name.empty() && (dos_name[0] == '\\' || dos_name[0] == '/')) dos_name.remove_prefix(1);
    if (letter == 'a' || letter == 'b') {
      auto drive = DriveDirectory(letter);
      if (!drive) return std::nullopt;
      dir = *drive;
    } else if (letter != 'c') {
      return std::nullopt;
    }
  }
  if (auto found = FindIgnoringCase(dir, dos_name)) return found;
  // A name with no match still gives a path, spelled as asked, so a result does not mean that the
  // file exists; FindEntry checks that separately.
  return dir / std::string(dos_name);
}

Drives::Lookup Drives::FindEntry(std::string_view dos_name) const {
  auto path = Resolve(dos_name);
  if (!path) return Lookup::kNotReady;
  std::error_code error;
  return std::filesystem::exists(*path, error) ? Lookup::kFound : Lookup::kNotFound;
}

}  // namespace rwc::platform
