// Starting evlog, weekstat and lifestat through rwc.ovl, and finding on the next start where meru
// was when it started one of them.
#pragma once

#include <optional>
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

// Item 1 of rwc.ovl: meru started a program from this participant's Functions Menu, and reopens
// it when the program starts meru again. Item 5 keeps the first participant shown in the
// Participants Menu, item 6 the entry pointed at in the Functions Menu.
inline constexpr std::string_view kReopenMark = "F";

frame::HandoffState HandoffFor(const MeruState& s, int record_number,
                               const ProgramToStart& program);
// Writes rwc.ovl and starts the program in place of meru. True when it started (meru is over);
// false, with the reason on the message line, when meru goes on.
bool StartProgram(MeruState& s, int record_number, const ProgramToStart& program);

// On start: when rwc.ovl says meru started a program, the participant whose Functions Menu to
// reopen; the list and menu positions are restored, a posting is announced on the message line,
// and rwc.ovl is rewritten without the mark and with UpdatedFlag "n", so that the next start
// from the shell opens the Participants Menu.
std::optional<int> TakeHandoff(MeruState& s);

}  // namespace rwc::meru
