// The verification box that repeats an event, and its posting into the participant's record:
// the week roll, the one-decimal cut, the unit conversion, the totals and the longest events.
#include <array>

#include "evlog/recorder.h"
#include "platform/cp437.h"
#include "screen/distance_units.h"
#include "screen/number_format.h"
#include "screen/record_wait.h"

namespace rwc::evlog {

float PostedDistance(const RecorderState& s, char units_code) {
  float d = screen::RoundToTenth(s.EventDistance + screen::kRoundingAddend);
  // The units are compared by what they mean: only "k" is kilometres, on either side.
  if (frame::InKilometres(units_code) != frame::InKilometres(s.EventUnit)) {
    const float converted = d * (frame::InKilometres(s.EventUnit) ? screen::kKilometresToMiles
                                                                  : screen::kMilesToKilometres);
    d = screen::RoundToTenth(converted + screen::kRoundingAddend);
  }
  return d;
}

namespace {

using screen::Attr;
using screen::Print;
namespace keys = platform::keys;

constexpr int kBoxRow = 7;
constexpr int kBoxColumn = 31;
constexpr std::string_view kVerificationBox[] = {
    "╔═════════════════════════════════════════╗", "║              :                          ║",
    "║                                         ║", "╠═════════════════════════════════════════╣",
    "║                                         ║", "║ Type:                    Day:           ║",
    "║                                         ║", "║        Miles       Hrs/Mins/Secs        ║",
    "║     ───────────   ───────────────       ║", "║                                         ║",
    "║                                         ║", "║                                         ║",
    "╚═════════════════════════════════════════╝",
};
static_assert(screen::EveryLineFills(kVerificationBox, 43));

struct Place {
  int row;
  int column;
};
constexpr Place kTypePlace{12, 39};
constexpr Place kDayPlace{12, 63};
constexpr Place kDistancePlace{16, 40};
constexpr Place kTimePlaces[] = {{16, 52}, {16, 57}, {16, 62}};

constexpr Place kUnitPlace{14, 38};
constexpr Place kActivityTitlePlace{8, 40};
constexpr Place kDisplayNamePlace{8, 48};
constexpr Place kVerifyPlace{9, 47};
constexpr Place kActivityVerbPlace{9, 54};
constexpr std::string_view kVerify = "Verify";
// "[Esc Cancel]       [◄─┘ Update]" on the box's last line.
constexpr Place kLegendPlace{19, 37};

// The bars on rows 1 and 25 are blanked; the shadow lies right of and below the box.
constexpr int kShadowSideFirstRow = 8, kShadowSideLastRow = 19, kShadowSideColumn = 74;
constexpr int kShadowSideWidth = 2;
constexpr int kShadowBottomRow = 20, kShadowBottomColumn = 33, kShadowBottomWidth = 43;
constexpr Attr kShadow{0, 0};

constexpr screen::RolePair kBarColors{0, 16};
constexpr screen::RolePair kBoxColors{0, 18};
constexpr screen::RolePair kNameColors{1, 18};
constexpr screen::RolePair kWordColors{5, 18};  // "Verify", the legend's keys, the failure box
constexpr screen::RolePair kActionColors{9, 18};
constexpr screen::RolePair kValueColors{8, 18};
constexpr uint8_t kBlinkingWhite = 31;  // on the box's background

constexpr std::string_view kDayNames[] = {"MONDAY   ", "Tuesday  ", "Wednesday", "Thursday ",
                                          "Friday   ", "Saturday ", "Sunday   "};

// Said in the recorder's own colours when rwc.db2 would not take the event, or took it with a
// warning from the disk: three lines inside a box with "Press any key" in its lower edge.
constexpr int kFailureRow = 10;
constexpr int kFailureColumn = 33;
constexpr int kFailureInner = 37;
constexpr std::string_view kFailureTop = "╔═════════════════════════════════════╗";
constexpr std::string_view kFailureBottom = "╚══════════[ Press any key ]══════════╝";
static_assert(screen::EveryLineFills(std::array{kFailureTop, kFailureBottom}, kFailureInner + 2));
using FailureText = std::array<std::string_view, 3>;
constexpr FailureText kNotWritten = {"  The event could not be written to",
                                     "  rwc.db2, so nothing was recorded.",
                                     "  Check the data disk and try again."};
constexpr FailureText kWrittenDiskError = {
    "  The event was written to rwc.db2,",
    "  but the disk reported an error:", "  check the disk."};
constexpr FailureText kUncertain = {"  The event may not have reached",
                                    "  rwc.db2: check the disk. Trying",
                                    "  again will not post it twice."};
constexpr FailureText kReadOnly = {"  rwc.db2 cannot be written: it is",
                                   "  read-only. Nothing was recorded;",
                                   "  what you typed is kept."};
static_assert(screen::EveryLineFitsIn(kNotWritten, kFailureInner) &&
              screen::EveryLineFitsIn(kWrittenDiskError, kFailureInner) &&
              screen::EveryLineFitsIn(kUncertain, kFailureInner) &&
              screen::EveryLineFitsIn(kReadOnly, kFailureInner));

constexpr float kFloor = 0.0f;

// The last two characters of a time value's text: 5 shows as " 5".
std::string TwoDigits(int32_t value) {
  const std::string text = screen::NumberText(value);
  return text.size() > 2 ? text.substr(text.size() - 2) : text;
}

void DrawVerificationBox(Recorder& rec, bool reversing) {
  auto& ui = rec.ui;
  const auto& s = rec.state;
  screen::HideCursor(ui);
  screen::Blanks(ui, 1, 1, platform::kColumns, ui.Role(kBarColors));
  screen::Blanks(ui, platform::kRows, 1, platform::kColumns, ui.Role(kBarColors));
  for (int row = kShadowSideFirstRow; row <= kShadowSideLastRow; ++row) {
    screen::Blanks(ui, row, kShadowSideColumn, kShadowSideWidth, kShadow);
  }
  screen::Blanks(ui, kShadowBottomRow, kShadowBottomColumn, kShadowBottomWidth, kShadow);
  const Attr box = ui.Role(kBoxColors);
  int row = kBoxRow;
  for (const auto line : kVerificationBox) Print(ui, row++, kBoxColumn, line, box);
  Print(ui, kUnitPlace.row, kUnitPlace.column, UnitLabel(s.EventUnit), box);
  Print(ui, kActivityTitlePlace.row, kActivityTitlePlace.column, frame::ActivityTitle(rec.activity),
        ui.Role(kNameColors));
  screen::PrintBytes(ui, kDisplayNamePlace.row, kDisplayNamePlace.column, rec.participant,
                     ui.Role(kNameColors));
  Print(ui, kVerifyPlace.row, kVerifyPlace.column, kVerify, ui.Role(kWordColors));
  Print(ui, kActivityVerbPlace.row, kActivityVerbPlace.column, ActivityVerbCells(rec.activity),
        ui.Role(kWordColors));
  struct Piece {
    std::string_view text;
    Attr attr;
  };
  const Attr word = ui.Role(kWordColors);
  const Attr action = ui.Role(kActionColors);
  const Piece legend[] = {{"[", box},         {"Esc ", word}, {"Cancel", action},
                          {"]       [", box}, {"◄─┘ ", word}, {"Update", action},
                          {"]", box}};
  int column = kLegendPlace.column;
  for (const auto& piece : legend) {
    Print(ui, kLegendPlace.row, column, piece.text, piece.attr);
    column += static_cast<int>(platform::cp437::FromUtf8(piece.text).size());
  }
  const Attr value = ui.Role(kValueColors);
  const Attr blinking{kBlinkingWhite, ui.roles[static_cast<size_t>(kBoxColors.bg_role)]};
  if (reversing) {
    Print(ui, kTypePlace.row, kTypePlace.column, "Reversing Entry", blinking);
  } else if (s.WeekAction == "Begin") {
    Print(ui, kTypePlace.row, kTypePlace.column, "Begin Week", blinking);
  } else {
    Print(ui, kTypePlace.row, kTypePlace.column, "Add to week", value);
  }
  const int day = s.DayIndex >= 1 && s.DayIndex <= 7 ? s.DayIndex : 7;
  Print(ui, kDayPlace.row, kDayPlace.column, kDayNames[day - 1], value);
  Print(ui, kDistancePlace.row, kDistancePlace.column, screen::NumberText(s.EventDistance), value);
  const int32_t times[] = {s.EventHours, s.EventMinutes, s.EventSeconds};
  for (int i = 0; i < 3; ++i) {
    Print(ui, kTimePlaces[i].row, kTimePlaces[i].column, TwoDigits(times[i]), value);
  }
}

void ShowWriteFailure(Recorder& rec, const FailureText& text) {
  auto& ui = rec.ui;
  screen::HideCursor(ui);
  const Attr attr = ui.Role(kWordColors);
  const std::string side = "║";
  const std::string blank = side + std::string(kFailureInner, ' ') + side;
  int row = kFailureRow;
  Print(ui, row++, kFailureColumn, kFailureTop, attr);
  Print(ui, row++, kFailureColumn, blank, attr);
  for (const auto line : text) {
    Print(ui, row++, kFailureColumn, side + screen::Padded(line, kFailureInner) + side, attr);
  }
  Print(ui, row++, kFailureColumn, blank, attr);
  Print(ui, row, kFailureColumn, kFailureBottom, attr);
  screen::Beep(ui);
  screen::WaitKey(ui);
}

void FloorAt0(float& value) {
  if (value < kFloor) value = kFloor;
}
void FloorAt0(double& value) {
  if (value < static_cast<double>(kFloor)) value = static_cast<double>(kFloor);
}

// Posts the event into the record as it stands on disk: the week roll for Begin, the rounded and
// converted distance into the day, the year and the lifetime, the floors of a reversal and the
// three longest events.
void PostEvent(Recorder& rec, frame::ParticipantRecord& record, bool reversing) {
  const auto& s = rec.state;
  if (s.WeekAction == "Begin" && !reversing) RollWeek(record);
  float d = PostedDistance(s, record.UnitsCode);
  float hours = static_cast<float>(s.EventHours);
  float minutes = static_cast<float>(s.EventMinutes);
  float seconds = static_cast<float>(s.EventSeconds);
  if (reversing) {
    d = -d;
    hours = -hours;
    minutes = -minutes;
    seconds = -seconds;
  }
  auto& slot =
      record.Week[static_cast<size_t>(s.DayIndex >= 1 && s.DayIndex <= 6 ? s.DayIndex : 7) - 1];
  slot.Distance += d;
  slot.Hours += hours;
  slot.Minutes += minutes;
  slot.Seconds += seconds;
  for (auto& day : record.Week) {
    FloorAt0(day.Distance);
    FloorAt0(day.Hours);
    FloorAt0(day.Minutes);
    FloorAt0(day.Seconds);
  }
  record.LifetimeDistance += static_cast<double>(d);
  FloorAt0(record.LifetimeDistance);
  record.CurYearDistance += static_cast<double>(d);
  FloorAt0(record.CurYearDistance);
  auto& longest = record.LongEvents;
  size_t shortest = 0;
  if (longest[0].Distance > longest[1].Distance) shortest = 1;
  if (longest[shortest].Distance > longest[2].Distance) shortest = 2;
  if (!reversing && d > static_cast<float>(longest[shortest].Distance)) {
    int16_t month = 0;
    int16_t day = 0;
    int16_t year = 0;
    LongEventDatePrompt(rec, month, day, year);
    longest[shortest] = frame::LongEvent{month, day, year, static_cast<double>(d), hours, minutes};
  }
}

// The event as the participant asked for it: after a write that could not be told, the same event
// posted again finds itself in the record instead of being added a second time.
std::string EventAsAsked(const RecorderState& s, bool reversing) {
  return s.WeekAction + (reversing ? " reversing " : " ") + std::to_string(s.DayIndex) + " " +
         std::to_string(s.EventDistance) + s.EventUnit + " " + std::to_string(s.EventHours) + ":" +
         std::to_string(s.EventMinutes) + ":" + std::to_string(s.EventSeconds);
}

}  // namespace

void RollWeek(frame::ParticipantRecord& record) {
  record.PrevWeekEndMonth = record.WeekEndMonth;
  record.PrevWeekEndDay = record.WeekEndDay;
  record.PrevWeekEndYear = record.WeekEndYear;
  record.PrevWeekGoalDistance = record.WeekGoalDistance;
  record.PrevWeekGoalRate = record.WeekGoalRate;
  record.PrevWeek = record.Week;
  record.WeekEndMonth = 0;
  record.WeekEndDay = 0;
  record.WeekEndYear = 0;
  record.Week.fill(frame::DaySlot{});
}

void VerifyAndPost(Recorder& rec) {
  auto& s = rec.state;
  const bool reversing = s.FieldExitKey == screen::kExitCtrlR;
  DrawVerificationBox(rec, reversing);
  for (;;) {
    const uint8_t code = screen::WaitKey(rec.ui).code;
    if (code == keys::kEsc) {
      s.RecorderStatus = "cancel";
      s.ActiveArea = ' ';
      return;
    }
    if (code == keys::kEnter) break;
  }
  s.ActiveArea = ' ';
  // The record on disk is the base of the update, and stays locked from this read to the
  // write: the date prompt runs meanwhile, so no other program can post in between.
  // Esc while another program holds the record ends the wait with nothing written.
  const frame::UpdateOutcome outcome = rec.frame.UpdateRecord(
      EventAsAsked(s, reversing),
      [&](frame::ParticipantRecord& record) { PostEvent(rec, record, reversing); },
      screen::InUseWait(rec.ui),
      [&](const frame::ParticipantRecord& before, const frame::ParticipantRecord& after) {
        JournalPosting(rec, before, after, reversing);
      });
  switch (outcome) {
    case frame::UpdateOutcome::kWritten:
      s.RecorderStatus = "update";
      return;
    case frame::UpdateOutcome::kWrittenDiskError:
      // The event is in the record: posting it again would count it twice.
      ShowWriteFailure(rec, kWrittenDiskError);
      s.RecorderStatus = "update";
      return;
    case frame::UpdateOutcome::kCancelled:
      break;
    case frame::UpdateOutcome::kReadOnly:
      ShowWriteFailure(rec, kReadOnly);
      break;
    case frame::UpdateOutcome::kUncertain:
      ShowWriteFailure(rec, kUncertain);
      break;
    case frame::UpdateOutcome::kNotWritten:
    case frame::UpdateOutcome::kGone:
      ShowWriteFailure(rec, kNotWritten);
      break;
  }
  // Nothing is known to be recorded: the participant gets the screen back to try again.
  s.RecorderStatus = "cancel";
}

}  // namespace rwc::evlog
