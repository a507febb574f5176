// The yardstick for the terminal benchmark: a plain ncursesw program painting a full 80 x 25
// screen like the system's (background, bars, frames, a table, several colours). 'n' repaints the
// whole screen unchanged; 'q' quits.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// attr_set replaces both the attributes and the pair, so nothing carries over from the previous
// call.
void Put(int row, int column, const wchar_t* text, short pair, attr_t attributes = A_NORMAL) {
  attr_set(attributes, pair, nullptr);
  mvaddwstr(row, column, text);
}

// The position is set afresh for each glyph, one column apart, so a glyph must be one cell wide. A
// count of 58 from column 10 ends at 67, just short of the corner at 68.
void Repeat(int row, int column, const wchar_t* glyph, int count, short pair,
            attr_t attributes = A_NORMAL) {
  attr_set(attributes, pair, nullptr);
  for (int i = 0; i < count; ++i) mvaddwstr(row, column + i, glyph);
}

void Paint() {
  // The background goes first because later calls overwrite its cells; nothing reaches the
  // terminal until refresh().
  for (int row = 0; row < 25; ++row) Repeat(row, 0, L" ", 80, 1);
  Repeat(0, 0, L" ", 80, 2);
  Put(0, 1, L"F1-Help", 2);
  Put(0, 23, L"B A R E   S C R E E N", 2);
  Put(0, 69, L"F2-Options", 2);
  Put(1, 1, L"Ready", 1, A_BOLD);
  Put(3, 9, L"╔", 3, A_BOLD);
  Repeat(3, 10, L"═", 58, 3, A_BOLD);
  Put(3, 68, L"╗", 3, A_BOLD);
  for (int row = 4; row <= 18; ++row) {
    Put(row, 9, L"║", 3, A_BOLD);
    Put(row, 68, L"║", 3, A_BOLD);
  }
  Put(19, 9, L"╚", 3, A_BOLD);
  Repeat(19, 10, L"═", 58, 3, A_BOLD);
  Put(19, 68, L"╝", 3, A_BOLD);
  Put(5, 13, L"┌────────────────────┬────────────────────┐", 1, A_BOLD);
  for (int row = 6; row <= 15; ++row) {
    Put(row, 13, L"│", 1, A_BOLD);
    Put(row, 34, L"│", 1, A_BOLD);
    Put(row, 55, L"│", 1, A_BOLD);
  }
  Put(16, 13, L"└────────────────────┴────────────────────┘", 1, A_BOLD);
  for (short i = 0; i < 6; ++i) {
    // Rows 7 to 12 take pairs 4 to 9, which main must have initialised.
    const short pair = static_cast<short>(4 + i);
    const std::wstring label = L"Colour " + std::to_wstring(i) + L" on 1";
    Put(7 + i, 15, label.c_str(), pair, A_BOLD);
    Repeat(7 + i, 36, L"█", 10, pair, A_BOLD);
    Repeat(7 + i, 46, L"░", 8, pair, A_BOLD);
  }
  Put(14, 15, L"► pointer  ↑↑ ↓↓ ∙", 1, A_BOLD);
  Repeat(20, 11, L" ", 58, 10);
  // Filling the bottom right cell can make curses return an error, as the cursor cannot advance;
  // Repeat ignores it.
  Repeat(24, 0, L" ", 80, 2);
  Put(24, 2, L"q-Quit   ◄─┘ Echo   c-Cursor   b-Bell   w-Wait   f-Fatal   x-Exec", 2);
}

}  // namespace

int main() {
  // Must precede initscr, so that curses encodes the wide characters for the user's locale.
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  init_pair(2, COLOR_BLACK, COLOR_WHITE);
  init_pair(3, COLOR_YELLOW, COLOR_BLUE);
  init_pair(4, COLOR_GREEN, COLOR_BLUE);
  init_pair(5, COLOR_RED, COLOR_BLUE);
  init_pair(6, COLOR_CYAN, COLOR_BLUE);
  init_pair(7, COLOR_MAGENTA, COLOR_BLUE);
  init_pair(8, COLOR_YELLOW, COLOR_BLUE);
  init_pair(9, COLOR_WHITE, COLOR_BLUE);
  init_pair(10, COLOR_BLACK, COLOR_BLACK);
  Paint();
  refresh();
  for (;;) {
    const int key = getch();
    // ERR also ends the loop, so lost input cannot make it spin; any other key repaints.
    if (key == 'q' || key == ERR) break;
    Paint();
    // Curses sends only cells that differ from the last refresh, so an identical repaint costs
    // almost no output.
    refresh();
  }
  endwin();
  return 0;
}
