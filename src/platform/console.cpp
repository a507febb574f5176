// The text screen grid.
#include "platform/console.h"

#include <algorithm>

#include "platform/cp437.h"

namespace rwc::platform {

void Console::Write(int row, int column, std::string_view cp437, Attr attr) {
  if (row < 1 || row > kRows) return;
  // Only the part of the text that falls on the row is kept; the cursor goes past all of it.
  const long end = static_cast<long>(column) + static_cast<long>(cp437.size());
  const long first = std::max<long>(column, 1);
  const long last = std::min<long>(end - 1, kColumns);
  for (long c = first; c <= last; ++c) {
    cells_[Index(row, static_cast<int>(c))] =
        Cell{static_cast<uint8_t>(cp437[static_cast<size_t>(c - column)]), attr};
  }
  MoveCursor(row, end > kColumns ? kColumns : static_cast<int>(end));
}

void Console::Fill(int row, int column, uint8_t ch, int count, Attr attr) {
  if (row < 1 || row > kRows) return;
  const long end = static_cast<long>(column) + std::max(count, 0);
  const long first = std::max<long>(column, 1);
  const long last = std::min<long>(end - 1, kColumns);
  if (first <= last) {
    const auto from = cells_.begin() + Index(row, static_cast<int>(first));
    std::fill(from, from + (last - first + 1), Cell{ch, attr});
  }
  MoveCursor(row, end > kColumns ? kColumns : static_cast<int>(end));
}

void Console::Clear(Attr attr) {
  cells_.fill(Cell{' ', attr});
  MoveCursor(1, 1);
}

std::string Console::Text(int row, int column, int count) const {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += Inside(row, column + i) ? static_cast<char>(At(row, column + i).ch) : ' ';
  }
  return out;
}

std::string Console::RowUtf8(int row) const {
  return cp437::ToUtf8(Text(row, 1, kColumns));
}

}  // namespace rwc::platform
