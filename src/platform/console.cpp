// The text screen grid.
#include "platform/console.h"

#include <algorithm>

#include "platform/cp437.h"

namespace rwc::platform {

namespace {

// The cells of a run of length from column that fall on the row, and the column the cursor goes
// to after it (past all of it, held at the last column).
struct Run {
  long first, last;
  int cursor;
};
Run OnRow(int column, long length) {
  const long end = static_cast<long>(column) + std::max(length, 0L);
  return {std::max<long>(column, 1), std::min<long>(end - 1, kColumns),
          end > kColumns ? kColumns : static_cast<int>(end)};
}

}  // namespace

void Console::Write(int row, int column, std::string_view cp437, Attr attr) {
  if (row < 1 || row > kRows) return;
  const Run run = OnRow(column, static_cast<long>(cp437.size()));
  for (long c = run.first; c <= run.last; ++c) {
    cells_[Index(row, static_cast<int>(c))] =
        Cell{static_cast<uint8_t>(cp437[static_cast<size_t>(c - column)]), attr};
  }
  MoveCursor(row, run.cursor);
}

void Console::Fill(int row, int column, uint8_t ch, int count, Attr attr) {
  if (row < 1 || row > kRows) return;
  const Run run = OnRow(column, count);
  if (run.first <= run.last) {
    const auto from = cells_.begin() + Index(row, static_cast<int>(run.first));
    std::fill(from, from + (run.last - run.first + 1), Cell{ch, attr});
  }
  MoveCursor(row, run.cursor);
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
