// weekstat: the weekly statistics of one participant.
#include "frame/terminal_main.h"
#include "weekstat/weekstat.h"

int main(int argc, char** argv) {
  return rwc::frame::RunInTerminal(
      argc, argv, rwc::weekstat::Program(),
      "The weekly statistics: the current and the previous week side "
      "by side, tracked against the weekly goal, and the weekly report.");
}
