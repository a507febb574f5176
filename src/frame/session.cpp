// The return point and the news of a session, in the environment.
#include "frame/session.h"

#include <unistd.h>

#include <system_error>

#include "frame/data_files.h"

namespace rwc::frame::session {
namespace {

// Turns the return point and the news into short texts that a launcher hands on, and checks them
// when they come back. A return point counts only for the same data folder, and news only when it
// ends in this process's id, so each is written and read through the same helper, DataFolder or
// Mark.
std::string Mark() {
  return "@" + std::to_string(::getpid());
}

}  // namespace

std::string ReturnText(const ReturnPoint& point) {
  return std::to_string(point.participant) + "," + std::to_string(point.list_top) + "," +
         std::to_string(point.functions_item) + "," + point.ModuleCode + "," + point.folder;
}

// Cuts at the first four commas only, so a folder with commas in its name survives; a ModuleCode
// with one would not.
std::optional<ReturnPoint> ParseReturn(std::string_view text) {
  std::string_view items[4];
  for (auto& item : items) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    item = text.substr(0, comma);
    text.remove_prefix(comma + 1);
  }
  const auto participant = ParseInteger(items[0]);
  const auto list_top = ParseInteger(items[1]);
  const auto functions_item = ParseInteger(items[2]);
  if (!participant || !list_top || !functions_item || text.empty()) return std::nullopt;
  return ReturnPoint{*participant, *list_top, *functions_item, std::string(items[3]),
                     std::string(text)};
}

std::string DataFolder(const std::filesystem::path& data_file) {
  std::error_code error;
  // Links are resolved so that different paths to one folder give equal text, which
  // InheritedReturn compares. If that fails, the path is only made absolute and tidied.
  auto folder = std::filesystem::weakly_canonical(data_file, error).parent_path();
  if (error) folder = std::filesystem::absolute(data_file, error).lexically_normal().parent_path();
  return folder.string();
}

std::optional<ReturnPoint> InheritedReturn(const platform::Launcher& launcher,
                                           const std::filesystem::path& data_file) {
  const auto text = launcher.Inherited(kReturnSetting);
  if (!text) return std::nullopt;
  auto point = ParseReturn(*text);
  if (!point || point->folder != DataFolder(data_file)) return std::nullopt;
  return point;
}

void PassNews(platform::Launcher& launcher, std::string_view name,
              const std::optional<std::string>& value) {
  launcher.HandOn(name, value ? std::optional<std::string>(*value + Mark()) : std::nullopt);
}

std::optional<std::string> TakeNews(platform::Launcher& launcher, std::string_view name) {
  const auto text = launcher.Inherited(name);
  // Dropped before the mark is checked, so that a foreign setting is not handed on either.
  launcher.HandOn(name, std::nullopt);
  const std::string mark = Mark();
  // In process 312 the mark is "@312", so "7@312" yields "7", while "7@4312" is turned down
  // because the @ is compared too.
  if (!text || !text->ends_with(mark)) return std::nullopt;
  return text->substr(0, text->size() - mark.size());
}

}  // namespace rwc::frame::session
