// Running one of the system's programs on the real terminal: the body of every main().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/program.h"

namespace rwc::frame {

// Handles the command line, checks that standard input and output are a terminal, sets up the
// terminal device, printer, drives and program start from the platform settings, and runs the
// program. paragraphs are the program's own part of --help: what it is for, its keys, its
// settings. Returns the process's exit status.
int RunInTerminal(int argc, char** argv, const ProgramDescription& program,
                  std::vector<std::string> paragraphs);

// The same set-up around a body of the program's own (meru has no hand-off file to start from).
int RunMachineInTerminal(int argc, char** argv, const ProgramHelp& help,
                         const std::function<int(platform::Machine&)>& body);

}  // namespace rwc::frame
