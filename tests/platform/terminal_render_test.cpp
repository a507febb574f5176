// The pure half of the terminal device: colours, glyph fallbacks and the bytes the painter sends.
#include "platform/terminal_render.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace rwc::platform::terminal {
namespace {

// Every byte's glyph leads back to that byte, in one character and in a whole text; byte 0 and
// the blank share a glyph, which comes back as the blank. A character the PC lacks, or broken
// UTF-8, becomes nothing or "?".
TEST(CodePage437, EveryGlyphLeadsBackToItsByte) {
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) {
    const auto b = static_cast<uint8_t>(byte);
    // FromUnicode gives an optional, so comparing it with a plain byte also fails when the
    // character is not found at all.
    EXPECT_EQ(cp437::FromUnicode(cp437::ToUnicode(b)), b) << byte;
    bytes += static_cast<char>(b);
  }
  EXPECT_EQ(cp437::FromUnicode(cp437::ToUnicode(0)), uint8_t{32});
  EXPECT_EQ(cp437::FromUtf8(cp437::ToUtf8(bytes)), bytes);
  EXPECT_EQ(cp437::FromUnicode(U'\u20AC'), std::nullopt);
  // The no-break space has a byte of its own, 255, and is not folded into the ordinary blank, 32.
  EXPECT_EQ(cp437::FromUnicode(U'\u00A0'), uint8_t{255});
  // Replacement goes by character, not by byte: the three bytes of the euro sign give one "?", and
  // the stray 0xFF, which cannot begin a UTF-8 character, gives the second.
  EXPECT_EQ(cp437::FromUtf8("M\xC3\xBCller \xE2\x82\xAC\xFF"), "M\x81ller ??");
  EXPECT_EQ(cp437::FromUtf8("a\x7F\tb"), "a??b");  // controls are not the PC's glyphs
}

// Strings as xterm's terminfo entry has them.
Renditions XtermRenditions(int colors) {
  // Colours 0 to 7 take the codes 30-37 and 40-47, colours 8 to 15 the codes 90-97 and 100-107.
  // Colour 11 has the digit 11 % 8 = 3, so its foreground is "\x1b[93m". With colors at 0 both
  // lists stay empty, which is the monochrome terminal of the tests below.
  Renditions r;
  r.reset = "\x1b(B\x1b[m";
  r.bold = "\x1b[1m";
  r.blink = "\x1b[5m";
  r.reverse = "\x1b[7m";
  for (int color = 0; color < colors; ++color) {
    const std::string n = std::to_string(color % 8);
    r.foreground.push_back(color < 8 ? "\x1b[3" + n + "m" : "\x1b[9" + n + "m");
    r.background.push_back(color < 8 ? "\x1b[4" + n + "m" : "\x1b[10" + n + "m");
  }
  return r;
}

// Movement along a row, repeats, erases and the line-drawing pairs stay unset here, so the byte
// strings expected below hold whole "row;column" moves and blanks written out one by one. A test
// that needs one of these abilities adds it to the result before building its painter.
TerminalStrings XtermStrings(int colors) {
  TerminalStrings strings;
  strings.renditions = XtermRenditions(colors);
  strings.clear = "\x1b[H\x1b[2J";
  strings.enter_line_drawing = "\x1b(0";
  strings.exit_line_drawing = "\x1b(B";
  strings.move = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  };
  return strings;
}

std::string Blanks(int count) {
  return std::string(static_cast<size_t>(count), ' ');
}

TEST(Painter, FirstFrameClearsAndWritesEveryCellAnUnchangedFrameNothing) {
  Painter painter(XtermStrings(16), 16, GlyphSet::kUnicode);
  const Console console;
  // The clear string ends with the cursor at the top left, so row 1 is written with no move before
  // it. Colours are sent once, since every cell of a new console looks the same.
  std::string whole = "\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[37;40m" + Blanks(80);
  // Each later row begins with a move of its own: having filled column 80, the painter does not
  // count on the terminal to wrap to the next row.
  for (int row = 2; row <= kRows; ++row)
    whole += "\x1b[" + std::to_string(row) + ";1H" + Blanks(80);
  EXPECT_EQ(painter.Update(console, std::nullopt), whole);
  EXPECT_EQ(painter.Update(console, std::nullopt), "");
  // Forget drops what the painter believes is on the screen, so the same console is sent in full
  // again, reset and clear included.
  painter.Forget();
  EXPECT_EQ(painter.Update(console, std::nullopt), whole);

  TerminalStrings scrolling = XtermStrings(16);
  scrolling.bottom_right_scrolls = true;
  Painter careful(std::move(scrolling), 16, GlyphSet::kUnicode);
  // The bottom right cell is left out where writing it would scroll the screen. It is the last
  // cell sent and a one-byte blank, so exactly one byte is missing.
  EXPECT_EQ(careful.Update(console, std::nullopt), whole.substr(0, whole.size() - 1));
}

// Each case starts from a screen of {7, 1} already sent, so the terminal stands at white on blue
// (curses 7 on 4) and the expected bytes are the change alone. Colours in the calls are in PC
// order, those in the bytes in curses order: PC 14 is curses 11, hence 93.
TEST(Painter, SendsOnlyWhatLooksDifferent) {
  struct Case {
    const char* what;
    void (*change)(Console&);
    std::optional<std::pair<int, int>> cursor;
    std::string bytes;
  };
  const Case cases[] = {
      {"a short gap is written over, a long one moved across",
       [](Console& c) {
         // From "a" to "b" the gap is columns 11 to 14, four blanks, which is shorter than the
         // seven bytes of "\x1b[3;15H". From "b" to "c" it is columns 16 to 29, fourteen blanks,
         // so the seven-byte move wins.
         c.Write(3, 10, "a", {7, 1});
         c.Write(3, 15, "b", {7, 1});
         c.Write(3, 30, "c", {7, 1});
       },
       std::nullopt, "\x1b[3;10Ha    b\x1b[3;30Hc"},
      {"a blank whose foreground alone changes",
       [](Console& c) {
         c.Fill(5, 1, ' ', 10, {14, 1});
       },
       std::nullopt, ""},
      {"the foreground of a blank shows under the cursor",
       [](Console& c) {
         // Three blanks change but one is sent, the one at column 2 under the cursor. Writing it
         // carries the cursor on to column 3, so a second move must bring it back.
         c.Fill(5, 1, ' ', 3, {14, 1});
       },
       std::pair(5, 2), "\x1b[5;2H\x1b[93m \x1b[5;2H"},
      {"a blank's background shows; it keeps the foreground there is",
       [](Console& c) {
         // The new foreground, 15, is not sent because a blank does not show it; the background
         // change alone goes out. The painter therefore has to track the rendition the terminal
         // really has, not the attribute of the cell.
         c.Fill(5, 1, ' ', 4, {15, 2});
       },
       std::nullopt, "\x1b[5;1H\x1b[42m    "},
      {"blinking is kept on blanks",
       [](Console& c) {
         // 23 is 16 + 7: the blink flag on top of colour 7, so the colours stay and only blinking
         // is switched on.
         c.Fill(5, 1, ' ', 2, {23, 1});
       },
       std::nullopt, "\x1b[5;1H\x1b[5m  "},
      {"a blank between like glyphs changes no colour",
       [](Console& c) {
         c.Write(5, 1, "\x10 .", {15, 1});
       },
       std::nullopt, "\x1b[5;1H\x1b[97m\u25BA ."},
      {"a glyph whose foreground alone changes",
       [](Console& c) {
         c.Write(5, 1, "ab", {15, 1});
         c.Write(5, 3, "c", {15, 2});
       },
       std::nullopt, "\x1b[5;1H\x1b[97mab\x1b[42mc"},
  };
  for (const auto& c : cases) {
    Painter painter(XtermStrings(16), 16, GlyphSet::kUnicode);
    Console console;
    console.Clear({7, 1});
    painter.Update(console, std::nullopt);
    c.change(console);
    EXPECT_EQ(painter.Update(console, c.cursor), c.bytes) << c.what;
    // The second call must find nothing left to do, with the cursor too: neither its cell nor its
    // position is sent again while both stay the same.
    EXPECT_EQ(painter.Update(console, c.cursor), "") << c.what;
  }
}

// With no colours, a background other than black shows as reverse, so PC backgrounds 1 and 2 look
// alike and changing between them sends nothing. Bold and reverse count even on a blank here,
// unlike a foreground colour on a colour terminal.
TEST(Painter, WithoutColorsABlankShowsItsReverseAndBold) {
  Painter painter(XtermStrings(0), 0, GlyphSet::kUnicode);
  Console console;
  console.Clear({7, 1});
  painter.Update(console, std::nullopt);
  console.Fill(5, 1, ' ', 4, {7, 2});  // still reversed
  EXPECT_EQ(painter.Update(console, std::nullopt), "");
  console.Fill(5, 1, ' ', 4, {15, 2});
  EXPECT_EQ(painter.Update(console, std::nullopt), "\x1b[5;1H\x1b[1m    ");
  console.Fill(5, 1, ' ', 4, {7, 0});
  // Leaving bold and reverse takes the full reset, as there is no string for switching off one of
  // them. With no colours to restore, nothing follows the reset.
  EXPECT_EQ(painter.Update(console, std::nullopt), "\x1b[5;1H\x1b(B\x1b[m    ");
}

TEST(Painter, LineDrawingSetEnteredAndLeftAsNeeded) {
  TerminalStrings strings = XtermStrings(8);
  // The string holds pairs, the standard letter and then the terminal's own character for it. With
  // q and x alone, the corner 0xC9, whose letter is l, has to fall back to "+".
  strings.line_drawing_pairs = "qqxx";  // no corners on this terminal
  Painter painter(std::move(strings), 8, GlyphSet::kLineDrawing);
  Console console;
  painter.Update(console, std::nullopt);
  // The double line and the upright become q and x inside the set; the set is left before "+" and
  // "A", which would otherwise show as drawing characters. The literal is split because "\xc9A"
  // would be read as one longer hex escape.
  console.Write(2, 1,
                "\xcd\xb3\xc9"
                "A",
                {7, 0});
  EXPECT_EQ(painter.Update(console, std::nullopt), "\x1b[2;1H\x1b(0qx\x1b(B+A");
  // The reset ends the set on this terminal: no second exit is sent.
  console.Write(3, 1, "\xc4", {15, 0});
  console.Write(3, 2, "B", {7, 0});
  // On eight colours PC 15 is bold white, so the line's cell adds bold. Going back to {7, 0} drops
  // bold, which needs the reset, and the reset's own "\x1b(B" already leaves the set.
  EXPECT_EQ(painter.Update(console, std::nullopt), "\x1b[3;1H\x1b[1m\x1b(0q\x1b(B\x1b[0;37;40mB");
}

// A terminal that wraps as soon as its last column is written (terminfo am without xenl, such as
// TERM=ansi), reduced to what shows: the characters. libvterm waits to wrap, so it cannot show
// a painter that takes the cursor to be still on the row.
class WrappingAtOnce {
 public:
  WrappingAtOnce() { grid_.fill(U' '); }

  // Reads three forms: a character set choice, a control sequence with numbers, and a UTF-8
  // character. The first two change state without printing, while the third goes through Print,
  // where the wrapping happens.
  void Feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b && i + 2 < bytes.size() && bytes[i + 1] == '(') {
        line_drawing_ = bytes[i + 2] == '0';
        i += 3;
      } else if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t end = i + 2;
        // The list starts with one 0 and gains another at each semicolon, so an omitted number
        // reads as 0 and Control takes it as 1. "\x1b[H" gives {0}, the top left; "\x1b[5;80H"
        // gives {5, 80}.
        std::vector<int> numbers{0};
        while (end < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
          if (bytes[end] == ';') {
            numbers.push_back(0);
          } else {
            numbers.back() = numbers.back() * 10 + (bytes[end] - '0');
          }
          ++end;
        }
        Control(bytes[end], numbers);
        i = end + 1;
      } else {
        // One UTF-8 character.
        size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        std::u32string ch;
        // The mask keeps the payload bits of the leading byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For E2 96 92 the code goes 0x2, then 0x96, then 0x2592, the medium shade.
        char32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (size_t k = 1; k < length; ++k) code = code << 6 | (bytes[i + k] & 0x3F);
        // A q or a from the line-drawing set and the same picture sent as UTF-8 end up as one
        // character in the grid, so the check does not depend on which way the painter chose.
        // These two letters are the pairs the test below offers.
        Print(line_drawing_ && code == U'q'   ? U'\u2500'
              : line_drawing_ && code == U'a' ? U'\u2592'
                                              : code);
        i += length;
      }
    }
  }
  std::pair<int, int> Cursor() const { return {row_, column_}; }
  char32_t At(int row, int column) const {
    // Rows and columns count from 1, as in the terminal's own sequences: row 5, column 80 is index
    // 4 * 80 + 79 = 399.
    return grid_[static_cast<size_t>((row - 1) * kColumns + column - 1)];
  }

 private:
  void Print(char32_t ch) {
    grid_[static_cast<size_t>((row_ - 1) * kColumns + column_ - 1)] = ch;
    last_ = ch;
    // The wrap comes with the write itself: after a character at row 5, column 80 the cursor is
    // already at row 6, column 1. A movement along the row sent next would act on row 6.
    if (++column_ > kColumns) {
      column_ = 1;
      if (row_ < kRows) ++row_;  // the painter never writes the bottom right cell here
    }
  }
  void Control(char final, const std::vector<int>& n) {
    const auto at_least_one = [](int value) { return value < 1 ? 1 : value; };
    switch (final) {
      case 'H':
        row_ = at_least_one(n[0]);
        column_ = n.size() > 1 ? at_least_one(n[1]) : 1;
        break;
      case 'G':
        column_ = at_least_one(n[0]);
        break;
      case 'C':
        // Moving right stops at the last column and does not wrap, unlike printing.
        column_ = std::min(kColumns, column_ + at_least_one(n[0]));
        break;
      case 'b':
        // Repeats go through Print, so they advance and wrap like written characters: one at
        // column 1 followed by "\x1b[79b" fills the row and leaves the cursor on the next one.
        for (int k = 0; k < at_least_one(n[0]); ++k) Print(last_);
        break;
      case 'J':
        // Erasing leaves the cursor where it is; the clear string moves it to the top left first.
        grid_.fill(U' ');
        break;
      default:  // renditions
        break;
    }
  }

  std::array<char32_t, kRows * kColumns> grid_{};
  int row_ = 1;
  int column_ = 1;
  bool line_drawing_ = false;
  char32_t last_ = U' ';
};

// After its last column the cursor's position is not known: the next movement is a whole one.
TEST(Painter, AfterTheLastColumnTheCursorIsNotOnTheRow) {
  TerminalStrings strings = XtermStrings(16);
  // These two movements keep the row, so they are the ones that go wrong after a wrap. With them
  // available, a painter that believed itself still on row 5 after writing its last column could
  // send "\x1b[10G" and land at row 6, column 10.
  strings.move_right = [](int count) { return "\x1b[" + std::to_string(count) + "C"; };
  strings.move_to_column = [](int column) { return "\x1b[" + std::to_string(column) + "G"; };
  strings.repeat = [](int count) { return "\x1b[" + std::to_string(count) + "b"; };
  strings.line_drawing_pairs = "qqaa";
  // Print does not scroll, so the painter is told to leave the bottom right cell alone, and the
  // check below skips it.
  strings.bottom_right_scrolls = true;
  Painter painter(std::move(strings), 16, GlyphSet::kUnicode);
  WrappingAtOnce terminal;
  Console console;
  const auto check = [&](const char* what) {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        if (row == kRows && column == kColumns) continue;
        // Characters alone are compared, since the grid keeps no colours. A failed assertion
        // leaves the lambda, not the test, so the later changes still run.
        ASSERT_EQ(terminal.At(row, column), cp437::ToUnicode(console.At(row, column).ch))
            << what << ", row " << row << ", column " << column;
      }
    }
  };
  console.Clear({7, 1});
  terminal.Feed(painter.Update(console, std::nullopt));
  check("first screen");
  struct Change {
    const char* what;
    int row, column;
    const char* text;
    std::optional<std::pair<int, int>> cursor;
  };
  const Change changes[] = {
      {"the last column, then the cursor in its row", 5, 80, "Z", std::pair(5, 10)},
      {"the last column, then a cell of the next row", 6, 79, "YX", std::nullopt},
      {"a run to the last column, then the cursor", 7, 60, "\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1",
       std::pair(7, 3)},
  };
  for (const auto& change : changes) {
    console.Write(change.row, change.column, change.text, {7, 1});
    // The wording of the case decides this: "next row" in its description adds the W, so rewording
    // it would change the test. X fills column 80 of row 6 and W is at row 7, column 2, while this
    // terminal already stands at row 7, column 1.
    if (std::string_view(change.what).find("next row") != std::string_view::npos)
      console.Write(change.row + 1, 2, "W", {7, 1});
    terminal.Feed(painter.Update(console, change.cursor));
    check(change.what);
    if (change.cursor) {
      EXPECT_EQ(terminal.Cursor(), *change.cursor) << change.what;
    }
  }
  // Both rows are full, so each ends beyond its last column: the second row must start with a
  // whole move, and so must the return from row 11 to the cursor at row 10.
  console.Fill(9, 1, 177, kColumns, {7, 1});
  console.Fill(10, 1, 196, kColumns, {7, 1});
  terminal.Feed(painter.Update(console, std::pair(10, 40)));
  check("whole rows of runs");
  EXPECT_EQ(terminal.Cursor(), std::pair(10, 40));
}

// The terminal's answer to the check of the repeat, among keys typed before and after it.
TEST(CursorReport, FoundAmongTypedKeys) {
  struct Case {
    std::string_view bytes;
    std::optional<std::pair<int, int>> position;
    // Where the report starts, at its escape character, and how many bytes it takes, the final R
    // included. In "ab\x1b[12;80Rc" it starts at 2 and is 8 long, so the typed "ab" and "c" can be
    // kept. Without a position these two are not compared.
    size_t at, length;
  };
  const Case cases[] = {
      {"\x1b[1;3R", std::pair(1, 3), 0, 6},       {"ab\x1b[12;80Rc", std::pair(12, 80), 2, 8},
      {"\x1b[A\x1b[1;2R", std::pair(1, 2), 3, 6},  // Up typed first
      {"\x1b[1;2", std::nullopt, 0, 0},            // not complete yet
      {"\x1b[;3R\x1b[2R", std::nullopt, 0, 0},    {"x\x1bOP", std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    const auto report = FindCursorReport(c.bytes);
    ASSERT_EQ(report.has_value(), c.position.has_value()) << c.bytes;
    if (!report) continue;
    EXPECT_EQ(std::pair(report->row, report->column), *c.position) << c.bytes;
    EXPECT_EQ(report->at, c.at) << c.bytes;
    EXPECT_EQ(report->length, c.length) << c.bytes;
  }
}

// The expected bytes show when the reset is due: the first move has mere colours in force and gets
// none, while the second follows a bold "a" and does. That reset loses the colours as well, so "b"
// needs 37;40 again after the move.
TEST(Painter, ResetsBeforeMovingWhereTheTerminalNeedsIt) {
  TerminalStrings strings = XtermStrings(8);
  strings.reset_before_move = true;
  Painter painter(std::move(strings), 8, GlyphSet::kUnicode);
  Console console;
  painter.Update(console, std::nullopt);
  console.Write(2, 1, "a", {15, 0});
  console.Write(2, 20, "b", {7, 0});
  EXPECT_EQ(painter.Update(console, std::nullopt),
            "\x1b[2;1H\x1b[1ma\x1b(B\x1b[m\x1b[2;20H\x1b[37;40mb");
}

TEST(Renditions, ChangesOnlyWhatDiffersInOneSequence) {
  struct Case {
    // No value means the terminal's rendition is unknown, so the change has to begin with a reset
    // and state everything.
    std::optional<CellLook> from;
    CellLook to;
    std::string bytes;
  };
  // These are curses numbers, not PC ones: background 4 is blue and is sent as 44. Adding bold or
  // blink needs no reset, but dropping either does, and then whatever remains must be stated
  // again, as in the last two cases.
  const CellLook white_on_blue{.fg = 7, .bg = 4};
  const Case cases[] = {
      {std::nullopt, white_on_blue, "\x1b(B\x1b[0;37;44m"},
      {white_on_blue, {.fg = 15, .bg = 4}, "\x1b[97m"},
      {white_on_blue, {.fg = 0, .bg = 7}, "\x1b[30;47m"},
      {white_on_blue, white_on_blue, ""},
      {white_on_blue, {.fg = 3, .bg = 4, .bold = true, .blink = true}, "\x1b[1;5;33m"},
      {CellLook{.fg = 3, .bg = 4, .bold = true}, {.fg = 3, .bg = 4}, "\x1b(B\x1b[0;33;44m"},
      {CellLook{.fg = 3, .bg = 4, .blink = true},
       {.fg = 3, .bg = 4, .bold = true},
       "\x1b(B\x1b[0;1;33;44m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenditionChange(c.from, c.to, XtermRenditions(16)), c.bytes)
        << "to fg " << c.to.fg << " bg " << c.to.bg;
  }
  // The Linux console ends its reset with a shift-in: nothing to merge across it.
  Renditions console = XtermRenditions(8);
  console.reset = "\x1b[m\x0f";
  EXPECT_EQ(RenditionChange(std::nullopt, white_on_blue, console), "\x1b[m\x0f\x1b[37;44m");
}

TEST(Renditions, MergesOnlyAdjacentRenditionSequences) {
  EXPECT_EQ(MergeRenditionSequences("\x1b[38;5;100m\x1b[48;5;2m"), "\x1b[38;5;100;48;5;2m");
  // Nothing merges here: the first sequence does not end in m, and the cursor movement separates
  // the two that do. Joining across it would change the order in which the terminal acts.
  EXPECT_EQ(MergeRenditionSequences("\x1b[?25l\x1b[1m\x1b[H\x1b[m"),
            "\x1b[?25l\x1b[1m\x1b[H\x1b[m");
  // An empty list of numbers means 0, which has to be written out once another number follows it.
  // The printed x keeps the blink apart, or x itself would blink.
  EXPECT_EQ(MergeRenditionSequences("\x1b[m\x1b[1mx\x1b[5m"), "\x1b[0;1mx\x1b[5m");
}

TEST(Colors, PcOrderMapsOntoCursesOrder) {
  // Curses (ANSI) order: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The two orders swap the bits for red and blue: PC 3, binary 011, becomes 6, binary 110, while
  // 0, 2, 5 and 7 stay as they are.
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(CursesColor(pc), expected[pc]) << "PC colour " << pc;
}

TEST(Colors, ThePcPaletteOnTerminalsOf256ColorsOrTruecolor) {
  struct Case {
    int colors;
    const char* colorterm;
    const char* rwc_palette;
    Palette palette;
  };
  // RWC_PALETTE set to "terminal" wins over everything else, and a terminal with no colours stays
  // with its own palette whatever COLORTERM says. Otherwise 256 colours are enough, or a COLORTERM
  // of "truecolor" or "24bit"; another value such as "yes" counts for nothing, and an empty
  // variable acts as an unset one.
  const Case cases[] = {
      {256, nullptr, nullptr, Palette::kPc},
      {256, "", "", Palette::kPc},
      {256, nullptr, "terminal", Palette::kTerminal},
      {88, nullptr, nullptr, Palette::kTerminal},
      {16, nullptr, nullptr, Palette::kTerminal},
      {8, nullptr, nullptr, Palette::kTerminal},
      {8, "truecolor", nullptr, Palette::kPc},
      {8, "24bit", nullptr, Palette::kPc},
      {8, "truecolor", "terminal", Palette::kTerminal},
      {8, "yes", nullptr, Palette::kTerminal},
      {0, "truecolor", nullptr, Palette::kTerminal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaletteFor(c.colors, c.colorterm, c.rwc_palette), c.palette)
        << c.colors << " colours, COLORTERM " << (c.colorterm ? c.colorterm : "unset")
        << ", RWC_PALETTE " << (c.rwc_palette ? c.rwc_palette : "unset");
  }
  // The nearest of xterm's 256: black, the dark colours at 175 of 255, brown #af5f00, the greys
  // from the grey ramp, the bright colours at 95 and 255.
  const int indices[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  // In the colour cube an index is 16 + 36 * red + 6 * green + blue, with steps from 0 to 5.
  // Brown, #af5f00, has steps 3, 1 and 0: 16 + 108 + 6 = 130.
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(PcPaletteIndex(pc), indices[pc]) << "PC colour " << pc;
  // Curses colour 3 (yellow) is PC colour 6, brown; 9 (bright red) is PC colour 12.
  EXPECT_EQ(TerminalColor(3, Palette::kPc), 130);
  EXPECT_EQ(TerminalColor(9, Palette::kPc), 203);
  EXPECT_EQ(TerminalColor(4, Palette::kPc), 19);
  for (int color = 0; color < 16; ++color)
    EXPECT_EQ(TerminalColor(color, Palette::kTerminal), color);
}

TEST(Colors, LooksOnTerminalsWithSixteenEightAndNoColors) {
  struct Case {
    Attr attr;
    int colors;
    CellLook look;
  };
  // A foreground of 16 or more carries the blink flag: 31 is 16 + 15. Equal foreground and
  // background make the cell blank, and the look then gets a foreground that differs from the
  // background. Without colours the look keeps 7 on 0 and expresses the rest through bold and
  // reverse.
  const Case cases[] = {
      {{1, 4}, 16, {.fg = 4, .bg = 1}},                // blue on red
      {{14, 1}, 16, {.fg = 11, .bg = 4}},              // yellow on blue
      {{14, 1}, 8, {.fg = 3, .bg = 4, .bold = true}},  // yellow as bold brown
      {{8, 0}, 16, {.fg = 8, .bg = 0}},                // grey is no blank on black
      {{31, 2}, 16, {.fg = 15, .bg = 2, .blink = true}},
      {{16 + 4, 7}, 8, {.fg = 1, .bg = 7, .blink = true}},
      {{0, 0}, 16, {.fg = 7, .bg = 0, .blank = true}},  // shadow
      {{7, 7}, 8, {.fg = 0, .bg = 7, .blank = true}},
      {{0, 7}, 0, {.fg = 7, .bg = 0, .reverse = true}},
      {{15, 1}, 0, {.fg = 7, .bg = 0, .bold = true, .reverse = true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LookFor(c.attr, c.colors), c.look)
        << "fg " << int{c.attr.fg} << " bg " << int{c.attr.bg} << " colours " << c.colors;
  }
}

TEST(Glyphs, UnicodeLineDrawingAndAscii) {
  struct Case {
    uint8_t cp437;
    Glyph unicode, line_drawing, ascii;
  };
  // The flag in a glyph says that its letter is to be read in the line-drawing set. That set has
  // single lines alone, so the double corner and line share l and q with the single ones; arrows
  // and accented letters use plain ASCII there.
  const Case cases[] = {
      {201, {U'\u2554'}, {U'l', true}, {U'+'}},  // ╔
      {205, {U'\u2550'}, {U'q', true}, {U'='}},  // ═
      {179, {U'\u2502'}, {U'x', true}, {U'|'}},  // │
      {217, {U'\u2518'}, {U'j', true}, {U'+'}},  // ┘
      {219, {U'\u2588'}, {U'0', true}, {U'#'}},  // █
      {176, {U'\u2591'}, {U'a', true}, {U'#'}},  // ░
      {16, {U'\u25BA'}, {U'>'}, {U'>'}},         // ►
      {24, {U'\u2191'}, {U'^'}, {U'^'}},         // ↑
      {25, {U'\u2193'}, {U'v'}, {U'v'}},         // ↓
      {130, {U'\u00E9'}, {U'e'}, {U'e'}},        // é
      {'A', {U'A'}, {U'A'}, {U'A'}},
      {0, {U' '}, {U' '}, {U' '}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GlyphFor(c.cp437, GlyphSet::kUnicode), c.unicode) << int{c.cp437};
    EXPECT_EQ(GlyphFor(c.cp437, GlyphSet::kLineDrawing), c.line_drawing) << int{c.cp437};
    EXPECT_EQ(GlyphFor(c.cp437, GlyphSet::kAscii), c.ascii) << int{c.cp437};
  }
}

TEST(Glyphs, AsciiFallbackIsPrintableAscii) {
  for (int byte = 0; byte < 256; ++byte) {
    const Glyph glyph = GlyphFor(static_cast<uint8_t>(byte), GlyphSet::kAscii);
    // The range leaves out 127 as well as the codes below 32, since a control character would act
    // on the terminal instead of filling its cell.
    EXPECT_TRUE(glyph.ch >= 32 && glyph.ch < 127) << byte;
  }
}

// The glyphs of a locale, read with that locale in force on this thread.
LocaleGlyphs GlyphsOf(const char* name) {
  const locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    ADD_FAILURE() << "the locale " << name << " is missing; scripts/setup.sh makes it";
    // The failure is recorded but the caller carries on with empty glyphs; an ASSERT macro cannot
    // be used in a function that returns a value.
    return {};
  }
  const locale_t previous = uselocale(locale);
  LocaleGlyphs glyphs = GlyphsOfLocale();
  // The thread must be back on its former locale before this one is freed, because freeing a
  // locale still in use is undefined.
  uselocale(previous);
  freelocale(locale);
  return glyphs;
}

TEST(Glyphs, AnEightBitLocaleShowsWhatItHasAndFallsBackForTheRest) {
  const LocaleGlyphs latin1 = GlyphsOf("de_DE.ISO-8859-1");
  struct Case {
    uint8_t cp437;
    std::string bytes;
  };
  const Case cases[] = {
      {129, "\xFC"},  // ü
      {130, "\xE9"},  // é
      {142, "\xC4"},  // Ä
      {225, "\xDF"},  // ß
      {248, "\xB0"},  // °
      {156, "\xA3"},  // £
      {255, "\xA0"},  // no-break space
      {205, ""},      // ═ is not in Latin-1
      {219, ""},      // █
      {16, ""},       // ►
      {'A', ""},      // ASCII is written as it is
  };
  // An empty entry means that the locale's own bytes are not used for that character, so the
  // painter turns to line drawing or ASCII.
  for (const auto& c : cases) EXPECT_EQ(latin1[c.cp437], c.bytes) << int{c.cp437};
  const LocaleGlyphs ascii = GlyphsOf("C");
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(ascii[static_cast<size_t>(byte)], "") << byte;

  // A name in a double frame: the name in Latin-1, the frame from the line-drawing set, the
  // pointer as ASCII.
  struct Terminal {
    const char* locale;
    std::string bytes;
  };
  const Terminal terminals[] = {
      {"de_DE.ISO-8859-1", "\x1b[2;1H\x1b(0lq\x1b(BM\xFCller \xB0 >"},
      {"C", "\x1b[2;1H\x1b(0lq\x1b(BMuller \x1b(0f\x1b(B >"},
  };
  for (const auto& t : terminals) {
    TerminalStrings strings = XtermStrings(8);
    // The letter f is the degree sign in the line-drawing set. Latin-1 has that sign itself and
    // sends 0xB0, so f is used in the C locale alone.
    strings.line_drawing_pairs = "qqllff";
    strings.locale_glyphs = GlyphsOf(t.locale);
    Painter painter(std::move(strings), 8, GlyphSet::kLineDrawing);
    Console console;
    painter.Update(console, std::nullopt);
    // The corner and the double line become l and q in both locales. The u with its dots, 0x81, is
    // 0xFC in Latin-1 and a bare u in C, and the pointer, 0x10, is ">" in both.
    console.Write(2, 1, "\xc9\xcdM\x81ller \xf8 \x10", {7, 0});
    EXPECT_EQ(painter.Update(console, std::nullopt), t.bytes) << t.locale;
  }
}

}  // namespace
}  // namespace rwc::platform::terminal
