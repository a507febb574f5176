// Starting evlog, weekstat and lifestat through rwc.ovl, and finding on the next start where meru
// was when it started one of them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frame/data_files.h"
#include "frame/session.h"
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

using frame::session::kReturnSetting;
using frame::session::ParseReturn;
using frame::session::ReturnPoint;
using frame::session::ReturnText;

frame::HandoffState HandoffFor(const MeruState& s, int record_number,
                               const ProgramToStart& program);
// Writes rwc.ovl and starts the program in place of meru. True when it started (meru is over);
// false, with the reason on the message line, when meru goes on.
bool StartProgram(MeruState& s, int record_number, const ProgramToStart& program);

// On start: when this meru's session started a program on this data folder, the participant whose
// Functions Menu to reopen, with the list and menu positions as they were. A posting is announced
// on the message line when evlog's news of this session says so, whatever became of rwc.ovl, and
// rwc.ovl's posting mark for that participant is then cleared (UpdatedFlag "n"), as the PC's
// programs expect. A mark without the news is another session's and is left alone.
std::optional<int> TakeHandoff(MeruState& s);

}  // namespace rwc::meru
