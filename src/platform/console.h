// The PC's 80 x 25 colour text screen as plain data: what every program draws on and reads back.
// Rows and columns are numbered from 1, as on the PC's BIOS-level screen positions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rwc::platform {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// Foreground 0-15, plus 16 for blinking; background 0-7.
struct Attr {
  uint8_t fg = 7;
  uint8_t bg = 0;
  friend bool operator==(Attr, Attr) = default;
};

struct Cell {
  uint8_t ch = ' ';  // code page 437
  Attr attr;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Cursor {
  int row = 1;
  int column = 1;
  bool visible = false;
  int first_scan = 6;  // underline: scan lines 6 to 7 of an 8-line cell
  int last_scan = 7;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class Console {
 public:
  Console() { Clear({7, 0}); }

  // Writes code-page-437 bytes from (row, column) onwards in attr; the cursor ends after the text.
  // Text that would run past column 80 is cut there: nothing ever wraps or scrolls.
  void Write(int row, int column, std::string_view cp437, Attr attr);
  // The same for one byte repeated count times.
  void Fill(int row, int column, uint8_t ch, int count, Attr attr);
  void Clear(Attr attr);

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  // The count characters shown from (row, column), as code-page-437 bytes.
  std::string Text(int row, int column, int count) const;
  // A whole row as UTF-8, for tests and diagnostics.
  std::string RowUtf8(int row) const;

  Cursor& cursor() { return cursor_; }
  const Cursor& cursor() const { return cursor_; }
  void MoveCursor(int row, int column) {
    cursor_.row = row;
    cursor_.column = column;
  }

  static bool Inside(int row, int column) {
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
  }

  friend bool operator==(const Console&, const Console&) = default;

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kRows * kColumns> cells_{};
  Cursor cursor_{};
};

}  // namespace rwc::platform
