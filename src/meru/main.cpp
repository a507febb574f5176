// meru on the real terminal.
#include "frame/terminal_main.h"
#include "meru/meru.h"

int main(int argc, char** argv) {
  return rwc::frame::RunMachineInTerminal(
      argc, argv, "meru",
      "The main menu of the fitness log: participants, the weekly goal, a new year and the\n"
      "display settings; starts evlog, weekstat and lifestat.",
      rwc::meru::RunMeru);
}
