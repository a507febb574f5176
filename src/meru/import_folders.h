// The folders the Import screen offers: the folder of the last import, kept for this computer's
// user, and the folders of mounted devices that hold activity files (a watch's GARMIN/Activity).
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rwc::meru {

// Where the folder of the last import is kept: $XDG_STATE_HOME/rwc/last-import, or
// ~/.local/state/rwc/last-import. Nothing when neither is set. It belongs to this computer and
// its user, not to the data disk: a folder on another computer would mean nothing.
std::optional<std::filesystem::path> LastImportFile();
// The folder the file names, when it still is a folder.
std::optional<std::filesystem::path> ReadLastImport(const std::filesystem::path& file);
// Replaces the file with the folder (a new file beside it, renamed over it); false when it could
// not be written, which costs only the offer next time.
bool WriteLastImport(const std::filesystem::path& file, const std::filesystem::path& folder);

// Where removable devices are mounted: /media/$USER, /run/media/$USER and /mnt.
std::vector<std::filesystem::path> MountRoots();
// The activity folders of the devices mounted under roots (each root's folders, and the root
// itself), such as a watch's GARMIN/Activity, that hold at least one activity file.
std::vector<std::filesystem::path> DeviceFolders(std::span<const std::filesystem::path> roots);

}  // namespace rwc::meru
