// meru's help: one scrolling box at the top left of the screen, in the look of the programs' help.
#pragma once

#include <span>
#include <string_view>

#include "meru/state.h"

namespace rwc::meru {

// Shows lines (UTF-8, at most 40 characters each) until Esc; Up and Down scroll a longer text.
// The caller redraws its screen afterwards.
void ShowHelpBox(MeruState& s, std::span<const std::string_view> lines);

}  // namespace rwc::meru
