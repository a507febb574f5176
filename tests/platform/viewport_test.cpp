// Where the 80 x 25 screen sits in windows of other sizes, what a window too small shows, and the
// bytes the painter sends for a screen that is moved or cut by its top bar.
#include "platform/viewport.h"

#include <gtest/gtest.h>

#include "platform/terminal_render.h"

namespace rwc::platform {
namespace {

TEST(Viewport, PlacesTheScreenInTheWindow) {
  struct Case {
    int rows, columns;
    bool fits;
    int first_row, row_offset, column_offset;
  };
  const Case cases[] = {
      {25, 80, true, 1, 0, 0},   {24, 80, true, 2, -1, 0},  {24, 101, true, 2, -1, 10},
      {31, 100, true, 1, 3, 10}, {26, 81, true, 1, 0, 0},   {23, 80, false, 1, 0, 0},
      {25, 79, false, 1, 0, 0},  {200, 60, false, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const Viewport viewport = ViewportFor(c.rows, c.columns);
    const std::string what = std::to_string(c.columns) + " x " + std::to_string(c.rows);
    EXPECT_EQ(viewport.fits, c.fits) << what;
    if (!c.fits) {
      EXPECT_FALSE(viewport.Shows(10, 10)) << what;
      continue;
    }
    EXPECT_EQ(viewport.first_row, c.first_row) << what;
    EXPECT_EQ(viewport.row_offset, c.row_offset) << what;
    EXPECT_EQ(viewport.column_offset, c.column_offset) << what;
    // The key bar is always on the window, and the whole screen within it.
    const auto key_bar_end = viewport.ToWindow(kRows, kColumns);
    ASSERT_TRUE(key_bar_end) << what;
    EXPECT_LE(key_bar_end->first, c.rows) << what;
    EXPECT_LE(key_bar_end->second, c.columns) << what;
    EXPECT_EQ(viewport.ToWindow(2, 1), std::pair(2 + c.row_offset, 1 + c.column_offset)) << what;
    EXPECT_EQ(viewport.Shows(1, 1), c.first_row == 1) << what;
  }
}

TEST(Viewport, SizeMessageFitsWithWholeWordsAndSaysHowToLeave) {
  const std::pair<int, int> sizes[] = {{23, 80}, {24, 79}, {30, 30}, {6, 20}, {3, 12}, {1, 40}};
  for (const auto& [rows, columns] : sizes) {
    const std::string what = std::to_string(columns) + " x " + std::to_string(rows);
    const auto lines = SizeMessageLines(rows, columns);
    ASSERT_FALSE(lines.empty()) << what;
    EXPECT_LE(static_cast<int>(lines.size()), rows) << what;
    std::string joined;
    for (const auto& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), columns) << what << ": " << line;
      EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << what;
      joined += (joined.empty() ? "" : " ") + line;
    }
    // Whole words: how to leave is never split into pieces.
    EXPECT_NE(joined.find("Ctrl+C"), std::string::npos) << what << ": " << joined;
  }
  EXPECT_EQ(SizeMessageLines(23, 80),
            (std::vector<std::string>{
                "This screen needs 80 x 24 or more; the terminal is 80 x 23. Please enlarge the",
                "window or press Ctrl+C to quit."}));
  EXPECT_EQ(
      SizeMessageLines(30, 30),
      (std::vector<std::string>{"This screen needs 80 x 24 or", "more; the terminal is 30 x 30.",
                                "Please enlarge the window or", "press Ctrl+C to quit."}));
}

TEST(Viewport, WindowTextShowsTheScreenInItsPlace) {
  Console console;
  console.Write(1, 1, "top bar", {0, 7});
  console.Write(2, 1, "second row", {7, 1});
  console.Write(25, 71, "key bar 25", {0, 7});

  const auto short_window = WindowText(console, ViewportFor(24, 80));
  ASSERT_EQ(short_window.size(), 24u);
  EXPECT_EQ(short_window[0].substr(0, 10), "second row");
  EXPECT_EQ(short_window[23].substr(70), "key bar 25");

  const auto large = WindowText(console, ViewportFor(27, 84));
  ASSERT_EQ(large.size(), 27u);
  EXPECT_EQ(large[0], std::string(84, ' '));
  EXPECT_EQ(large[1].substr(0, 9), "  top bar");
  EXPECT_EQ(large[25].substr(72), "key bar 25  ");
  EXPECT_EQ(large[26], std::string(84, ' '));
}

terminal::TerminalStrings Moves(const Viewport& viewport) {
  terminal::TerminalStrings strings;
  strings.clear = "<clear>";
  strings.move = [](int row, int column) {
    return "<" + std::to_string(row) + ";" + std::to_string(column) + ">";
  };
  strings.viewport = viewport;
  return strings;
}

TEST(Viewport, PainterSendsWindowPositionsAndNeverTheHiddenTopBar) {
  Console console;
  console.Clear({7, 0});
  terminal::Painter short_window(Moves(ViewportFor(24, 80)), 0, terminal::GlyphSet::kUnicode);
  terminal::Painter centred(Moves(ViewportFor(27, 100)), 0, terminal::GlyphSet::kUnicode);
  short_window.Update(console, std::nullopt);
  centred.Update(console, std::nullopt);

  console.Write(1, 5, "T", {7, 0});
  console.Write(2, 3, "a", {7, 0});
  console.Write(25, 1, "k", {7, 0});
  // From the home the clear left at console row 2, the blanks before "a" are shorter than a move.
  EXPECT_EQ(short_window.Update(console, std::pair(2, 4)), "  a<24;1>k<1;4>");
  EXPECT_EQ(centred.Update(console, std::pair(2, 4)), "<2;15>T<3;13>a<26;11>k<3;14>");

  // The first frame after a clear starts from the window's home, which is console row 2 here.
  short_window.Forget();
  const std::string whole = short_window.Update(console, std::nullopt);
  EXPECT_EQ(whole.rfind("<clear>  a", 0), 0u) << whole.substr(0, 40);
  EXPECT_EQ(whole.find('T'), std::string::npos);
}

}  // namespace
}  // namespace rwc::platform
