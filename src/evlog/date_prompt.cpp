// The prompt for the date of an event that enters the three longest events, and its check.
#include "evlog/recorder.h"

namespace rwc::evlog {
namespace {

using screen::Attr;
using screen::Print;

constexpr std::string_view kPromptBox[] = {
    "╔═════════════════════════════════╗", "║   This event qualifies as a     ║",
    "║   lifetime long distance event. ║", "║                                 ║",
    "║   Please enter the date of the  ║", "║   event.                        ║",
    "║                                 ║", "║                                 ║",
    "║                                 ║", "╚═════════════════════════════════╝",
};
static_assert(screen::EveryLineFills(kPromptBox, 35));
constexpr std::string_view kVerificationBottom = "╚═════════════════════════════════════════╝";
static_assert(screen::TextColumns(kVerificationBottom) == 43);

struct Area {
  int column;
  int width;
};
constexpr Area kDateAreas[] = {{10, 4}, {15, 4}, {20, 6}};
constexpr FieldPlace kDateFields[] = {{7, 11, 2}, {7, 16, 2}, {7, 21, 4}};
constexpr std::string_view kDateLabels[] = {"mm", "dd", "yyyy"};

constexpr int kDateAreaRow = 7, kDateLabelRow = 8;

// The box's last line replaces the verification box's, which the prompt covers in part.
constexpr int kVerificationBottomRow = 19, kVerificationBottomColumn = 31;
// The prompt at the top left and its shadow.
constexpr int kPromptRow = 1, kPromptColumn = 1;
constexpr int kShadowFirstRow = 2, kShadowLastRow = 10, kShadowSideColumn = 36;
constexpr int kShadowSideWidth = 2;
constexpr int kShadowBottomRow = 11, kShadowBottomColumn = 2, kShadowBottomWidth = 36;
constexpr Attr kShadow{0, 0};

// "[◄─┘ Enter]" on the box's last line but one.
constexpr int kEnterRow = 10;
constexpr int kEnterOpenColumn = 14, kEnterKeyColumn = 15, kEnterWordColumn = 19;

constexpr int kInvalidRow = 9, kInvalidColumn = 10;
constexpr std::string_view kInvalid = " Date is invalid ";
constexpr int kEarliestYear = 1876;

void DrawDatePrompt(Recorder& rec) {
  auto& ui = rec.ui;
  Print(ui, kVerificationBottomRow, kVerificationBottomColumn, kVerificationBottom,
        ui.Role(screen::kAlertFrameColors));
  for (int row = kShadowFirstRow; row <= kShadowLastRow; ++row) {
    screen::Blanks(ui, row, kShadowSideColumn, kShadowSideWidth, kShadow);
  }
  screen::Blanks(ui, kShadowBottomRow, kShadowBottomColumn, kShadowBottomWidth, kShadow);
  const Attr box = ui.Role(screen::kBoxColors);
  int row = kPromptRow;
  for (const auto line : kPromptBox) Print(ui, row++, kPromptColumn, line, box);
  for (int i = 0; i < 3; ++i) {
    screen::Blanks(ui, kDateAreaRow, kDateAreas[i].column, kDateAreas[i].width,
                   ui.RoleOrMono(screen::kDateFieldColors));
    Print(ui, kDateLabelRow, kDateFields[i].column, kDateLabels[i], box);
  }
  Print(ui, kEnterRow, kEnterOpenColumn, "[", box);
  Print(ui, kEnterRow, kEnterKeyColumn, "◄─┘ ", ui.Role(screen::kBoxKeyColors));
  Print(ui, kEnterRow, kEnterWordColumn, "Enter]", box);
}

}  // namespace

bool DateCheck(Recorder& rec, int32_t month, int32_t day, int32_t year) {
  const bool invalid = month < 1 || month > 12 || day < 1 || day > 31 || year < kEarliestYear;
  if (!invalid) return true;
  const platform::Cursor cursor = rec.ui.console.cursor();
  screen::HideCursor(rec.ui);
  Print(rec.ui, kInvalidRow, kInvalidColumn, kInvalid, rec.ui.Role(screen::kAlertColors));
  screen::Beep(rec.ui);
  rec.ui.console.cursor() = cursor;
  return false;
}

frame::LongEventDate LongEventDatePrompt(Recorder& rec) {
  DrawDatePrompt(rec);
  int32_t parts[3] = {0, 0, 0};
  for (;;) {
    // Tab or a full field moves on round the three parts; Enter in any of them ends the editing.
    for (int i = 0;; i = (i + 1) % 3) {
      const auto& place = kDateFields[i];
      parts[i] = DatePartField(rec, place.row, place.column, place.width);
      if (rec.state.FieldExitKey == FieldExit::kEnter) break;
    }
    if (DateCheck(rec, parts[0], parts[1], parts[2])) break;
  }
  // Checked: month 1-12, day 1-31, and a year of at most four digits.
  return frame::LongEventDate{static_cast<int16_t>(parts[0]), static_cast<int16_t>(parts[1]),
                              static_cast<int16_t>(parts[2])};
}

}  // namespace rwc::evlog
