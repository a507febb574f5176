// What meru holds while it runs: the PC, the display configuration, the participant list, the
// message line; and the pieces every meru screen draws the same way.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/data_files.h"
#include "frame/record_file.h"
#include "meru/records.h"
#include "platform/machine.h"
#include "screen/conventions.h"

namespace rwc::meru {

struct MeruState {
  explicit MeruState(platform::Machine& m);

  platform::Machine& machine;
  bool OnFloppy = false;  // started in drive A: the data files are on drive B
  frame::DisplayConfig config;
  screen::Ui ui;
  ParticipantList participants;
  int pointed = 1;         // the record pointed at in the Participants Menu
  int list_top = 1;        // the first record shown there
  int functions_item = 1;  // the entry pointed at in the Functions Menu

  enum class Tone { kInfo, kError };
  std::string message;  // UTF-8, shown on the message line until the next key
  Tone message_tone = Tone::kInfo;

  // The data-file rule: b:\NAME when started in drive A, otherwise NAME in the current
  // directory; found whatever the case of its letters. Nothing when drive B is not ready.
  std::optional<std::filesystem::path> DataPath(std::string_view name) const;
  void ApplyConfig(const frame::DisplayConfig& new_config);
  // Opens rwc.db2 again and counts its records; a failure is put on the message line, and meru
  // then knows of no records. No record is read: each is read when it is shown.
  bool Reload();
  // As Reload, leaving the message line to what it says (the failure that made meru look again).
  void ReloadQuietly();
  int Count() const { return participants.count; }
  // Record n as it was in the file when it was last shown: the page of the Participants Menu
  // around it is read with it. A record that cannot be read is shown blank.
  frame::ParticipantRecord Record(int n) const;

  // Appends a new participant at the end of rwc.db2, creating the file when there is none.
  SaveResult Append(const frame::ParticipantRecord& record);
  // Reads record n again under its lock, lets change modify it and writes it back flushed, so
  // that whatever another program wrote meanwhile to the fields change leaves alone is kept.
  // after_write runs under the record's lock once the record holds the change, with what it holds.
  SaveResult Update(int n, const std::function<void(frame::ParticipantRecord&)>& change,
                    const std::function<void(const frame::ParticipantRecord&)>& after_write = {});

  void Say(std::string text);
  // An error: shown on the message line with the bell.
  void Fail(std::string text);

 private:
  bool Open(bool quiet);
  frame::RecordFile file_;
  // The records last read for the screen: a page from cache_first.
  mutable int cache_first_ = 0;
  mutable std::vector<frame::ParticipantRecord> cache_;
};

// Colours of meru's screens, by role.
screen::Attr BackgroundColor(const MeruState& s);
screen::Attr ValueColor(const MeruState& s);
screen::Attr HeadingColor(const MeruState& s);
screen::Attr FieldColor(const MeruState& s);
screen::Attr PointedColor(const MeruState& s);
screen::Attr DialogColor(const MeruState& s);

// Row 1 with "F1-Help" and the title in the middle, rows 2 to 24 cleared to the background.
void DrawScreen(MeruState& s, std::string_view title);
// The message line, row 23; a message too long for it goes on over row 24 below.
void DrawMessage(MeruState& s);
void ClearMessage(MeruState& s);
// A double-framed box of lines (UTF-8) in the dialog colours, centred on the screen from row top;
// a line too long for the box goes on over the next row. Returns the column of the first text
// character.
int DrawBox(MeruState& s, int top, int inner_width, const std::vector<std::string>& lines);

// Text (UTF-8) broken into lines of at most width characters at its blanks; a word longer than a
// line is broken where the line ends.
std::vector<std::string> WrapText(std::string_view utf8, int width);

// The year on the computer's calendar, in local time.
int16_t CalendarYear();

// Row 25: the keys of the screen, padded to the full width.
void DrawKeyBar(MeruState& s, std::string_view utf8);
// Help on a question: its lines, and the screen the question stands on, drawn again after it.
struct QuestionHelp {
  std::span<const std::string_view> lines;
  std::function<void()> redraw_below;
};
// A question in a box from row top: Y answers yes; N and Esc answer no; F1 (or ";") shows the
// help when there is one; other keys ring the bell.
bool AskYesNo(MeruState& s, int top, int inner_width, std::vector<std::string> lines,
              const QuestionHelp& help = {});

}  // namespace rwc::meru
