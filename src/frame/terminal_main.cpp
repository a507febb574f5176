// The body of every main(): the real terminal, printer, drives and program start around a program.
#include "frame/terminal_main.h"

#include <cstdio>
#include <string>

#include "platform/terminal_device.h"

namespace rwc::frame {
namespace {

// What evlog, weekstat and lifestat have in common, after what each is for.
constexpr std::string_view kStartedFromMeru =
    "It is started from meru, which chooses the participant, and starts meru again when it "
    "ends. It works on the data files rwc.db2, rwc.ovl and rwc.cnf of the current directory (of "
    "drive B when started from drive A).";

// Returns the body's own status when it runs to its end, and 2 when the terminal check fails or a
// TerminalError is thrown. open_tone_player may be empty; no tone player is then set on the
// device.
int RunWithDevice(int argc, char** argv, const ProgramHelp& help,
                  const std::function<std::unique_ptr<platform::TonePlayer>()>& open_tone_player,
                  const std::function<int(platform::Machine&)>& body) {
  // Comes before the terminal check, so a command line that yields a status ends the run without
  // needing a terminal.
  if (const auto status = HandleCommandLine(argc, argv, help)) return *status;
  const std::string_view name = help.name;
  std::string error;
  if (!platform::TerminalDevice::CheckTerminal(error)) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), error.c_str());
    return 2;
  }
  // The locals are destroyed in reverse order, launcher before device and device before console.
  // When a TerminalError leaves the block, that has already happened by the time the handler
  // prints its message.
  try {
    platform::Console console;
    platform::TerminalDevice device(console);
    if (open_tone_player) device.SetTonePlayer(open_tone_player());
    auto printer = platform::PrinterFromSettings();
    const auto drives = platform::Drives::FromEnvironment();
    platform::ExecLauncher launcher(device);
    platform::Machine machine{console, device, *printer, drives, launcher};
    const int status = body(machine);
    device.Release(false);
    return status;
  } catch (const platform::TerminalError& failure) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), failure.what());
    return 2;
  }
}

}  // namespace

int RunMachineInTerminal(int argc, char** argv, const ProgramHelp& help,
                         const std::function<int(platform::Machine&)>& body) {
  return RunWithDevice(argc, argv, help, {}, body);
}

int RunInTerminal(int argc, char** argv, const ProgramDescription& program,
                  std::vector<std::string> paragraphs) {
  ProgramHelp help{program.name, "", std::move(paragraphs)};
  if (!help.paragraphs.empty()) {
    // The shared text goes in second place: paragraphs A, B become A, shared, B. The check for an
    // empty list is needed because begin() + 1 would then point past the end.
    help.paragraphs.insert(help.paragraphs.begin() + 1, std::string(kStartedFromMeru));
  }
  return RunWithDevice(
      argc, argv, help, program.open_tone_player,
      [&program](platform::Machine& machine) { return RunProgram(machine, program); });
}

}  // namespace rwc::frame
