// The body of every main(): the real terminal, printer, drives and program start around a program.
#include "frame/terminal_main.h"

#include <cstdio>
#include <string>

#include "platform/terminal_device.h"

namespace rwc::frame {
namespace {

int RunWithDevice(int argc, char** argv, std::string_view name, std::string_view summary,
                  std::string_view keys,
                  const std::function<std::unique_ptr<platform::TonePlayer>()>& open_tone_player,
                  const std::function<int(platform::Machine&)>& body) {
  if (HandleCommandLine(argc, argv, name, summary, keys)) return 0;
  std::string error;
  if (!platform::TerminalDevice::CheckTerminal(error)) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), error.c_str());
    return 2;
  }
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

int RunMachineInTerminal(int argc, char** argv, std::string_view name, std::string_view summary,
                         std::string_view keys,
                         const std::function<int(platform::Machine&)>& body) {
  return RunWithDevice(argc, argv, name, summary, keys, {}, body);
}

int RunInTerminal(int argc, char** argv, const ProgramDescription& program,
                  std::string_view summary) {
  return RunWithDevice(
      argc, argv, program.name, summary, kProgramKeys, program.open_tone_player,
      [&program](platform::Machine& machine) { return RunProgram(machine, program); });
}

}  // namespace rwc::frame
