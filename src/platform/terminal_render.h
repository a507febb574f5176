// The pure half of the terminal device: how a PC colour and a code-page-437 glyph look on the
// terminal at hand, the bytes that bring the terminal from one screen to the next, and what a
// too-small terminal is told.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/viewport.h"

namespace rwc::platform::terminal {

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

// In an 8-bit locale (Latin-1 and the like), the bytes of the locale's own character set for each
// CP437 character it has; empty where it lacks one, and for printable ASCII, which every locale
// shares. Reads the LC_CTYPE in force.
using LocaleGlyphs = std::array<std::string, 256>;
LocaleGlyphs GlyphsOfLocale();

// The curses colour number of PC colour 0-7: curses counts red before blue.
int CursesColor(int pc_color);

// Which colours the PC's 16 take: the terminal's own first 16 (its palette decides how they look,
// colour 6 often olive or yellow), or those of the 256-colour palette nearest the PC's.
enum class Palette { kTerminal, kPc };

// The palette for a terminal of terminal_colours colours, given COLORTERM and RWC_PALETTE (either
// may be null): the PC's on 256 colours or on a truecolor terminal, unless RWC_PALETTE is
// "terminal".
Palette PaletteFor(int terminal_colors, const char* colorterm, const char* rwc_palette);

// The 256-colour palette's index nearest PC colour 0-15 (0 black ... 6 brown ... 15 bright white).
int PcPaletteIndex(int pc_color);

// The colour number to ask the terminal for (setaf, setab) for curses colour number 0-15.
int TerminalColor(int curses_color, Palette palette);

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
CellLook LookFor(Attr attr, int colors);

// What one cell of the terminal shows.
struct TermCell {
  Glyph glyph;
  CellLook look;
};

// Whether a cell showing shown looks the same as one showing next. A blank shows nothing of its
// foreground, so blanks that differ only there (or in bold) look alike; reversed, the foreground
// is what shows. The cell under the cursor counts whole: some terminals draw the cursor in the
// cell's foreground colour.
bool LooksSame(const TermCell& shown, const TermCell& next, bool under_cursor);

// The terminal's own strings for renditions, ready to send.
struct Renditions {
  std::string reset;  // also ends the line-drawing set on some terminals
  std::string bold, blink, reverse;
  // By curses colour number; empty on a terminal without colours.
  std::vector<std::string> foreground, background;
};

// The bytes that change the terminal's rendition from from (nullopt: not known) to to. Attributes
// cannot be switched off one by one, so losing one resets the lot. Select Graphic Rendition
// sequences that follow each other are sent as one.
std::string RenditionChange(const std::optional<CellLook>& from, const CellLook& to,
                            const Renditions& renditions);

// "ESC [ a m ESC [ b m" as "ESC [ a ; b m": a terminal applies the parameters in turn either way.
std::string MergeRenditionSequences(std::string_view bytes);

// A terminal's cursor position report (ESC [ row ; column R) found in bytes read from it.
struct CursorReport {
  size_t at = 0;      // where the report starts in the bytes
  size_t length = 0;  // its bytes
  int row = 0;
  int column = 0;
};
// The first complete report in bytes; typed keys may stand before and after it.
std::optional<CursorReport> FindCursorReport(std::string_view bytes);

// What the painter needs of the terminal, every string ready to send.
struct TerminalStrings {
  Renditions renditions;
  std::string clear;
  std::string enter_line_drawing, exit_line_drawing;
  // The terminal's character for each VT100 line-drawing letter it has (terminfo's acsc pairs).
  std::string line_drawing_pairs;
  // Cursor addressing, rows and columns from 1.
  std::function<std::string(int row, int column)> move;
  // Within the row: count columns to the right (cuf), and to a column (hpa); empty where the
  // terminal has no such movement.
  std::function<std::string(int count)> move_right;
  std::function<std::string(int column)> move_to_column;
  // The terminal may not move the cursor with an attribute on: reset first.
  bool reset_before_move = false;
  // Writing the terminal's bottom right cell scrolls the screen: it stays unwritten.
  bool bottom_right_scrolls = false;
  // The bytes that repeat the glyph just written count more times (terminfo's rep); empty where
  // the terminal cannot.
  std::function<std::string(int count)> repeat;
  // Erasing count cells from the cursor on, which stays where it is (ech); empty where the
  // terminal cannot. erase_line erases to the end of the row (el).
  std::function<std::string(int count)> erase_cells;
  std::string erase_line;
  // Clearing and erasing leave the current background (bce); otherwise the terminal's own.
  bool erase_in_background = false;
  // Outside UTF-8, the locale's own characters, which come before the line-drawing set and ASCII.
  LocaleGlyphs locale_glyphs{};
  // Where the console sits in the window; the console rows it leaves out are never sent, and
  // move takes window positions.
  Viewport viewport;
};

// Keeps what the terminal shows and works out the bytes for the next screen: only cells that look
// different are sent, a short unchanged gap is written over when that is cheaper than moving, a
// blank takes whatever foreground is current, and no rendition is sent twice. Where the terminal
// repeats and erases, a run of like cells is sent as one glyph and a repeat, or as an erase, and
// a whole screen is cleared in its commonest background first.
class Painter {
 public:
  Painter(TerminalStrings strings, int colors, GlyphSet glyphs);

  // The bytes that turn the terminal into next, the cursor left at cursor (when it is shown);
  // nothing when it shows next already.
  std::string Update(const Console& next, std::optional<std::pair<int, int>> cursor);
  // The terminal's screen, rendition and cursor are no longer known (resized, resumed, or written
  // by others): the next update clears the screen and writes it whole.
  void Forget();
  // The rendition alone is no longer known.
  void ForgetRendition();

 private:
  struct State {
    std::optional<CellLook> rendition;
    std::optional<bool> line_drawing;  // whether the line-drawing set is selected
    int row = 0;                       // where the cursor is; 0: not known
    int column = 0;
  };

  TermCell Appearance(const Cell& cell) const;
  void AppendGlyph(std::string& out, Glyph glyph) const;
  // After the rendition was reset: the reset may have ended the line-drawing set.
  void NoteReset();
  // Appends cell to out at the cursor and keeps track of the rendition, the character set and
  // the cursor; returns what the terminal then shows there.
  TermCell Emit(std::string& out, const TermCell& cell, bool under_cursor);
  void MoveTo(std::string& out, int row, int column);
  // Takes the cursor to row and column: moved there, or through the cells before it written
  // again where that is shorter.
  void Reach(std::string& out, int row, int column);
  // The rendition a blank is written in: its own, or the current one where that looks the same.
  CellLook BlankLook(const CellLook& wanted, bool under_cursor) const;
  void SetRendition(std::string& out, const CellLook& look);
  // Clears the terminal for a whole new screen.
  void ClearFor(std::string& out, const std::array<TermCell, kRows * kColumns>& wanted);
  // Sends the wanted cells from column to last of row, all like the first, as a repeat or an
  // erase when that is the cheapest; returns false, sending nothing, where writing them one by one
  // is. to_end: the rest of the row is like them too; more_on_row: something after them changes.
  bool SendRun(std::string& out, int row, int column, int last, bool to_end, bool more_on_row);
  // In UTF-8 a line or the shaded background may be repeated through the line-drawing set,
  // whose line and checkerboard are the same glyphs, where the terminal's acsc has them: then
  // repeated takes the set's letter, and the bytes of switching to the set and back are returned.
  size_t LineDrawingStandIn(TermCell& repeated) const;
  // A run of full blocks looks the same as blanks on the block's colour, which repeat as one
  // byte. Worth it only where the change of background there and back costs less than the run's
  // glyphs; with 16 colours and more, where the block's colour is a background colour too. When it
  // is, best takes its cost, sequence the repeat and repeated the blank that stands in.
  bool BlocksAsBlanks(const TermCell& cell, int count, size_t& best, std::string& sequence,
                      TermCell& repeated) const;
  // The run of the wanted cells from first (at column) to last, as repeated written once and
  // the repeat's sequence.
  void WriteRepeat(std::string& out, size_t first, int column, int last, const TermCell& repeated,
                   const std::string& sequence);
  // The run of the wanted cells from first (at column) to end, erased by sequence.
  void WriteErase(std::string& out, size_t first, int column, int end, const std::string& sequence);
  bool Erases() const;
  // Where the cursor is after the clear.
  void HomeAfterClear();

  TerminalStrings strings_;
  int colors_;
  GlyphSet glyphs_;
  std::array<TermCell, kRows * kColumns> shown_{};
  std::array<TermCell, kRows * kColumns> wanted_{};
  bool shown_valid_ = false;
  std::array<char, 128> line_drawing_map_{};
  State state_;
};

}  // namespace rwc::platform::terminal
