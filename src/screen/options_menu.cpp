// The F2 options menu of the statistics screens: a small box at the top right with Print and
// Clear, a pointer moved with Up and Down, Enter to execute, F1 for the option's help.
#include "screen/options_menu.h"

#include <array>

namespace rwc::screen {

namespace {

// Runs a two-entry pop-up menu drawn over the current screen. OptionsMenu starts on the first
// entry, paints everything through RedrawOptionsMenu and then loops on keys until Enter or Esc.
// MenuState links the steps: PrintPointer notes where it drew the pointed entry, and the next
// arrow key uses that place to repaint the entry plain before the pointer moves. OptionHelp shows
// a help run, then repaints the whole menu.
constexpr std::string_view kMenuKeyBar =
    "    Esc                           Up     Down                                   ";
constexpr int kSelectColumn = 67;
constexpr std::string_view kSelectAction = " Select ";
constexpr std::string_view kMenuTag = "  F2-Options  ";
constexpr int kTagColumn = 67;

constexpr std::array<std::string_view, 4> kBoxLines = {
    "╔═══════════════════╗",
    "║   . Print         ║",
    "║   . Clear         ║",
    "╚═══════════════════╝",
};
constexpr int kBoxRow = 2;
constexpr int kBoxColumn = 60;
static_assert(EveryLineFills(kBoxLines, 21) && TextColumns(kMenuKeyBar) == 80);

// Entries by MenuItem - 1.
constexpr std::array<std::string_view, 2> kPointedEntries = {"► . Print", "► . Clear"};
// As wide as the pointed forms, so printing one over the other leaves no trace of the pointer.
constexpr std::array<std::string_view, 2> kPlainEntries = {"  . Print", "  . Clear"};
constexpr std::array<int, 2> kEntryRows = {3, 4};
constexpr int kEntryColumn = 62;

// The shadow falls to the left and below: columns 58 and 59 beside box rows 3 to 5, then columns
// 58 to 78 on row 6.
constexpr int kShadowColumn = 58;
constexpr int kShadowFirstRow = 3, kShadowLastRow = 5;
constexpr int kShadowBottomRow = 6, kShadowBottomWidth = 21;

// Any item other than 2 gives index 0, so the two-element tables are never read out of range.
size_t Entry(int item) {
  return item == 2 ? 1 : 0;
}

void PrintPointer(Ui& ui, MenuState& menu) {
  const size_t entry = Entry(menu.MenuItem);
  Print(ui, kEntryRows[entry], kEntryColumn, kPointedEntries[entry], ui.Role(kPointedColors));
  menu.MenuRow = kEntryRows[entry];
  menu.MenuColumn = kEntryColumn;
}

}  // namespace

void RedrawOptionsMenu(Ui& ui, MenuState& menu) {
  KeyBar(ui, kMenuKeyBar, true);
  Print(ui, 25, kSelectColumn, std::string(kEnterSymbol) + std::string(kSelectAction),
        ui.RoleOrMono(kBarColors));
  const Attr shadow{0, 0};
  for (int row = kShadowFirstRow; row <= kShadowLastRow; ++row) {
    Blanks(ui, row, kShadowColumn, 2, shadow);
  }
  Blanks(ui, kShadowBottomRow, kShadowColumn, kShadowBottomWidth, shadow);
  Print(ui, 1, kTagColumn, kMenuTag, ui.Role(kTagColors));
  int row = kBoxRow;
  // The box lines hold both entries unpointed, so the pointer must be printed after them.
  for (const auto line : kBoxLines) Print(ui, row++, kBoxColumn, line, ui.Role(kBoxColors));
  PrintPointer(ui, menu);
}

void OptionHelp(Ui& ui, MenuState& menu, HelpHost& help) {
  if (menu.MenuItem == 2) {
    ShowHelpRun(ui, help, help.text.clear_first, help.text.clear_last);
  } else {
    ShowHelpRun(ui, help, help.text.print_first, help.text.print_last);
  }
  RedrawOptionsMenu(ui, menu);
}

void OptionsMenu(Ui& ui, MenuState& menu, MenuHost& host, HelpHost& help) {
  menu.MenuItem = 1;
  RedrawOptionsMenu(ui, menu);
  for (;;) {
    const Key key = WaitKey(ui);
    switch (key.code) {
      case platform::keys::kEnter:
        if (host.execute_option) host.execute_option(menu.MenuItem);
        return;
      case platform::keys::kF1:
        OptionHelp(ui, menu, help);
        break;
      case platform::keys::kEsc:
        if (host.restore_after_menu) host.restore_after_menu();
        menu.left_with_esc = true;
        return;
      case platform::keys::kUp:
      case platform::keys::kDown:
        // Must come before MenuItem changes, while it still names the entry to repaint.
        Print(ui, menu.MenuRow, menu.MenuColumn, kPlainEntries[Entry(menu.MenuItem)],
              ui.Role(kBoxColors));
        // Either arrow goes to the other entry, so Up on Print wraps to Clear.
        menu.MenuItem = menu.MenuItem == 1 ? 2 : 1;
        PrintPointer(ui, menu);
        break;
      default:
        break;
    }
  }
}

}  // namespace rwc::screen
