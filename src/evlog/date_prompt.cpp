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

constexpr std::string_view kInvalid = " Date is invalid ";
constexpr int kEarliestYear = 1876;

void DrawDatePrompt(Recorder& rec) {
  auto& ui = rec.ui;
  Print(ui, 19, 31, kVerificationBottom, ui.Role(0, 18));
  for (int row = 2; row <= 10; ++row) screen::Blanks(ui, row, 36, 2, Attr{0, 0});
  screen::Blanks(ui, 11, 2, 36, Attr{0, 0});
  const Attr box = ui.Role(0, 15);
  int row = 1;
  for (const auto line : kPromptBox) Print(ui, row++, 1, line, box);
  for (int i = 0; i < 3; ++i) {
    screen::Blanks(ui, 7, kDateAreas[i].column, kDateAreas[i].width, ui.RoleOrMono(5, 17));
    Print(ui, 8, kDateFields[i].column, kDateLabels[i], box);
  }
  Print(ui, 10, 14, "[", box);
  Print(ui, 10, 15, "◄─┘ ", ui.Role(9, 15));
  Print(ui, 10, 19, "Enter]", box);
}

}  // namespace

void DateCheck(Recorder& rec, int32_t month, int32_t day, int32_t year) {
  rec.state.RecorderStatus = "okay  ";
  const bool invalid = month < 1 || month > 12 || day < 1 || day > 31 || year < kEarliestYear;
  if (!invalid) return;
  rec.state.RecorderStatus = "error ";
  const platform::Cursor cursor = rec.ui.console.cursor();
  screen::HideCursor(rec.ui);
  Print(rec.ui, 9, 10, kInvalid, rec.ui.Role(5, 18));
  screen::Beep(rec.ui);
  rec.ui.console.cursor() = cursor;
}

void LongEventDatePrompt(Recorder& rec, int16_t& month, int16_t& day, int16_t& year) {
  DrawDatePrompt(rec);
  int32_t parts[3] = {month, day, year};
  for (;;) {
    // Tab or a full field moves on round the three parts; Enter in any of them ends the editing.
    for (int i = 0;; i = (i + 1) % 3) {
      const auto& place = kDateFields[i];
      parts[i] = DatePartField(rec, place.row, place.column, place.width);
      if (rec.state.FieldExitKey == screen::kExitEnter) break;
    }
    DateCheck(rec, parts[0], parts[1], parts[2]);
    if (rec.state.RecorderStatus == "okay  ") break;
  }
  // Checked: month 1-12, day 1-31, and a year of at most four digits.
  month = static_cast<int16_t>(parts[0]);
  day = static_cast<int16_t>(parts[1]);
  year = static_cast<int16_t>(parts[2]);
}

}  // namespace rwc::evlog
