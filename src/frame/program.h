// The frame every program runs in: start-up, the failure regimes and the return to meru.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

  char ColorSet() const { return config.ColorSet; }
  char SoundSwitch() const { return config.SoundSwitch; }
  int RecordNumber() const { return handoff.RecordNumber; }
  // The data-file rule: b:\NAME when running from drive A, otherwise NAME in the current directory.
  std::filesystem::path DataPath(std::string_view name) const;

  // A write whose outcome could not be told, so that trying it again does not apply it twice.
  UncertainWrite uncertain;

  // Reads the participant's record again from rwc.db2 under the record lock, lets change modify
  // it, and writes it back flushed before the lock is released. The in-memory record becomes what
  // was written when the outcome is kWritten or kWrittenDiskError, and is unchanged otherwise.
  // wait shows the caller's words while another program holds the record, and may end the wait
  // (kCancelled, nothing written).
  // what names the change as the user asked for it (see UncertainWrite). after_write runs under
  // the lock once the record holds the change: what it adds beside the record agrees with it.
  UpdateOutcome UpdateRecord(std::string_view what,
                             const std::function<void(ParticipantRecord&)>& change,
                             const LockWait& wait, const AfterWrite& after_write = {});
};

struct ProgramDescription {
  std::string_view name;              // for --help and --version
  bool hide_cursor_at_start = false;  // lifestat hides the cursor before anything else
  // The program's own screens. Returns true when evlog posted an event.
  std::function<bool(FrameState&)> work;
  // The programs that play tones open the sound card with this; the others leave it empty and so
  // do not carry the audio library.
  std::function<std::unique_ptr<platform::TonePlayer>()> open_tone_player = {};
  // evlog says on its own screen that rwc.ovl was not rewritten after a posting (kNotWritten) or
  // was, with an error from the disk (kDiskError), before meru starts.
  std::function<void(FrameState&, WriteResult)> handoff_not_rewritten = {};
  // lifestat only reads rwc.db2; the others write it, and only read it when writing is refused.
  OpenMode record_access = OpenMode::kReadWriteOrReadOnly;
};

// Start-up, the program's work, the hand-off write-back and ReturnToMain. Returns the exit status
// for a run that did not end by starting meru (on this platform meru replaces the process).
int RunProgram(platform::Machine& machine, const ProgramDescription& program);

// Starts meru and ends the program; returns the exit status when meru could not be started.
int ReturnToMain(FrameState& frame);
// Waits for the program disk in drive A; false when the user gave up with Esc.
bool DiskPrompt(FrameState& frame);

// What --help tells about a program: the usage line, then each paragraph wrapped to fit the
// terminal, the first saying what the program is for, the options last.
struct ProgramHelp {
  std::string_view name;
  std::string_view operands;  // what follows the options on the usage line, such as "DIRECTORY"
  std::vector<std::string> paragraphs;
};
// The text of --help, every line at most kHelpWidth characters.
inline constexpr size_t kHelpWidth = 79;
std::string HelpText(const ProgramHelp& help);
// Reads the command line. --help (or -h) and --version print on standard output and give exit
// status 0; an unknown option, or an argument the program does not take, is reported on
// standard error with exit status 2. Nothing when the program is to run; its operands (after
// "--" they may start with "-") are then in operands, which only programs that take some pass.
std::optional<int> HandleCommandLine(int argc, char** argv, const ProgramHelp& help,
                                     std::vector<std::string>* operands = nullptr);

}  // namespace rwc::frame
