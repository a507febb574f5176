// The help box: frame, shadow, scroll hint, and the lines in a window of twelve rows.
#include "meru/help_box.h"

#include <algorithm>

#include "platform/key.h"

namespace rwc::meru {
namespace {

// The frame, shadow and key bar are painted once; a loop then redraws only the text rows after
// each key, and the index of the first line shown is its only scrolling state.
constexpr std::string_view kTag = " F1-Help     ";
constexpr std::string_view kKeyBar =
    "                                    Esc                                         ";
constexpr int kInner = 42;
static_assert(kHelpTextWidth == kInner - 2, "a help line fills the box between its margins");
static_assert(screen::TextColumns(kKeyBar) == 80);
constexpr int kWindow = 12;
constexpr int kTextColumn = 3;
constexpr int kHintColumn = 17;

}  // namespace

void ShowHelpBox(MeruState& s, std::span<const std::string_view> lines) {
  auto& ui = s.ui;
  screen::HideCursor(ui);
  const int count = static_cast<int>(lines.size());
  const int rows = std::min(count, kWindow);
  // Text starts on row 3, so 12 lines fill rows 3 to 14 and the bottom border is on row 15; with
  // no lines it is on row 3, directly under the top.
  const int bottom = rows + 3;
  screen::Print(ui, 1, 1, kTag, ui.Role(screen::kTagColors));
  screen::KeyBar(ui, kKeyBar, true);
  // The shadow is offset one row down and two columns right of the 44-column box: columns 45 and
  // 46 here, columns 3 to 46 below.
  for (int row = 3; row <= bottom + 1; ++row) screen::Blanks(ui, row, kInner + 3, 2, {0, 0});
  screen::Blanks(ui, bottom + 1, 3, kInner + 2, {0, 0});
  const auto box = ui.Role(screen::kBoxColors);
  screen::Print(ui, 2, 1, screen::DoubleTop(kInner), box);
  for (int row = 3; row < bottom; ++row) screen::Print(ui, row, 1, screen::DoubleSide(kInner), box);
  screen::Print(ui, bottom, 1, screen::DoubleBottom(kInner), box);
  if (count > kWindow) screen::Print(ui, bottom, kHintColumn, screen::kScrollHint, box);
  int top = 0;
  for (;;) {
    for (int i = 0; i < rows; ++i) {
      // Clears the previous line first, as a shorter one would leave its tail showing.
      screen::Blanks(ui, 3 + i, kTextColumn, kInner - 2, box);
      screen::Print(ui, 3 + i, kTextColumn, lines[static_cast<size_t>(top + i)], box);
    }
    const platform::Key key = screen::WaitKey(ui);
    if (key.code == platform::keys::kEsc) return;
    // Keeps top + i inside lines: with 15 lines, top stops at 3.
    if (key.code == platform::keys::kDown && top + rows < count) ++top;
    if (key.code == platform::keys::kUp && top > 0) --top;
  }
}

}  // namespace rwc::meru
