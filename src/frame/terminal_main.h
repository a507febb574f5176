// Running one of the system's programs on the real terminal: the body of every main().
#pragma once

#include <functional>
#include <string_view>

#include "frame/program.h"

namespace rwc::frame {

// Handles --help and --version, checks that standard input and output are a terminal, sets up
// the terminal device, printer, drives and program start from the platform settings, and runs
// the program. Returns the process's exit status.
int RunInTerminal(int argc, char** argv, const ProgramDescription& program,
                  std::string_view summary);

// The same set-up around a body of the program's own (meru has no hand-off file to start from),
// with the keys its --help names.
int RunMachineInTerminal(int argc, char** argv, std::string_view name, std::string_view summary,
                         std::string_view keys, const std::function<int(platform::Machine&)>& body);

}  // namespace rwc::frame
