// The pull-down options menu (Print, Clear) of weekstat and lifestat, opened with F2.
#pragma once

#include <functional>
#include <string>

#include "screen/conventions.h"
#include "screen/help_viewer.h"

namespace rwc::screen {

struct MenuState {
  int MenuItem = 1;  // 1 Print, 2 Clear
  int MenuRow = 3;
  int MenuColumn = 62;
  bool left_with_esc = false;
};

struct MenuHost {
  std::function<void(int item)> execute_option;  // 1 prints the report, 2 clears the figures
  std::function<void()> restore_after_menu;      // redraws what the menu covered
};

// Opens the menu with the pointer on Print and handles keys until an option is executed or the
// menu is closed. F1 shows the pointed option's section of the help (OptionHelp).
void OptionsMenu(Ui& ui, MenuState& menu, MenuHost& host, HelpHost& help);
void RedrawOptionsMenu(Ui& ui, MenuState& menu);
// The help of the pointed option; then the repaint after help and RedrawOptionsMenu.
void OptionHelp(Ui& ui, MenuState& menu, HelpHost& help);

}  // namespace rwc::screen
