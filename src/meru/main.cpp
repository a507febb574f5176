// meru on the real terminal.
#include "frame/terminal_main.h"
#include "meru/meru.h"

int main(int argc, char** argv) {
  return rwc::frame::RunMachineInTerminal(
      argc, argv, "meru",
      "The main menu of the fitness log: participants, the weekly goal, a new year and\n"
      "the display settings; starts evlog, weekstat and lifestat.",
      // meru has neither an F2 menu nor Ctrl+Right.
      "Keys: F1 or ; help, Esc back; a choice\n"
      "by its number, or the arrow keys and Enter.",
      rwc::meru::RunMeru);
}
