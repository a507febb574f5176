// evlog: records one run, walk or ride into the participant's record and returns to meru.
#include "evlog/evlog.h"
#include "frame/terminal_main.h"

int main(int argc, char** argv) {
  return rwc::frame::RunInTerminal(argc, argv, rwc::evlog::Program(),
                                   "Records an event (distance and time) in the fitness log.");
}
