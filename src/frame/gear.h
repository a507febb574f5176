// The gear list rwc.gea beside rwc.db2: each participant's shoes, bikes and other gear, which of
// them is current, and how far each has gone according to the events of the journal.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/data_files.h"

namespace rwc::frame::gear {

inline constexpr std::string_view kFileName = "rwc.gea";

enum class Kind { kShoes, kBike, kOther };
std::string_view KindName(Kind kind);  // "shoes", "bike", "other"

// The longest name the Gear screen takes and shows.
inline constexpr int kNameWidth = 20;

struct Gear {
  int record = 0;    // the participant's record number in rwc.db2
  std::string name;  // UTF-8, any character a participant's name may hold
  Kind kind = Kind::kShoes;
  char unit = 'm';  // the unit of the two distances: 'k' kilometres, 'm' miles
  double start_distance = 0;
  double retire_distance = 0;  // 0: none set
  bool retired = false;
  bool current = false;  // at most one gear of a participant is current
  // The names it had before a rename, by which older lines of the journal still know it.
  std::vector<std::string> former_names;

  // Whether a journal line that names journal_name meant this gear.
  bool Answers(std::string_view journal_name) const;
};

struct List {
  std::vector<Gear> gear;  // in file order
  // Lines that do not parse (edited by hand, damaged): kept as they are when the list is written.
  std::vector<std::string> unreadable;
  bool missing = false;  // there is no file yet: an empty list
  std::string error;     // the file exists but could not be read
};

// The first line of the file: the column names.
std::string_view Header();
// The whole file: the header, then one CSV line per gear (CR LF), then the unreadable lines.
std::string FileText(const List& list);
// The list as the text of a file holds it.
List ParseText(std::string_view text);
// Reads the file at path; a missing file is an empty list.
List Read(const std::filesystem::path& path);

// The current gear of the participant, when one is current.
const Gear* CurrentOf(const List& list, int record);
// The name the journal gives the current gear of record: empty when none is current or the list
// cannot be read.
std::string CurrentName(const std::filesystem::path& path, int record);

// Makes gear index of list current for its participant and no other gear of theirs; nothing:
// none of theirs is current.
void MakeCurrent(List& list, int record, std::optional<size_t> index);

// How a change of the list ended. kRefused: change said no, nothing was written.
enum class ChangeResult { kWritten, kNotWritten, kDiskError, kRefused };
// Changes the list as one writer: under a lock that every program changing it takes (a byte range
// of rwc.db2 beyond its records, at lock_file), the list is read, change edits it, and the file is
// replaced whole (a new file beside it, flushed, renamed over it), so that a crash leaves the old
// list or the new one. change returns false to refuse. error says why for kNotWritten and
// kDiskError; after holds the list as it now stands for kWritten and kDiskError.
ChangeResult Change(const std::filesystem::path& path, const std::filesystem::path& lock_file,
                    const std::function<bool(List&)>& change, std::string& error,
                    List* after = nullptr);

}  // namespace rwc::frame::gear
