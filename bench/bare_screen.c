// The yardstick of the terminal benchmark: a plain C ncursesw program, linking nothing but curses
// and the C library, painting a full 80 x 25 screen like the system's (background, bars, frames,
// a table, several colours). 'n' repaints the whole screen unchanged; 'q' quits.
//
// usage: bench_bare_screen [FILE]
// With FILE, the file is first replaced the way meru replaces rwc.ovl on its way back to the
// Functions Menu (a new file flushed, renamed over the old one, the directory flushed), so that
// the road back to meru has a floor that pays the same flushes.
#define _GNU_SOURCE
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <libgen.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wchar.h>

static void Put(int row, int column, const wchar_t* text, short pair, attr_t attributes) {
  attr_set(attributes, pair, NULL);
  mvaddwstr(row, column, text);
}

static void Repeat(int row, int column, const wchar_t* glyph, int count, short pair,
                   attr_t attributes) {
  attr_set(attributes, pair, NULL);
  for (int i = 0; i < count; ++i) mvaddwstr(row, column + i, glyph);
}

static void Paint(void) {
  for (int row = 0; row < 25; ++row) Repeat(row, 0, L" ", 80, 1, A_NORMAL);
  Repeat(0, 0, L" ", 80, 2, A_NORMAL);
  Put(0, 1, L"F1-Help", 2, A_NORMAL);
  Put(0, 23, L"B A R E   S C R E E N", 2, A_NORMAL);
  Put(0, 69, L"F2-Options", 2, A_NORMAL);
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
    const short pair = (short)(4 + i);
    wchar_t label[32];
    swprintf(label, 32, L"Colour %d on 1", i);
    Put(7 + i, 15, label, pair, A_BOLD);
    Repeat(7 + i, 36, L"█", 10, pair, A_BOLD);
    Repeat(7 + i, 46, L"░", 8, pair, A_BOLD);
  }
  Put(14, 15, L"► pointer  ↑↑ ↓↓ ∙", 1, A_BOLD);
  Repeat(20, 11, L" ", 58, 10, A_NORMAL);
  Repeat(24, 0, L" ", 80, 2, A_NORMAL);
  Put(24, 2, L"q-Quit   ◄─┘ Echo   c-Cursor   b-Bell   w-Wait   f-Fatal   x-Exec", 2, A_NORMAL);
}

// The same steps, in the same order, as the system's replacement of a text file.
static int ReplaceFile(const char* path, const char* content) {
  char temp[4096];
  char dir_buffer[4096];
  snprintf(dir_buffer, sizeof dir_buffer, "%s", path);
  const char* dir = dirname(dir_buffer);
  snprintf(temp, sizeof temp, "%s/.bare.XXXXXX", dir);
  const int fd = mkstemp(temp);
  if (fd < 0) return 0;
  struct stat old;
  int ok = stat(path, &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0;
  const size_t length = strlen(content);
  ok = ok && write(fd, content, length) == (ssize_t)length;
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp, path) == 0;
  if (!ok) {
    unlink(temp);
    return 0;
  }
  const int dir_fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync(dir_fd);
    close(dir_fd);
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc > 1 && !ReplaceFile(argv[1], "\"\",\"w\",\"n\",1,\"1\",1\r\n")) {
    perror(argv[1]);
    return 1;
  }
  setlocale(LC_ALL, "");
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
    if (key == 'q' || key == ERR) break;
    Paint();
    refresh();
  }
  endwin();
  return 0;
}
