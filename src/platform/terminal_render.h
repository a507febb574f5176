// The pure half of the terminal device: which cells changed, how a PC colour and a code-page-437
// glyph look on the terminal at hand, and what a too-small terminal is told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

namespace rwc::platform::terminal {

// Cells of one row, from column for length cells (positions as in Console: from 1).
struct Run {
  int row = 1;
  int column = 1;
  int length = 0;
  friend bool operator==(const Run&, const Run&) = default;
};

// The runs of cells in which next differs from shown, row by row; every cell when nothing is
// shown yet. Unchanged gaps of a few cells are taken into a run: moving the cursor over them costs
// more than writing them again.
std::vector<Run> ChangedRuns(const Console* shown, const Console& next);

enum class GlyphSet {
  kUnicode,      // a UTF-8 locale: every glyph as its Unicode character
  kLineDrawing,  // the terminal's line-drawing set for lines, corners and blocks, ASCII otherwise
  kAscii,
};

struct Glyph {
  char32_t ch = ' ';
  // ch is the VT100 letter of a line-drawing character (curses' ACS_ names), not a character.
  bool line_drawing = false;
  friend bool operator==(Glyph, Glyph) = default;
};

Glyph GlyphFor(uint8_t cp437, GlyphSet set);

// The curses colour number of PC colour 0-7: curses counts red before blue.
int CursesColour(int pc_colour);

struct CellLook {
  int fg = 7;  // curses colour numbers
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  // The foreground is the background's colour: nothing of the glyph shows, so draw a blank. Keeps
  // the colour pairs needed within what 8-colour terminals offer.
  bool blank = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// How a PC attribute looks on a terminal with colours colours (0: none at all).
CellLook LookFor(Attr attr, int colours);

// What a terminal smaller than the screen shows instead of it.
std::string SizeMessage(int rows, int columns);

}  // namespace rwc::platform::terminal
