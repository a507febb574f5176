// meru on the real terminal.
#include "frame/terminal_main.h"
#include "meru/export.h"
#include "meru/import_run.h"
#include "meru/meru.h"
#include "platform/drives.h"

// Tries the command line first as an export, then as an import, and opens the menus in the
// terminal when neither takes it. Each of the two calls returns an optional exit status: a value
// ends the process with that status, and none passes the same arguments on to the next step.
int main(int argc, char** argv) {
  // An export needs no terminal, so that it works in a script or from cron.
  if (auto status = rwc::meru::RunExport(argc, argv, rwc::platform::Drives::FromEnvironment())) {
    return *status;
  }
  // Tried before the terminal is set up, like the export, so that its lines go to plain standard
  // output.
  if (auto status = rwc::meru::RunImport(argc, argv, rwc::platform::Drives::FromEnvironment())) {
    return *status;
  }
  // The terminal run comes last because it takes what the other two left. The texts describe the
  // program and its options, so a change to the options of RunExport or RunImport needs a change
  // here as well.
  return rwc::frame::RunMachineInTerminal(
      argc, argv,
      {"meru",
       "",
       {"The main menu of the fitness log: participants, the weekly goal, a new year, the "
        "display settings and the history; starts evlog, weekstat and lifestat.",
        // meru has neither an F2 menu nor Ctrl+Right.
        "It works on the data files rwc.db2, rwc.ovl and rwc.cnf of the current directory (of "
        "drive B when started from drive A). Keys: F1 or ; help, Esc back; a choice by its "
        "number, or the arrow keys and Enter.",
        "meru --export FILE and meru --export-history FILE write rwc.db2 and the history "
        "rwc.jnl as CSV (- for standard output), without a terminal.",
        "meru --export-gear FILE writes the gear list rwc.gea as CSV, each gear with its "
        "distance so far.",
        "meru --import [--record N] [--dry-run] [--week YYYY-MM-DD] [--gear NAME] PATH... posts "
        "the activities of FIT, TCX and GPX files (also .gz; folders searched) into record N as "
        "evlog would have on their days, one line each on standard output; --dry-run writes "
        "nothing, --week names the record's current week when neither it nor the history tells, "
        "--gear gives them the participant's gear NAME instead of the current one. Exit status 0 "
        "when every activity was posted or was in the history already, 1 when a file or an "
        "activity was refused, 2 for a wrong command line.",
        "Platform settings: RWC_PRINTER, RWC_DRIVE_A, RWC_DRIVE_B. See meru(1)."}},
      rwc::meru::RunMeru);
}
