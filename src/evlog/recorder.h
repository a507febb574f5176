// What the parts of the recorder share: the run's context, the positions of the event fields and
// the entry points of each screen part.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "evlog/recorder_state.h"
#include "frame/posting.h"
#include "frame/program.h"
#include "frame/record.h"
#include "screen/conventions.h"
#include "screen/distance_units.h"

namespace rwc::evlog {

// Said in the recorder's own alert colours when a posting goes wrong: three lines inside a box
// with "Press any key" in its lower edge, over rows 10 to 16 from column 33, with the bell; it
// returns after the key.
inline constexpr int kFailureInner = 37;
using FailureText = std::array<std::string_view, 3>;
void ShowFailureBox(screen::Ui& ui, const FailureText& text);

// One run of the recorder: the frame, the screen, the working state and the participant.
struct Recorder {
  frame::FrameState& frame;
  screen::Ui ui;
  RecorderState& state;
  char activity;            // the participant's ActivityCode
  std::string participant;  // the display name as 25 code-page-437 characters
};

struct FieldPlace {
  int row;
  int column;
  int width;
};
// Distance, hours, minutes and seconds on the input line.
inline constexpr FieldPlace kEventFieldTable[] = {
    {14, 44, 4}, {14, 56, 2}, {14, 61, 2}, {14, 66, 2}};
// The blank input areas the fields sit in.
inline constexpr FieldPlace kInputAreas[] = {{14, 43, 6}, {14, 55, 4}, {14, 60, 4}, {14, 65, 4}};

inline std::string_view UnitLabel(char unit) {
  return frame::InKilometres(unit) ? "Kilometers" : "  Miles   ";
}
// "Run", "Walk" or "Ride" in the four cells the screens keep for it.
inline std::string ActivityVerbCells(char activity) {
  std::string verb(frame::ActivityVerb(activity));
  verb.resize(4, ' ');
  return verb;
}

// The record-event screen.
bool RecordEventScreen(Recorder& rec);  // true when an event was posted
void DrawTopBar(Recorder& rec);
void DrawEventLegend(Recorder& rec);
void DrawIdleLegend(Recorder& rec);
// The event's unit in the heading of the event area.
void DrawUnitLabel(Recorder& rec);
// The template's own cells from (row, column), count wide, in their line's colours: what a box
// leaves when it closes.
void TemplateCells(Recorder& rec, int row, int column, int count);
// Everything below the top bar as the current state shows it, as after any box closes.
void PaintRecordScreen(Recorder& rec);
void EraseAreaBoxes(Recorder& rec);
// The distance-unit menu (unit_menu.cpp).
void UnitMenu(Recorder& rec);
void DrawInputAreas(Recorder& rec);
screen::Attr FieldColors(const Recorder& rec);

// The entry fields: left with Tab or Right on the last character (kNext), the last character typed
// (kFull), Enter, Esc, Ctrl+R or Ctrl+Right.
using screen::FieldExit;
FieldExit DistanceField(Recorder& rec);
FieldExit TimeField(Recorder& rec, int field_index);  // 2 hours, 3 minutes, 4 seconds
int32_t DatePartField(Recorder& rec, int row, int column, int width);
// A field's text as a number: blanks are skipped, a second point ends it, nothing gives 0.
float FieldSingle(std::string_view text);
int32_t FieldWhole(std::string_view text);

// Verification and posting.
void VerifyAndPost(Recorder& rec);
// The event's distance as a posting adds it to a record in units_code: cut to a tenth, converted
// to the record's unit and cut again.
inline float PostedDistance(const RecorderState& s, char units_code) {
  return screen::PostedDistance(s.EventDistance, s.EventUnit, units_code);
}
// Appends the posting's line to rwc.jnl, with the record as it was read and as it was written. A
// line that cannot be written leaves the posting as it is; the meru started next says so.
void JournalPosting(Recorder& rec, const frame::ParticipantRecord& before,
                    const frame::ParticipantRecord& after, bool reversing);

// The date of an event that enters the three longest.
frame::LongEventDate LongEventDatePrompt(Recorder& rec);
// Whether the date is one to keep; otherwise says so on the prompt, with the bell.
bool DateCheck(Recorder& rec, int32_t month, int32_t day, int32_t year);

enum class HelpPage { kGeneral, kWeek, kDay, kEvent };
void ShowHelp(Recorder& rec, HelpPage first);

}  // namespace rwc::evlog
