// Starting evlog, weekstat and lifestat through rwc.ovl, and finding on the next start where meru
// was when it started one of them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frame/data_files.h"
#include "meru/state.h"

namespace rwc::meru {

struct ProgramToStart {
  std::string_view name;
  std::string_view ModuleCode;
};
inline constexpr ProgramToStart kEvlog{"evlog", "e"};
inline constexpr ProgramToStart kWeekstat{"weekstat", "w"};
inline constexpr ProgramToStart kLifestat{"lifestat", "l"};

// Item 1 of rwc.ovl: meru started a program from this participant's Functions Menu. Item 5 holds
// the first participant shown in the Participants Menu, item 6 the entry pointed at in the
// Functions Menu.
inline constexpr std::string_view kReopenMark = "F";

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

frame::HandoffState HandoffFor(const MeruState& s, int record_number,
                               const ProgramToStart& program);
// Writes rwc.ovl and starts the program in place of meru. True when it started (meru is over);
// false, with the reason on the message line, when meru goes on.
bool StartProgram(MeruState& s, int record_number, const ProgramToStart& program);

// On start: when this meru's session started a program on this data folder, the participant whose
// Functions Menu to reopen, with the list and menu positions as they were. rwc.ovl's posting mark
// counts only when it names that participant after evlog was started for them: the posting is
// then announced on the message line and rwc.ovl is rewritten with UpdatedFlag "n", so that it is
// announced once. A mark for another participant is another session's and is left alone.
std::optional<int> TakeHandoff(MeruState& s);

}  // namespace rwc::meru
