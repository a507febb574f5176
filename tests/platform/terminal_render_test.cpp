// The pure half of the terminal device: cell diffing, colours and glyph fallbacks.
#include "platform/terminal_render.h"

#include <gtest/gtest.h>

namespace rwc::platform::terminal {
namespace {

TEST(ChangedRuns, FirstFrameIsEveryCellAndAnUnchangedFrameIsNothing) {
  Console console;
  const auto first = ChangedRuns(nullptr, console);
  ASSERT_EQ(first.size(), static_cast<size_t>(kRows));
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(first[row - 1], (terminal::Run{row, 1, kColumns}));
  }
  const Console same = console;
  EXPECT_TRUE(ChangedRuns(&same, console).empty());
}

TEST(ChangedRuns, OnlyChangedCellsNearbyOnesMerged) {
  Console shown;
  Console next = shown;
  next.Write(3, 10, "a", {7, 0});
  next.Write(3, 15, "b", {7, 0});     // four unchanged cells between: one run
  next.Write(3, 30, "c", {7, 0});     // far away: a run of its own
  next.Fill(25, 80, ' ', 1, {0, 7});  // a colour change alone counts
  const std::vector<terminal::Run> expected = {{3, 10, 6}, {3, 30, 1}, {25, 80, 1}};
  EXPECT_EQ(ChangedRuns(&shown, next), expected);
}

TEST(Colours, PcOrderMapsOntoCursesOrder) {
  // Curses (ANSI) order: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(CursesColour(pc), expected[pc]) << "PC colour " << pc;
}

TEST(Colours, LooksOnTerminalsWithSixteenEightAndNoColours) {
  struct Case {
    Attr attr;
    int colours;
    CellLook look;
  };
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
    EXPECT_EQ(LookFor(c.attr, c.colours), c.look)
        << "fg " << int{c.attr.fg} << " bg " << int{c.attr.bg} << " colours " << c.colours;
  }
}

TEST(Glyphs, UnicodeLineDrawingAndAscii) {
  struct Case {
    uint8_t cp437;
    Glyph unicode, line_drawing, ascii;
  };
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
    EXPECT_TRUE(glyph.ch >= 32 && glyph.ch < 127) << byte;
  }
}

TEST(SizeMessage, NamesBothSizes) {
  EXPECT_EQ(SizeMessage(24, 80),
            "This screen needs 80 x 25; the terminal is 80 x 24. Please enlarge the window.");
}

}  // namespace
}  // namespace rwc::platform::terminal
