// The verification box that repeats an event, and the posting it leads to: the date of a long
// event, the write under the record lock and what the participant is told when it fails.
#include "frame/posting.h"

#include <array>
#include <optional>

#include "evlog/recorder.h"
#include "platform/cp437.h"
#include "screen/distance_units.h"
#include "screen/number_format.h"
#include "screen/record_wait.h"

namespace rwc::evlog {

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

constexpr uint8_t kBlinkingWhite = 31;  // on the box's background

constexpr std::string_view kDayNames[] = {"MONDAY   ", "Tuesday  ", "Wednesday", "Thursday ",
                                          "Friday   ", "Saturday ", "Sunday   "};

constexpr int kFailureRow = 10;
constexpr int kFailureColumn = 33;
constexpr std::string_view kFailureTop = "╔═════════════════════════════════════╗";
constexpr std::string_view kFailureBottom = "╚══════════[ Press any key ]══════════╝";
static_assert(screen::EveryLineFills(std::array{kFailureTop, kFailureBottom}, kFailureInner + 2));
// When rwc.db2 would not take the event, or took it with a warning from the disk.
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

// A time value in its two cells, as the verification box shows it: 5 as " 5", 12 as "12".
std::string InTwoCells(int32_t value) {
  const std::string text = screen::NumberText(value);
  return text.size() > 2 ? text.substr(text.size() - 2) : text;
}

void DrawVerificationBox(Recorder& rec, bool reversing) {
  auto& ui = rec.ui;
  const auto& s = rec.state;
  screen::HideCursor(ui);
  screen::Blanks(ui, 1, 1, platform::kColumns, ui.Role(screen::kBarColors));
  screen::Blanks(ui, platform::kRows, 1, platform::kColumns, ui.Role(screen::kBarColors));
  for (int row = kShadowSideFirstRow; row <= kShadowSideLastRow; ++row) {
    screen::Blanks(ui, row, kShadowSideColumn, kShadowSideWidth, kShadow);
  }
  screen::Blanks(ui, kShadowBottomRow, kShadowBottomColumn, kShadowBottomWidth, kShadow);
  const Attr box = ui.Role(screen::kAlertFrameColors);
  int row = kBoxRow;
  for (const auto line : kVerificationBox) Print(ui, row++, kBoxColumn, line, box);
  Print(ui, kUnitPlace.row, kUnitPlace.column, UnitLabel(s.EventUnit), box);
  Print(ui, kActivityTitlePlace.row, kActivityTitlePlace.column, frame::ActivityTitle(rec.activity),
        ui.Role(screen::kAlertNameColors));
  screen::PrintBytes(ui, kDisplayNamePlace.row, kDisplayNamePlace.column, rec.participant,
                     ui.Role(screen::kAlertNameColors));
  Print(ui, kVerifyPlace.row, kVerifyPlace.column, kVerify, ui.Role(screen::kAlertColors));
  Print(ui, kActivityVerbPlace.row, kActivityVerbPlace.column, ActivityVerbCells(rec.activity),
        ui.Role(screen::kAlertColors));
  struct Piece {
    std::string_view text;
    Attr attr;
  };
  const Attr word = ui.Role(screen::kAlertColors);
  const Attr action = ui.Role(screen::kAlertActionColors);
  const Piece legend[] = {{"[", box},         {"Esc ", word}, {"Cancel", action},
                          {"]       [", box}, {"◄─┘ ", word}, {"Update", action},
                          {"]", box}};
  int column = kLegendPlace.column;
  for (const auto& piece : legend) {
    Print(ui, kLegendPlace.row, column, piece.text, piece.attr);
    column += static_cast<int>(platform::cp437::FromUtf8(piece.text).size());
  }
  const Attr value = ui.Role(screen::kAlertValueColors);
  const Attr blinking{kBlinkingWhite,
                      ui.roles[static_cast<size_t>(screen::kAlertFrameColors.bg_role)]};
  if (reversing) {
    Print(ui, kTypePlace.row, kTypePlace.column, "Reversing Entry", blinking);
  } else if (s.BeginWeek) {
    Print(ui, kTypePlace.row, kTypePlace.column, "Begin Week", blinking);
  } else {
    Print(ui, kTypePlace.row, kTypePlace.column, "Add to week", value);
  }
  const int day = s.DayIndex >= 1 && s.DayIndex <= 7 ? s.DayIndex : 7;
  Print(ui, kDayPlace.row, kDayPlace.column, kDayNames[day - 1], value);
  Print(ui, kDistancePlace.row, kDistancePlace.column, screen::NumberText(s.EventDistance), value);
  const int32_t times[] = {s.EventHours, s.EventMinutes, s.EventSeconds};
  for (int i = 0; i < 3; ++i) {
    Print(ui, kTimePlaces[i].row, kTimePlaces[i].column, InTwoCells(times[i]), value);
  }
}

// The event as the posting adds it to a record, in either unit.
frame::Event EventToPost(const RecorderState& s, bool reversing) {
  frame::Event event;
  event.begin_week = s.BeginWeek && !reversing;
  event.reversing = reversing;
  event.day_index = s.DayIndex;
  event.miles = PostedDistance(s, 'm');
  event.kilometres = PostedDistance(s, 'k');
  event.hours = s.EventHours;
  event.minutes = s.EventMinutes;
  event.seconds = s.EventSeconds;
  return event;
}

// Thrown from inside the record lock when the record as it stands on disk makes the event one of
// the three longest and no date was asked: the lock is let go, the date asked, and the update
// starts again.
struct DateNeeded {};

// The event as the participant asked for it: after a write that could not be told, the same event
// posted again finds itself in the record instead of being added a second time.
std::string EventAsAsked(const RecorderState& s, bool reversing) {
  return std::string(s.BeginWeek ? "Begin" : "Add  ") + (reversing ? " reversing " : " ") +
         std::to_string(s.DayIndex) + " " + std::to_string(s.EventDistance) + s.EventUnit + " " +
         std::to_string(s.EventHours) + ":" + std::to_string(s.EventMinutes) + ":" +
         std::to_string(s.EventSeconds);
}

}  // namespace

void VerifyAndPost(Recorder& rec) {
  auto& s = rec.state;
  const bool reversing = s.FieldExitKey == FieldExit::kCtrlR;
  DrawVerificationBox(rec, reversing);
  for (;;) {
    const uint8_t code = screen::WaitKey(rec.ui).code;
    if (code == keys::kEsc) {
      s.RecorderStatus = Status::kCancel;
      s.ActiveArea = Area::kNone;
      return;
    }
    if (code == keys::kEnter) break;
  }
  s.ActiveArea = Area::kNone;
  // The date of a long event is asked before the record is locked, on the record as this program
  // last read or wrote it. Should the record on disk, read again under the lock, make the event
  // one of the three longest where that one did not, the lock is let go and the date asked then.
  // A retry of a write that could not be told asks nothing first: the record may hold the event
  // already, and is then left as it is. Esc while another program holds the record ends the wait
  // with nothing written.
  const frame::Event event = EventToPost(s, reversing);
  const std::string what = EventAsAsked(s, reversing);
  std::optional<frame::LongEventDate> date;
  const frame::ParticipantRecord* seen = &rec.frame.record;
  frame::ParticipantRecord on_disk;
  frame::UpdateOutcome outcome = frame::UpdateOutcome::kNotWritten;
  for (;;) {
    const bool retrying = rec.frame.uncertain.pending && rec.frame.uncertain.what == what;
    if (!date && !retrying && frame::EntersLongest(event, *seen)) {
      date = LongEventDatePrompt(rec);
    }
    try {
      outcome = rec.frame.UpdateRecord(
          what,
          [&](frame::ParticipantRecord& record) {
            if (!date && frame::EntersLongest(event, record)) {
              on_disk = record;
              throw DateNeeded{};
            }
            record = frame::Post(event, record, date.value_or(frame::LongEventDate{}));
          },
          screen::InUseWait(rec.ui),
          [&](const frame::ParticipantRecord& before, const frame::ParticipantRecord& after) {
            JournalPosting(rec, before, after, reversing);
          });
      break;
    } catch (const DateNeeded&) {
      seen = &on_disk;
    }
  }
  switch (outcome) {
    case frame::UpdateOutcome::kWritten:
      s.RecorderStatus = Status::kUpdate;
      return;
    case frame::UpdateOutcome::kWrittenDiskError:
      // The event is in the record: posting it again would count it twice.
      ShowFailureBox(rec.ui, kWrittenDiskError);
      s.RecorderStatus = Status::kUpdate;
      return;
    case frame::UpdateOutcome::kCancelled:
      break;
    case frame::UpdateOutcome::kReadOnly:
      ShowFailureBox(rec.ui, kReadOnly);
      break;
    case frame::UpdateOutcome::kUncertain:
      ShowFailureBox(rec.ui, kUncertain);
      break;
    case frame::UpdateOutcome::kNotWritten:
    case frame::UpdateOutcome::kGone:
      ShowFailureBox(rec.ui, kNotWritten);
      break;
  }
  // Nothing is known to be recorded: the participant gets the screen back to try again.
  s.RecorderStatus = Status::kCancel;
}

void ShowFailureBox(screen::Ui& ui, const FailureText& text) {
  screen::HideCursor(ui);
  const Attr attr = ui.Role(screen::kAlertColors);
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

}  // namespace rwc::evlog
