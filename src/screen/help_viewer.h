// The scrolling help box of weekstat and lifestat, at the top left of the screen.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "screen/conventions.h"

namespace rwc::screen {

// A program's help text: lines of exactly 40 characters (UTF-8 in the source), a general part
// followed by the Print and the Clear section (line numbers from 1, inclusive).
struct HelpText {
  std::span<const std::string_view> lines;
  int print_first = 0, print_last = 0;
  int clear_first = 0, clear_last = 0;
};

// What the viewer needs of the program it serves.
struct HelpHost {
  HelpText text;
  bool RedrawAfterHelp = false;  // while a box covers the screen; the repaint clears it
  std::function<void()> repaint_after_help;
};

// F1 on a statistics screen: the whole text; on Esc the program's repaint after help.
void ShowHelpText(Ui& ui, HelpHost& host);
// Lines first..last of the text as the run; on Esc the repaint after help.
void ShowHelpRun(Ui& ui, HelpHost& host, int first, int last);

}  // namespace rwc::screen
