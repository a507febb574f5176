// lifestat: the lifetime statistics of one participant, with a year chart and a printed report.
#include "frame/terminal_main.h"
#include "lifestat/lifestat.h"

int main(int argc, char** argv) {
  return rwc::frame::RunInTerminal(argc, argv, rwc::lifestat::Program(),
                                   "lifetime statistics of the participant chosen in meru");
}
