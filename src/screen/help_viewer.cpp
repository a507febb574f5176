// The scrolling help box: a run of help lines in a framed window at the top left, Up and Down to
// scroll, Esc to hand back to the program, which repaints what the box covered.
#include "screen/help_viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace rwc::screen {

namespace {

constexpr std::string_view kHelpTag = " F1-Help     ";
constexpr std::string_view kHelpKeyBar =
    "                                    Esc                                         ";
static_assert(TextColumns(kHelpKeyBar) == 80);
constexpr int kBoxColumn = 1;
constexpr int kBoxInner = 42;
constexpr int kTextColumn = 3;
constexpr int kFirstTextRow = 3;
constexpr int kHintColumn = 17;
constexpr int kShadowColumn = 45;
constexpr int kShadowRowColumn = 3;
constexpr int kShadowRowWidth = 44;
// The window's bottom index never exceeds this; two of its lines stay below the last text row.
constexpr int kWindowLines = 14;
constexpr size_t kLineWidth = 40;

Attr BoxColor(const Ui& ui) {
  return ui.Role(kBoxColors);
}

// Each line fills its 40 cells, so that scrolling leaves nothing of the line shown before.
std::string LineCells(std::string_view utf8) {
  std::string cells = platform::cp437::FromUtf8(utf8);
  cells.resize(kLineWidth, ' ');
  return cells;
}

void DrawBox(Ui& ui, int run_length) {
  const int bottom = std::min(run_length, kWindowLines);
  Print(ui, 1, 1, kHelpTag, ui.Role(kTagColors));
  KeyBar(ui, kHelpKeyBar, true);
  const Attr shadow{0, 0};
  for (int row = kFirstTextRow; row <= bottom + 2; ++row) Blanks(ui, row, kShadowColumn, 2, shadow);
  Blanks(ui, bottom + 2, kShadowRowColumn, kShadowRowWidth, shadow);
  Print(ui, 2, kBoxColumn, DoubleTop(kBoxInner), BoxColor(ui));
  Print(ui, bottom + 1, kBoxColumn, DoubleBottom(kBoxInner), BoxColor(ui));
  if (run_length > kWindowLines) Print(ui, bottom + 1, kHintColumn, kScrollHint, BoxColor(ui));
  for (int row = kFirstTextRow; row <= bottom; ++row) {
    Print(ui, row, kBoxColumn, DoubleSide(kBoxInner), BoxColor(ui));
  }
}

void ViewRun(Ui& ui, HelpHost& host, int first, int last) {
  host.RedrawAfterHelp = true;
  const int available = static_cast<int>(host.text.lines.size());
  first = std::max(first, 1);
  last = std::min(last, available);
  std::vector<std::string> run;
  for (int line = first; line <= last; ++line) {
    run.push_back(LineCells(host.text.lines[static_cast<size_t>(line - 1)]));
  }
  const int run_length = static_cast<int>(run.size());
  DrawBox(ui, run_length);

  int help_top = 1;
  int help_bottom = std::min(run_length, kWindowLines);
  for (;;) {
    for (int line = help_top; line <= help_bottom - 2; ++line) {
      PrintBytes(ui, kFirstTextRow + line - help_top, kTextColumn,
                 run[static_cast<size_t>(line - 1)], BoxColor(ui));
    }
    const Key key = WaitKey(ui);
    if (key.code == platform::keys::kDown) {
      if (help_bottom < run_length) {
        ++help_top;
        ++help_bottom;
      }
    } else if (key.code == platform::keys::kUp) {
      if (help_top > 1) {
        --help_top;
        --help_bottom;
      }
    } else if (key.code == platform::keys::kEsc) {
      break;
    }
  }
  if (host.repaint_after_help) host.repaint_after_help();
}

}  // namespace

void ShowHelpText(Ui& ui, HelpHost& host) {
  ViewRun(ui, host, 1, static_cast<int>(host.text.lines.size()));
}

void ShowHelpRun(Ui& ui, HelpHost& host, int first, int last) {
  ViewRun(ui, host, first, last);
}

}  // namespace rwc::screen
