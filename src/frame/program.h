// The frame every program runs in: start-up, the failure regimes and the return to meru.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "frame/data_files.h"
#include "frame/record.h"
#include "frame/record_file.h"
#include "platform/machine.h"
#include "platform/tone_player.h"

namespace rwc::frame {

// A failure up to the reading of the participant record: the program stops with this message.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Everything the frame holds for the whole run of a program.
struct FrameState {
  explicit FrameState(platform::Machine& m) : machine(m) {}
  platform::Machine& machine;
  char StartDrive = 'C';
  bool OnFloppy = false;
  HandoffState handoff;
  RecordFile records;
  ParticipantRecord record;
  std::string display_name;  // code page 437, at most 25 characters
  DisplayConfig config;
  ColorRoles roles{};
  std::string DiskCheckStatus;

  char ColorSet() const { return config.ColorSet; }
  char SoundSwitch() const { return config.SoundSwitch; }
  int RecordNumber() const { return handoff.RecordNumber; }
  // The data-file rule: b:\NAME when running from drive A, otherwise NAME in the current directory.
  std::filesystem::path DataPath(std::string_view name) const;

  // Reads the participant's record again from rwc.db2 under the record lock, lets change modify
  // it, and writes it back flushed before the lock is released. The in-memory record becomes what
  // was written. False, with the in-memory record unchanged, when the read or the write failed.
  bool UpdateRecord(const std::function<void(ParticipantRecord&)>& change);
};

struct ProgramDescription {
  std::string_view name;              // for --help and --version
  bool hide_cursor_at_start = false;  // lifestat hides the cursor before anything else
  // The program's own screens. Returns true when evlog posted an event.
  std::function<bool(FrameState&)> work;
  // The programs that play tones open the sound card with this; the others leave it empty and so
  // do not carry the audio library.
  std::function<std::unique_ptr<platform::TonePlayer>()> open_tone_player = {};
};

// Start-up, the program's work, the hand-off write-back and ReturnToMain. Returns the exit status
// for a run that did not end by starting meru (on this platform meru replaces the process).
int RunProgram(platform::Machine& machine, const ProgramDescription& program);

// Starts meru and ends the program; returns the exit status when meru could not be started.
int ReturnToMain(FrameState& frame);
// Waits for the program disk in drive A; false when the user gave up with Esc.
bool DiskPrompt(FrameState& frame);

// The keys the programs share, as --help names them after "Keys: " (the line is 41 columns in).
inline constexpr std::string_view kProgramKeys =
    "Keys: F1 or ; help, F2 or < options,\n"
    "Esc back; Alt+Right or Shift+Right where Ctrl+Right does not arrive.";

// --help and --version: prints and returns true when the command line asks for them; any other
// argument is ignored. keys: the sentence on the program's keys, broken to fit 80 columns.
bool HandleCommandLine(int argc, char** argv, std::string_view name, std::string_view summary,
                       std::string_view keys = kProgramKeys);

}  // namespace rwc::frame
