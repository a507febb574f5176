// What passes between the programs of one session through the environment: where meru returns
// to, and the news a program brings back to the meru it starts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/launcher.h"

namespace rwc::frame::session {

// Two meru sessions on one data folder share rwc.ovl, so what meru comes back to travels in the
// environment instead, which the started program inherits and hands on when it starts meru.
inline constexpr std::string_view kReturnSetting = "RWC_MERU_RETURN";
struct ReturnPoint {
  int participant = 0;     // the record whose Functions Menu meru reopens
  int list_top = 1;        // the first record shown in the Participants Menu
  int functions_item = 1;  // the entry pointed at in the Functions Menu
  std::string ModuleCode;  // of the program started: only evlog posts events
  std::string folder;      // the data folder, absolute
};
// "2,1,4,e,/home/club/log": the four items, then the folder to the end of the text.
std::string ReturnText(const ReturnPoint& point);
std::optional<ReturnPoint> ParseReturn(std::string_view text);
// The folder that holds a data file, the same text for every session that works on it.
std::string DataFolder(const std::filesystem::path& data_file);
// The return point this process inherited for the data folder of data_file; nothing when there is
// none, or it is another folder's.
std::optional<ReturnPoint> InheritedReturn(const platform::Launcher& launcher,
                                           const std::filesystem::path& data_file);

// News for the meru a program starts: a setting marked with this process's id. Each program of a
// session replaces the one before it, so the id stays the session's, and a setting of that name
// inherited from the shell (another id, or none) is never taken for news.
void PassNews(platform::Launcher& launcher, std::string_view name,
              const std::optional<std::string>& value);
// The news of that name this session left, taken so that the programs started from here do not
// inherit it; nothing when there is none, or it came from elsewhere.
std::optional<std::string> TakeNews(platform::Launcher& launcher, std::string_view name);

// evlog's word that it posted an event for a record: its number.
inline constexpr std::string_view kPostedSetting = "RWC_EVENT_POSTED";

}  // namespace rwc::frame::session
