// The framed list of the Gear and Import screens, which shows some of its lines at a time: a
// double frame over rows 5 to 22 as wide as the screen allows, its title in the top edge, a
// heading, 13 lines with the pointer before the pointed one, the position below them and a note
// on the unit, and the pointer's moves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "meru/state.h"
#include "platform/key.h"

namespace rwc::meru {

namespace list_box {
inline constexpr int kTop = 5;
inline constexpr int kBottom = 22;
inline constexpr int kLeft = 2;
inline constexpr int kInner = 76;
inline constexpr int kHeadingRow = 6;
inline constexpr int kFirstRow = 7;
inline constexpr int kRows = 13;  // rows 7 to 19
inline constexpr int kPositionRow = 20;
inline constexpr int kUnitRow = 21;
inline constexpr int kPointerColumn = 3;
inline constexpr int kLineColumn = 4;
}  // namespace list_box

// The frame with its title, the heading, and "In miles. " with the note on the unit row.
void DrawListFrame(MeruState& s, std::string_view title, std::string_view heading,
                   std::string_view unit_plural, std::string_view note);

// A line of the list and its colours when it is not the pointed one.
struct ListLine {
  std::string text;
  screen::Attr attr;
};

// Blanks the list's rows and writes count lines from top on, line(k) for the k-th, with the
// pointer before line at. With no lines, only empty on the first row, and false.
bool DrawListLines(MeruState& s, size_t top, size_t at, size_t count, std::string_view empty,
                   const std::function<ListLine(size_t)>& line);

// "1-13 of 40": the lines shown from top of count.
std::string ListPosition(size_t top, size_t count);

// Moves the pointer at over count rows with Up, Down, PgUp, PgDn, Home or End, and the first row
// shown, top, so that the pointer stays among the rows shown. False for any other key, and for
// those keys on an empty list.
inline bool MovePointer(uint8_t code, size_t count, size_t rows, size_t& at, size_t& top) {
  if (count == 0) return false;
  switch (code) {
    case platform::keys::kUp:
      at = at > 0 ? at - 1 : 0;
      break;
    case platform::keys::kDown:
      at = std::min(at + 1, count - 1);
      break;
    case platform::keys::kPgUp:
      at = at > rows ? at - rows : 0;
      break;
    case platform::keys::kPgDn:
      at = std::min(at + rows, count - 1);
      break;
    case platform::keys::kHome:
      at = 0;
      break;
    case platform::keys::kEnd:
      at = count - 1;
      break;
    default:
      return false;
  }
  if (at < top) top = at;
  if (at >= top + rows) top = at - rows + 1;
  return true;
}

}  // namespace rwc::meru
