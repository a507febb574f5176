// The text screen grid.
#include "platform/console.h"

#include "platform/cp437.h"

namespace rwc::platform {

void Console::Write(int row, int column, std::string_view cp437, Attr attr) {
  if (row < 1 || row > kRows) return;
  for (char c : cp437) {
    if (column >= 1 && column <= kColumns) {
      cells_[Index(row, column)] = Cell{static_cast<uint8_t>(c), attr};
    }
    ++column;
  }
  MoveCursor(row, column > kColumns ? kColumns : column);
}

void Console::Fill(int row, int column, uint8_t ch, int count, Attr attr) {
  Write(row, column, std::string(static_cast<size_t>(count > 0 ? count : 0), static_cast<char>(ch)),
        attr);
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
