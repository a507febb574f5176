// Where the PC's 80 x 25 screen sits in a terminal window of another size: centred in a larger
// window, without its top bar in a window one row short, and what a smaller window shows instead.
// Pure, so that the terminal and the test PC place the screen alike.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace rwc::platform {

// The fewest rows the programs run in: the top bar (row 1) is left out, nothing else.
inline constexpr int kShortRows = kRows - 1;

struct Viewport {
  int window_rows = kRows;
  int window_columns = kColumns;
  // The window holds the screen, whole or without its top bar.
  bool fits = true;
  // The first console row shown; the rows above it are not on the window.
  int first_row = 1;
  // Window position (from 1) = console position + offset.
  int row_offset = 0;
  int column_offset = 0;

  bool Shows(int row, int column) const {
    return fits && row >= first_row && Console::Inside(row, column);
  }
  // Where a console cell appears on the window; nothing when it does not.
  std::optional<std::pair<int, int>> ToWindow(int row, int column) const {
    if (!Shows(row, column)) return std::nullopt;
    return std::pair(row + row_offset, column + column_offset);
  }
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

Viewport ViewportFor(int window_rows, int window_columns);

// What a window too small for the screen shows, one line per window row, each at most
// window_columns wide, words kept whole; it says how to leave.
std::vector<std::string> SizeMessageLines(int window_rows, int window_columns);

// The window as the user sees it, window_rows lines of window_columns characters in UTF-8: the
// console in its place, blanks around it, or the size message.
std::vector<std::string> WindowText(const Console& console, const Viewport& viewport);

}  // namespace rwc::platform
