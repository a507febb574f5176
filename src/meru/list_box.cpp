// Drawing the framed list of the Gear and Import screens.
#include "meru/list_box.h"

#include "screen/conventions.h"

namespace rwc::meru {

// Draws the bordered list in layers on the screen behind s.ui, with positions taken from the
// list_box constants. The frame goes down first and stays while the list scrolls. DrawListLines
// then repaints only the inside, for the first line shown and the pointed line its caller passes
// in. ListPosition makes the text for the position row and draws nothing itself.
void DrawListFrame(MeruState& s, std::string_view title, std::string_view heading,
                   std::string_view unit_plural, std::string_view note) {
  using namespace list_box;
  auto& ui = s.ui;
  const auto attr = BackgroundColor(s);
  screen::Print(ui, kTop, kLeft, screen::DoubleTop(kInner), attr);
  for (int row = kTop + 1; row < kBottom; ++row) {
    screen::Print(ui, row, kLeft, screen::DoubleSide(kInner), attr);
  }
  screen::Print(ui, kBottom, kLeft, screen::DoubleBottom(kInner), attr);
  screen::Print(ui, kTop, kLeft + 2, title, HeadingColor(s));
  screen::Print(ui, kHeadingRow, kLineColumn, heading, HeadingColor(s));
  screen::Print(ui, kUnitRow, kLineColumn,
                "In " + std::string(unit_plural) + ". " + std::string(note), attr);
}

bool DrawListLines(MeruState& s, size_t top, size_t at, size_t count, std::string_view empty,
                   const std::function<ListLine(size_t)>& line) {
  using namespace list_box;
  auto& ui = s.ui;
  // One row more than the list has, rows 7 to 20, so the old position text is wiped too: print the
  // position after this call.
  for (int i = 0; i <= kRows; ++i) {
    screen::Blanks(ui, kFirstRow + i, kLeft + 1, kInner, BackgroundColor(s));
  }
  if (count == 0) {
    screen::Print(ui, kFirstRow, kLineColumn, empty, BackgroundColor(s));
    return false;
  }
  for (int i = 0; i < kRows; ++i) {
    const size_t k = top + static_cast<size_t>(i);
    // A short list, or the end of a long one, leaves the remaining rows blank; line is not called
    // for them.
    if (k >= count) break;
    const ListLine shown = line(k);
    const auto attr = k == at ? PointedColor(s) : shown.attr;
    if (k == at) screen::Print(ui, kFirstRow + i, kPointerColumn, screen::kPointer, attr);
    screen::Print(ui, kFirstRow + i, kLineColumn, shown.text, attr);
  }
  return true;
}

std::string ListPosition(size_t top, size_t count) {
  // Cut to count on a last page that is not full: top 30 of 40 gives "31-40 of 40".
  const size_t last = std::min(count, top + list_box::kRows);
  return std::to_string(top + 1) + "-" + std::to_string(last) + " of " + std::to_string(count);
}

}  // namespace rwc::meru
