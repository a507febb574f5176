// The two small text files beside rwc.db2: the hand-off file rwc.ovl and the display
// configuration rwc.cnf, with the colour-role table it selects.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rwc::platform {
class Drives;
}

namespace rwc::frame {

// The data-file rule: b:\NAME when the programs run from drive A, otherwise NAME in the current
// directory. Empty when drive B is not ready.
std::optional<std::filesystem::path> DataFilePath(const platform::Drives& drives, bool on_floppy,
                                                  std::string_view name);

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

// rwc.ovl and rwc.cnf hold one short line. Anything longer is damage (a device, a stray symlink,
// a broken disk), and reading it whole would stall the program.
inline constexpr size_t kSmallFileLimit = 4096;

struct SmallFile {
  enum class Status { kOk, kMissing, kNotRegular, kTooLarge, kUnreadable };
  Status status = Status::kMissing;
  std::string content;
  int error = 0;  // errno of an unreadable file
};
// Reads a small text file without ever blocking: a FIFO, a device or a directory is refused
// (a symlink to a regular file is read), and at most kSmallFileLimit bytes are taken.
SmallFile ReadSmallFile(const std::filesystem::path& path);

// Reads rwc.ovl; the error text tells what went wrong (a missing file, a missing or bad item).
std::optional<HandoffState> ReadHandoff(const std::filesystem::path& path, std::string& error);
// The one line the file holds, without its CR LF: "A","w","y",12,"B",3
std::string HandoffLine(const HandoffState& state);

// How the rewrite of a small file ended. kDiskError: the new content is in place, but the disk
// reported an error while it was flushed, so it may not survive a power failure; the write must
// not be repeated as if nothing had happened.
enum class WriteResult { kWritten, kNotWritten, kDiskError };
// A symlinked rwc.cnf is shared on purpose (one configuration for several data folders), so it
// is replaced at its target; a symlinked rwc.ovl is replaced by a file of its own.
enum class Link { kReplace, kWriteThrough };

// Replaces rwc.ovl with the line and CR LF: a new file beside it, flushed, renamed over the old
// one, keeping its name and permissions. kNotWritten leaves the old file untouched.
WriteResult WriteHandoff(const std::filesystem::path& path, const HandoffState& state);
// The same replacement for any small text file of the system. With Link::kWriteThrough a
// symlink's target is replaced in its own folder when the link and its target belong to the user
// running the program; only a regular file, or none, is replaced then. A link of another user's,
// or to another user's file, is replaced by a file of its own instead, and own_file says so.
WriteResult ReplaceFile(const std::filesystem::path& path, std::string_view content,
                        Link link = Link::kReplace, bool* own_file = nullptr);
// The one line of rwc.cnf: its five items in double quotes, with commas between and CR LF.
std::string DisplayConfigLine(const std::array<std::string, 5>& items);

// Whether name is that of the new file a rewrite of file (a name such as "rwc.ovl") makes beside
// it: ".rwc.ovl.tmp-Ab3xYz", the name in lower or upper case, the mark, and six letters or digits.
// No name a user gives a file of their own looks like it.
bool IsTempFileOf(std::string_view name, std::string_view file);
// Removes what a rewrite leaves behind when a program ends between creating its temporary file
// and renaming it: only regular files of this user named .rwc.ovl.tmp-XXXXXX or
// .rwc.cnf.tmp-XXXXXX (the name in lower or upper case, as the file replaced had it) and last
// changed before older_than.
void RemoveLeftovers(const std::filesystem::path& dir, std::time_t older_than);
// Temporary files changed this recently may belong to a program writing right now.
inline constexpr std::time_t kLeftoverAge = 60;
// At a program's start: the leftovers at least kLeftoverAge old in the folder of file.
void RemoveLeftoversBeside(const std::filesystem::path& file);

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
