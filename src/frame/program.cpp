// Start-up in its fixed order, the three failure regimes, the program-disk prompt and the return.
#include "frame/program.h"

#include <cstdio>
#include <cstring>

#include "frame/session.h"
#include "platform/cp437.h"

namespace rwc::frame {
namespace {

using platform::Attr;

// Runs a program inside a shared frame. RunProgram builds one FrameState, fills it from the start
// drive, the hand-off file, the participant's record and the display settings, and hands it to the
// program's work function. The order matters: OnFloppy steers DataPath, the hand-off supplies the
// record number, and the configuration supplies the colour set. A StartupError thrown before the
// record is read ends the run with status 1; otherwise control goes on to ReturnToMain, which
// passes through DiskPrompt on a floppy start. HelpText and HandleCommandLine work without a
// FrameState or a machine.
constexpr int kFatalRow = 10;
constexpr int kFatalColumn = 25;

constexpr std::string_view kInsertDisk = "I N S E R T   I N   D R I V E   A:";
constexpr std::string_view kProgramDisk = "MERU Program Disk 1";
constexpr std::string_view kAnyKey = "Press any key except Esc to continue";
constexpr std::string_view kEscEnds = "Press Esc to terminate";
// This text and the next two are padded to 41 characters, so written at column 20 each covers
// columns 20 to 60 and overwrites the one before it completely.
constexpr std::string_view kNotReady = "            Drive not ready              ";
constexpr std::string_view kWrongDisk = " Incorrect or corrupted disk in Drive A: ";
constexpr std::string_view kPleaseWait = "          Please wait:                   ";
constexpr std::string_view kWorking = " Working";

constexpr Attr kGreyOnBlack{7, 0};
constexpr Attr kBlackOnGrey{0, 7};

}  // namespace

std::filesystem::path FrameState::DataPath(std::string_view name) const {
  const auto path = DataFilePath(machine.drives, OnFloppy, name);
  // A drive that is not ready yields a path that cannot be opened.
  return path ? *path : std::filesystem::path("/nonexistent/drive-b") / std::string(name);
}

UpdateOutcome FrameState::UpdateRecord(std::string_view what,
                                       const std::function<void(ParticipantRecord&)>& change,
                                       const LockWait& wait, const AfterWrite& after_write) {
  // Update fills this separate copy, so an outcome that wrote nothing leaves the frame's record as
  // it was.
  ParticipantRecord written;
  const UpdateOutcome outcome =
      records.Update(RecordNumber(), what, change, wait, uncertain, written, after_write);
  if (outcome == UpdateOutcome::kWritten || outcome == UpdateOutcome::kWrittenDiskError) {
    record = written;
  }
  return outcome;
}

int RunProgram(platform::Machine& machine, const ProgramDescription& program) {
  FrameState frame(machine);
  auto& console = machine.console;
  // The program's tables are static data; lifestat hides the cursor before anything else.
  if (program.hide_cursor_at_start) console.cursor().visible = false;
  // The start drive decides where the data files are.
  frame.StartDrive = machine.drives.CurrentDrive();
  frame.OnFloppy = frame.StartDrive == 'A';
  // A program that ended between creating and renaming a replacement of rwc.ovl or rwc.cnf left
  // its temporary file beside them.
  const auto handoff_path = frame.DataPath("rwc.ovl");
  RemoveLeftoversBeside(handoff_path);
  bool no_handoff = false;
  // Reading the hand-off file, opening rwc.db2 and reading the participant's record: any failure
  // here is fatal.
  try {
    if (frame.OnFloppy && !machine.drives.Resolve("b:\\rwc.ovl")) {
      throw StartupError("Drive B: not ready");
    }
    std::string error;
    auto handoff = ReadHandoff(handoff_path, error);
    if (!handoff) {
      std::error_code unknown;
      no_handoff = !std::filesystem::exists(handoff_path, unknown) && !unknown;
      throw StartupError(error);
    }
    frame.handoff = *handoff;
    // Two sessions on one folder that start a program at the same moment both write rwc.ovl, and
    // both programs would read the one written last. The participant this session's meru chose
    // travels in the return point as well, and holds.
    if (const auto point = session::InheritedReturn(machine.launcher, handoff_path)) {
      if (point->participant != frame.handoff.RecordNumber ||
          point->ModuleCode != frame.handoff.ModuleCode) {
        frame.handoff.RecordNumber = static_cast<int16_t>(point->participant);
        frame.handoff.ModuleCode = point->ModuleCode;
        frame.handoff.UpdatedFlag = "n";
        frame.handoff.HandoffText5 = std::to_string(point->list_top);
        frame.handoff.HandoffNumber6 = static_cast<int16_t>(point->functions_item);
      }
    }
    const auto db_path = frame.DataPath("rwc.db2");
    switch (frame.records.Open(db_path, program.record_access)) {
      case IoStatus::kOk:
        break;
      case IoStatus::kMissing:
        throw StartupError("File not found: rwc.db2");
      case IoStatus::kNotRegular:
        throw StartupError("rwc.db2 is not a regular file");
      default:
        throw StartupError("Cannot open rwc.db2: " + std::string(std::strerror(errno)));
    }
    const int n = frame.RecordNumber();
    switch (frame.records.Read(n, frame.record)) {
      case IoStatus::kOk:
        break;
      case IoStatus::kShort:
        throw StartupError("Record " + std::to_string(n) + " not found in rwc.db2");
      default:
        throw StartupError("Cannot read rwc.db2: " + std::string(std::strerror(errno)));
    }
    frame.display_name = DisplayName(frame.record);
  } catch (const StartupError& failure) {
    console.MoveCursor(kFatalRow, kFatalColumn);
    console.Write(kFatalRow, kFatalColumn, platform::cp437::FromUtf8(failure.what()), kGreyOnBlack);
    machine.device.Fatal(failure.what());
    // Started from the shell in a folder meru never prepared: say where the program belongs.
    if (no_handoff) {
      std::fprintf(stderr, "%.*s is started from meru, which chooses the participant.\n",
                   static_cast<int>(program.name.size()), program.name.data());
    }
    return 1;
  }
  // From here on failures are skipped; an unusable rwc.cnf gives the defaults.
  frame.config = ReadDisplayConfig(frame.DataPath("rwc.cnf"));
  frame.roles = FillColorRoles(frame.ColorSet());
  // The program's own work, then the hand-off write-back that tells meru an event was posted.
  const bool posted = program.work ? program.work(frame) : false;
  // The meru started next learns of the posting from this session's news, whatever becomes of
  // rwc.ovl, so that a failed rewrite never makes a posted event look unposted.
  session::PassNews(
      machine.launcher, session::kPostedSetting,
      posted ? std::optional<std::string>(std::to_string(frame.RecordNumber())) : std::nullopt);
  if (posted) {
    frame.handoff.UpdatedFlag = "y";
    const WriteResult rewritten = WriteHandoff(frame.DataPath("rwc.ovl"), frame.handoff);
    if (rewritten != WriteResult::kWritten && program.handoff_not_rewritten) {
      program.handoff_not_rewritten(frame, rewritten);
    }
  }
  // Back to the main menu.
  return ReturnToMain(frame);
}

int ReturnToMain(FrameState& frame) {
  auto& console = frame.machine.console;
  // The key bar's last cell, blank in role 5 on role 16: the frame draws without the toolkit's
  // table of role pairs, which lies above it.
  constexpr size_t kLastCellFg = 5, kLastCellBg = 16;
  console.Write(25, 80, " ", Attr{frame.roles[kLastCellFg], frame.roles[kLastCellBg]});
  if (frame.OnFloppy) {
    if (!DiskPrompt(frame)) return 0;
    console.Write(14, 20, kPleaseWait, kBlackOnGrey);
    console.Write(14, 42, kWorking, Attr{16, 7});
    console.Write(25, 80, " ", Attr{0, 0});
  }
  frame.records.Close();
  if (frame.machine.launcher.Start("meru")) return 0;
  // meru could not be started: the program ends quietly.
  console.MoveCursor(kFatalRow, kFatalColumn);
  return 1;
}

bool DiskPrompt(FrameState& frame) {
  auto& console = frame.machine.console;
  auto& device = frame.machine.device;
  console.Clear(kGreyOnBlack);
  console.Write(8, 23, kInsertDisk, kGreyOnBlack);
  console.Write(10, 30, kProgramDisk, kGreyOnBlack);
  console.Write(18, 24, kAnyKey, kGreyOnBlack);
  console.Write(20, 28, kEscEnds, kGreyOnBlack);
  for (;;) {
    const platform::Key key = device.WaitKey();
    if (key.code == platform::keys::kEsc) {
      console.Clear(kGreyOnBlack);
      device.Present();
      return false;
    }
    const auto lookup = frame.machine.drives.FindEntry("a:\\meru");
    std::string_view message;
    if (lookup == platform::Drives::Lookup::kNotReady) {
      message = kNotReady;
    } else if (lookup != platform::Drives::Lookup::kFound) {
      message = kWrongDisk;
    } else {
      return true;
    }
    console.Fill(14, 20, ' ', 41, kGreyOnBlack);
    console.Write(14, 20, message, kBlackOnGrey);
    device.Bell();
  }
}

namespace {

// Characters, not bytes: a UTF-8 sequence takes one column.
size_t Columns(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Fills lines greedily, breaking only at blanks. A word longer than the width gets a line to
// itself uncut, and an empty paragraph gives one empty line.
void AppendWrapped(std::string& out, std::string_view paragraph) {
  std::string line;
  size_t at = 0;
  while (at < paragraph.size()) {
    const size_t blank = paragraph.find(' ', at);
    const std::string_view word =
        paragraph.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at);
    at = blank == std::string_view::npos ? paragraph.size() : blank + 1;
    // Two blanks in a row give an empty word; skipping it folds runs of blanks into one.
    if (word.empty()) continue;
    // The 1 is the joining blank. A line of 70 columns still takes a word of 8 (79 in all), but a
    // word of 9 starts a new line.
    if (!line.empty() && Columns(line) + 1 + Columns(word) > kHelpWidth) {
      out += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  out += line + "\n";
}

void PrintTo(std::FILE* stream, const std::string& text) {
  // Written by length rather than as a format, so a percent sign in an argument echoed back is
  // printed as it is.
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

std::string HelpText(const ProgramHelp& help) {
  std::string usage = "Usage: " + std::string(help.name) + " [--help | --version]";
  if (!help.operands.empty()) usage += " " + std::string(help.operands);
  std::string text;
  AppendWrapped(text, usage);
  for (const auto& paragraph : help.paragraphs) {
    text += "\n";
    AppendWrapped(text, paragraph);
  }
  text += "\n";
  AppendWrapped(text,
                "Options: --help (or -h) shows this text and --version the version; any "
                "other option is refused.");
  return text;
}

// Arguments are taken left to right and the first one that settles the matter ends the reading:
// --help before an unknown option prints the help and gives 0, after it the refusal gives 2.
// Operands met earlier have by then already been appended.
std::optional<int> HandleCommandLine(int argc, char** argv, const ProgramHelp& help,
                                     std::vector<std::string>* operands) {
  const std::string name(help.name);
  const auto refuse = [&](const std::string& what) {
    PrintTo(stderr, name + ": " + what + "; see --help\n");
    return 2;
  };
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Only the first -- is swallowed; a later one is treated as an operand.
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && (arg == "--help" || arg == "-h")) {
      PrintTo(stdout, HelpText(help));
      return 0;
    } else if (!options_end && arg == "--version") {
      PrintTo(stdout, name + " " + RWC_VERSION + "\n");
      return 0;
    } else if (!options_end && arg.size() > 1 && arg.front() == '-') {
      return refuse("unknown option " + std::string(arg));
    } else if (operands == nullptr) {
      return refuse("unexpected argument " + std::string(arg));
    } else {
      operands->emplace_back(arg);
    }
  }
  return std::nullopt;
}

}  // namespace rwc::frame
