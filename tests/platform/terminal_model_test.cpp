// What the painter's bytes show, read by a terminal emulator (libvterm): the same cells whether the
// terminal repeats and erases or not, after a whole screen and after each change.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "platform/terminal_render.h"

namespace rwc::platform::terminal {
namespace {

// Csi(29, 'b') gives ESC [ 29 b, the form that MultiByteRepeats scans for and the last test
// searches for.
std::string Csi(int number, char final) {
  return "\x1b[" + std::to_string(number) + final;
}

struct Capabilities {
  const char* name;
  int colors;
  GlyphSet glyphs;
  bool repeat, erase, background_erase, along_row, reset_before_move, bottom_right_scrolls;
};

TerminalStrings StringsFor(const Capabilities& terminal) {
  TerminalStrings strings;
  Renditions& r = strings.renditions;
  r.reset = "\x1b(B\x1b[m";
  r.bold = "\x1b[1m";
  r.blink = "\x1b[5m";
  r.reverse = "\x1b[7m";
  for (int color = 0; color < terminal.colors; ++color) {
    r.foreground.push_back(color < 8 ? Csi(30 + color, 'm') : Csi(90 + color - 8, 'm'));
    r.background.push_back(color < 8 ? Csi(40 + color, 'm') : Csi(100 + color - 8, 'm'));
  }
  strings.clear = "\x1b[H\x1b[2J";
  if (terminal.glyphs == GlyphSet::kLineDrawing || terminal.repeat) {
    strings.enter_line_drawing = "\x1b(0";
    strings.exit_line_drawing = "\x1b(B";
    strings.line_drawing_pairs = "qqxxllkkmmjjttuuwwvvnn00aa";
  }
  strings.move = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  };
  if (terminal.along_row) {
    strings.move_right = [](int count) { return Csi(count, 'C'); };
    strings.move_to_column = [](int column) { return Csi(column, 'G'); };
  }
  if (terminal.repeat) strings.repeat = [](int count) { return Csi(count, 'b'); };
  if (terminal.erase) {
    strings.erase_cells = [](int count) { return Csi(count, 'X'); };
    strings.erase_line = "\x1b[K";
  }
  strings.erase_in_background = terminal.background_erase;
  strings.reset_before_move = terminal.reset_before_move;
  strings.bottom_right_scrolls = terminal.bottom_right_scrolls;
  return strings;
}

// The terminal the bytes go to.
class Emulator {
 public:
  // UTF-8 is switched on before any byte arrives, otherwise the bytes of a Unicode glyph would be
  // read as separate characters. The screen layer needs its reset before cells are read from it.
  Emulator() : vt_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  // The screen belongs to the terminal and goes with it, so screen_ is not freed by itself.
  ~Emulator() { vterm_free(vt_); }
  // A copy would free the same terminal a second time.
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  // Takes the console's positions, which start at 1, and subtracts one for libvterm, which starts
  // at 0: row 1, column 80 is read at 0, 79.
  VTermScreenCell At(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// The character the emulator shows for a glyph of the painter.
uint32_t Shown(Glyph glyph) {
  // Outside the line-drawing set the glyph's character is already the code point shown.
  if (!glyph.line_drawing) return glyph.ch;
  switch (glyph.ch) {
    case U'q':
      return 0x2500;
    case U'x':
      return 0x2502;
    case U'l':
      return 0x250C;
    case U'0':  // libvterm shows the block as the letter itself
      return U'0';
    case U'a':
      return 0x2592;
    // A letter not listed gives 0, which Difference can never match because it turns an empty
    // cell's 0 into a blank. A new line-drawing glyph in PaintRuns therefore fails until it is
    // added here.
    default:
      return 0;
  }
}

int Color(const VTermColor& color, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  return VTERM_COLOR_IS_INDEXED(&color) ? color.indexed.idx : -2;
}

// Whether the emulator's cell looks like the console's: a blank shows only its background (its
// foreground and bold too, reversed), the cell under the cursor counts whole.
std::string Difference(const VTermScreenCell& got, const Cell& cell, int colors, GlyphSet glyphs,
                       bool cursor) {
  const CellLook look = LookFor(cell.attr, colors);
  Glyph glyph = GlyphFor(look.blank ? ' ' : cell.ch, glyphs);
  glyph.ch = Shown(glyph);
  const uint32_t got_ch = got.chars[0] == 0 ? U' ' : got.chars[0];
  const auto color = [&](int c) { return colors == 0 ? -1 : c; };
  std::string out;
  const auto check = [&](bool same, const std::string& what) {
    if (!same) out += what + " ";
  };
  // A full block looks the same as a blank on the block's colour.
  if (glyph.ch == U'\u2588' && got_ch == U' ' && !look.reverse && got.attrs.reverse == 0 &&
      colors > 0 && Color(got.bg, false) == look.fg) {
    return (got.attrs.blink != 0) == look.blink ? "" : "blink ";
  }
  const bool blank = glyph.ch == U' ';
  check((got.attrs.reverse != 0) == look.reverse, "reverse");
  check((got.attrs.blink != 0) == look.blink, "blink");
  if (!blank || cursor) {
    check(got_ch == glyph.ch, "glyph " + std::to_string(got_ch));
    check(Color(got.fg, true) == color(look.fg), "fg " + std::to_string(Color(got.fg, true)));
    check((got.attrs.bold != 0) == look.bold, "bold");
  } else {
    check(got_ch == U' ', "glyph " + std::to_string(got_ch));
    if (look.reverse) {
      check(Color(got.fg, true) == color(look.fg), "fg");
      check((got.attrs.bold != 0) == look.bold, "bold");
    }
  }
  if (colors > 0 && (!look.reverse || !blank || cursor)) {
    check(Color(got.bg, false) == look.bg, "bg " + std::to_string(Color(got.bg, false)));
  }
  return out;
}

// Repeats of a character of more than one byte: terminfo's rep takes one byte, and some terminals
// (tmux) repeat nothing else.
int MultiByteRepeats(const std::string& bytes) {
  int count = 0;
  // Digits after ESC [ are skipped to reach the final letter. A sequence with a semicolon, such as
  // a move, stops at it and is not counted.
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
    // UTF-8 continuation bytes have 10 as their top bits: 0x80 & 0xC0 is 0x80 and counts, while q,
    // 0x71, gives 0x40 and does not. A sequence at position 0 has no byte before it to look at.
    if (end < bytes.size() && bytes[end] == 'b' && at > 0 &&
        (static_cast<unsigned char>(bytes[at - 1]) & 0xC0) == 0x80)
      ++count;
  }
  return count;
}

// A screen of runs of like cells, as the programs draw them: bars, frames, blanks and text.
void PaintRuns(Console& console, std::mt19937& random, int first_row, int last_row) {
  static constexpr uint8_t kGlyphs[] = {' ', ' ', ' ', 'a', 'B', 196, 205, 179, 219, 177, 130, 16};
  for (int row = first_row; row <= last_row; ++row) {
    int column = 1;
    while (column <= kColumns) {
      const int length =
          std::min(kColumns - column + 1,
                   static_cast<int>(random() % 3 == 0 ? random() % 40 + 1 : random() % 4 + 1));
      const uint8_t glyph = kGlyphs[random() % sizeof kGlyphs];
      const Attr attr{static_cast<uint8_t>(random() % 32), static_cast<uint8_t>(random() % 8)};
      console.Fill(row, column, glyph, length, attr);
      column += length;
    }
  }
}

TEST(PainterOnAnEmulator, EveryCellShowsAsTheConsoleHasIt) {
  const Capabilities terminals[] = {
      // name, colours, glyphs, repeat, erase, background erase, along the row, reset before a
      // move, bottom right scrolls
      {"xterm-256color", 16, GlyphSet::kUnicode, true, true, true, true, false, false},
      {"screen", 16, GlyphSet::kUnicode, false, true, false, true, false, false},
      {"linux", 8, GlyphSet::kUnicode, false, true, true, true, true, false},
      {"no movement along a row", 8, GlyphSet::kUnicode, true, false, true, false, false, true},
      {"monochrome", 0, GlyphSet::kUnicode, true, true, false, true, false, false},
      {"line drawing", 8, GlyphSet::kLineDrawing, true, true, true, true, false, false},
      {"bare", 8, GlyphSet::kLineDrawing, false, false, false, false, true, true},
  };
  for (const auto& terminal : terminals) {
    std::mt19937 random(7);
    Painter painter(StringsFor(terminal), terminal.colors, terminal.glyphs);
    Emulator emulator;
    Console console;
    console.Clear({7, 1});
    for (int frame = 0; frame < 12; ++frame) {
      if (frame % 4 == 0) {
        // A whole new screen, as after a resize or Ctrl+Z and fg.
        PaintRuns(console, random, 1, kRows);
        painter.Forget();
      } else {
        // A box opens or closes, a pointer moves.
        const int top = static_cast<int>(random() % kRows) + 1;
        PaintRuns(console, random, top, std::min(kRows, top + static_cast<int>(random() % 6)));
      }
      std::optional<std::pair<int, int>> cursor;
      if (frame % 3 == 1) {
        cursor = std::pair(static_cast<int>(random() % kRows) + 1,
                           static_cast<int>(random() % kColumns) + 1);
      }
      const std::string sent = painter.Update(console, cursor);
      EXPECT_EQ(MultiByteRepeats(sent), 0) << terminal.name << ", frame " << frame;
      emulator.Feed(sent);
      for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
          if (terminal.bottom_right_scrolls && row == kRows && column == kColumns) continue;
          const Cell& cell = console.At(row, column);
          const bool at_cursor = cursor && cursor->first == row && cursor->second == column;
          const std::string difference = Difference(emulator.At(row, column), cell, terminal.colors,
                                                    terminal.glyphs, at_cursor);
          ASSERT_EQ(difference, "") << terminal.name << ", frame " << frame << ", row " << row
                                    << ", column " << column << ", PC character " << int{cell.ch}
                                    << " in " << int{cell.attr.fg} << " on " << int{cell.attr.bg};
        }
      }
    }
  }
}

TEST(PainterOnAnEmulator, RunsGoAsRepeatsAndErasesOnlyWhereTheTerminalHasThem) {
  Console console;
  console.Clear({7, 1});
  console.Fill(1, 1, ' ', kColumns, {0, 7});  // a bar
  console.Write(1, 3, "F1-Help", {0, 7});
  console.Fill(4, 13, 196, 30, {7, 1});               // a frame's line
  console.Fill(6, 1, ' ', kColumns, {0, 3});          // a pointer's bar
  console.Write(6, 3, "\x10   1   Johnson", {0, 3});  // and its text
  console.Fill(10, 21, 219, 40, {4, 1});              // a bar chart's full blocks
  struct Case {
    Capabilities terminal;
    bool repeats, erases_lines;
  };
  const Case cases[] = {
      {{"xterm-256color", 16, GlyphSet::kUnicode, true, true, true, true, false, false},
       true,
       true},
      {{"screen", 16, GlyphSet::kUnicode, false, true, false, true, false, false}, false, false},
      {{"linux", 8, GlyphSet::kUnicode, false, true, true, true, true, false}, false, true},
  };
  size_t bytes_with_runs = 0;
  size_t bytes_without = 0;
  for (const auto& c : cases) {
    Painter painter(StringsFor(c.terminal), c.terminal.colors, c.terminal.glyphs);
    const std::string bytes = painter.Update(console, std::nullopt);
    EXPECT_EQ(bytes.find("\x1b[29b") != std::string::npos, c.repeats) << c.terminal.name;
    EXPECT_EQ(bytes.find("\x1b[K") != std::string::npos, c.erases_lines) << c.terminal.name;
    // Red full blocks go as blanks on red, which repeat as one byte.
    EXPECT_EQ(bytes.find("\x1b[41m \x1b[39b") != std::string::npos, c.repeats) << c.terminal.name;
    // Without erasing in the background, every cell is written as ever.
    if (!c.terminal.background_erase) {
      EXPECT_EQ(bytes.find('X'), std::string::npos) << c.terminal.name;
      bytes_without = bytes.size();
    }
    if (c.repeats) bytes_with_runs = bytes.size();
  }
  EXPECT_LT(bytes_with_runs * 10, bytes_without);
}

}  // namespace
}  // namespace rwc::platform::terminal
