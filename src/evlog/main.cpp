// evlog: records one run, walk or ride into the participant's record and returns to meru.
#include "evlog/evlog.h"
#include "frame/terminal_main.h"

int main(int argc, char** argv) {
  return rwc::frame::RunInTerminal(
      argc, argv, rwc::evlog::Program(),
      {"Records an event (distance and time) in the fitness log.",
       "Keys: F1 or ; help; F2 or < the unit menu; Ctrl+Right the next area (week, day, event), "
       "with Alt+Right or Shift+Right where the terminal does not send Ctrl+Right; Enter, or "
       "Ctrl+R for a reversing entry, ends the event; Esc back to meru.",
       "Platform settings: RWC_DRIVE_A, RWC_DRIVE_B. See evlog(1)."});
}
