// The distance-unit menu that F2 opens in the top right corner: Log Miles or Log Kilometers for
// the event about to be recorded.
#include "evlog/recorder.h"

namespace rwc::evlog {
namespace {

using screen::Attr;
using screen::Print;
namespace keys = platform::keys;

constexpr std::string_view kMenuLegend =
    " Esc                             Up                 Down             ◄─┘ Select ";
static_assert(screen::TextColumns(kMenuLegend) == 80);

// The F1-Help caption gives way to the options tag while the menu is open.
constexpr int kCaptionWidth = 11;
constexpr int kOptionsTagColumn = 67;
constexpr std::string_view kOptionsTag = "  F2-Options  ";

constexpr int kMenuRow = 2;
constexpr int kMenuColumn = 59;
constexpr std::string_view kMenuBox[] = {
    "╔════════════════════╗",
    "║   . Log Miles      ║",
    "║   . Log Kilometers ║",
    "╚════════════════════╝",
};
static_assert(screen::EveryLineFills(kMenuBox, 22));
constexpr int kItemRow = 3;
constexpr int kItemColumn = 61;
constexpr std::string_view kItems[] = {"  . Log Miles     ", "  . Log Kilometers"};
constexpr std::string_view kCurrentItems[] = {"► . Log Miles     ", "► . Log Kilometers"};
constexpr char kUnitCodes[] = {'m', 'k'};

// The shadow left of and below the box.
constexpr int kShadowColumn = 57;
constexpr int kShadowFirstRow = 3, kShadowLastRow = 5, kShadowSideWidth = 2;
constexpr int kShadowBottomRow = 6, kShadowBottomWidth = 22;
constexpr Attr kShadow{0, 0};

// What closing the menu paints back: the pattern above the template, then the template's cells.
constexpr int kBackgroundFirstRow = 2, kBackgroundLastRow = 6, kBackgroundWidth = 24;
constexpr uint8_t kBackgroundPattern = 177;  // ▒
constexpr int kTemplateFirstRow = 4, kTemplateWidth = 16;

void DrawItems(Recorder& rec, int current) {
  for (int item = 0; item < 2; ++item) {
    const bool is_current = item == current;
    Print(rec.ui, kItemRow + item, kItemColumn, is_current ? kCurrentItems[item] : kItems[item],
          rec.ui.Role(is_current ? screen::kPointedColors : screen::kBoxColors));
  }
}

void CloseMenu(Recorder& rec) {
  DrawTopBar(rec);
  DrawIdleLegend(rec);
  for (int row = kBackgroundFirstRow; row <= kBackgroundLastRow; ++row) {
    rec.ui.console.Fill(row, kShadowColumn, kBackgroundPattern, kBackgroundWidth,
                        rec.ui.Role(screen::kBarColors));
  }
  for (int row = kTemplateFirstRow; row <= kBackgroundLastRow; ++row) {
    TemplateCells(rec, row, kShadowColumn, kTemplateWidth);
  }
}

}  // namespace

void UnitMenu(Recorder& rec) {
  auto& ui = rec.ui;
  screen::Blanks(ui, 1, 1, kCaptionWidth, ui.Role(screen::kBarColors));
  screen::KeyBar(ui, kMenuLegend, false);
  for (int row = kShadowFirstRow; row <= kShadowLastRow; ++row) {
    screen::Blanks(ui, row, kShadowColumn, kShadowSideWidth, kShadow);
  }
  screen::Blanks(ui, kShadowBottomRow, kShadowColumn, kShadowBottomWidth, kShadow);
  Print(ui, 1, kOptionsTagColumn, kOptionsTag, ui.Role(screen::kTagColors));
  for (int line = 0; line < static_cast<int>(std::size(kMenuBox)); ++line) {
    Print(ui, kMenuRow + line, kMenuColumn, kMenuBox[line], ui.Role(screen::kBoxColors));
  }
  int current = 0;  // the menu always opens on Log Miles
  DrawItems(rec, current);
  for (;;) {
    switch (screen::WaitKey(ui).code) {
      case keys::kUp:
      case keys::kDown:
        current = 1 - current;
        DrawItems(rec, current);
        break;
      case keys::kEnter:
        rec.state.EventUnit = kUnitCodes[current];
        DrawUnitLabel(rec);
        CloseMenu(rec);
        return;
      case keys::kEsc:
        CloseMenu(rec);
        rec.state.FieldExitKey = FieldExit::kEsc;
        return;
      default:
        break;
    }
  }
}

}  // namespace rwc::evlog
