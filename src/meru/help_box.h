// meru's help: one scrolling box at the top left of the screen, in the look of the programs' help.
#pragma once

#include <span>
#include <string_view>

#include "meru/state.h"

namespace rwc::meru {

// The characters a help line may hold; each help text is checked against it where it is written:
//   static_assert(screen::EveryLineFitsIn(kHelp, kHelpTextWidth));
inline constexpr size_t kHelpTextWidth = 40;

// Shows lines (UTF-8, at most kHelpTextWidth characters each) until Esc; Up and Down scroll a
// longer text. The caller redraws its screen afterwards.
void ShowHelpBox(MeruState& s, std::span<const std::string_view> lines);

}  // namespace rwc::meru
