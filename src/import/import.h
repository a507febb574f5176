// Reading activity files for the log: a file or a folder of them in, the activities and the
// refusals of each file out. FIT, TCX and GPX, each also compressed with gzip (.fit.gz, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "import/activity.h"

namespace rwc::import {

struct FileKind {
  Format format = Format::kFit;
  bool gzip = false;
};

// The kind a file's name says it is, by its suffix in any case (.fit, .TCX, .gpx.gz, ...).
std::optional<FileKind> KindOfName(std::string_view file_name);

// Reads one file in pieces, never holding it whole. A name of no known kind, a file over
// kLargestFile and a file that cannot be read come back refused.
FileResult ReadFile(const std::filesystem::path& path);

// Reads bytes already in memory as the file named file_name would be read.
FileResult ReadBytes(std::string_view file_name, std::span<const std::uint8_t> bytes);

// The activity files under a folder, searched through its subfolders (symbolic links to
// folders are not followed), in the byte order of their paths. A folder that cannot be searched
// adds a refusal to errors.
std::vector<std::filesystem::path> FindActivityFiles(const std::filesystem::path& folder,
                                                     std::vector<FileResult>& errors);

// Called after each file with the files read so far and the files found in all; false stops the
// reading there (a user's Esc on a slow card), and what was read so far is returned.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

// Reads each path, a file or a folder, in the order given; a folder's files in the order of
// FindActivityFiles. One FileResult for each file, and for each path that could not be read.
std::vector<FileResult> ReadPaths(std::span<const std::filesystem::path> paths,
                                  const Progress& progress = {});
std::vector<FileResult> ReadPath(const std::filesystem::path& path, const Progress& progress = {});

}  // namespace rwc::import
