// The two small text files beside rwc.db2: the hand-off file rwc.ovl and the display
// configuration rwc.cnf, with the colour-role table it selects.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rwc::frame {

// What the main program leaves for the program it starts, in file order.
struct HandoffState {
  std::string HandoffText1;
  std::string ModuleCode;   // "w" makes the print-setup dialog ask for the week ending date
  std::string UpdatedFlag;  // "y" after evlog posted an event
  int16_t RecordNumber = 0;
  std::string HandoffText5;
  int16_t HandoffNumber6 = 0;
};

// One item of a text data file: its text, and whether it stood in double quotes.
struct Item {
  std::string text;
  bool quoted = false;
};
// Items are separated by commas or line ends; blanks before an item are skipped; a quoted item
// ends at its closing quote.
std::vector<Item> SplitItems(std::string_view content);
// Decimal digits with an optional sign, in the 16-bit range.
std::optional<int16_t> ParseInteger(std::string_view text);

// Reads rwc.ovl; the error text tells what went wrong (a missing file, a missing or bad item).
std::optional<HandoffState> ReadHandoff(const std::filesystem::path& path, std::string& error);
// The one line the file holds, without its CR LF: "A","w","y",12,"B",3
std::string HandoffLine(const HandoffState& state);
// Replaces rwc.ovl with the line and CR LF: a new file beside it, flushed, renamed over the old
// one, keeping its name and permissions. False on any failure; the old file is then untouched.
bool WriteHandoff(const std::filesystem::path& path, const HandoffState& state);
// The same replacement for any small text file of the system.
bool ReplaceFile(const std::filesystem::path& path, std::string_view content);

struct DisplayConfig {
  char ColorSet = '3';     // "1", "2", anything else monochrome
  char SoundSwitch = '1';  // "1" plays the bars' sounds
  std::array<std::string, 5> items{"1", "2", "3", "3", "1"};
};
// Reads rwc.cnf; a missing or unusable file gives the defaults for all five items.
DisplayConfig ReadDisplayConfig(const std::filesystem::path& path);

inline constexpr int kColorRoleCount = 22;
using ColorRoles = std::array<uint8_t, kColorRoleCount>;
ColorRoles FillColorRoles(char color_set);

}  // namespace rwc::frame
