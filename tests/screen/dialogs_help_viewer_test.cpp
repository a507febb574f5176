// The help box: its size for whole texts and sections, its frame, tag, key bar and shadow, and
// scrolling with the keys that share the arrows' codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_device.h"
#include "screen/help_viewer.h"

namespace rwc::screen {
namespace {

using platform::Extended;
using platform::Plain;
namespace keys = platform::keys;

// 94 lines "line 01", "line 02", ... padded to 40, sections as in weekstat; the last two lines of
// every run carry text here so that a window showing them would be caught.
struct HelpFixture : ::testing::Test {
  HelpFixture() {
    for (int n = 1; n <= 94; ++n) {
      std::string line = (n < 10 ? "line 0" : "line ") + std::to_string(n);
      line.resize(40, ' ');
      storage.push_back(line);
    }
    views.assign(storage.begin(), storage.end());
    host.text = HelpText{views, 49, 81, 82, 94};
    host.repaint_after_help = [this] {
      flag_at_repaint += host.RedrawAfterHelp ? "y" : "n";
      host.RedrawAfterHelp = false;
    };
    device.KeepSnapshots(true);
  }
  static std::string Line(int n) { return (n < 10 ? "line 0" : "line ") + std::to_string(n); }
  // The 40 text cells of a box row as they were shown at the given key wait.
  std::string Shown(size_t snapshot, int row) const {
    return device.snapshots().at(snapshot).at(static_cast<size_t>(row - 1));
  }
  static std::string TextCells(const std::string& row_utf8) {
    // Columns 3-42 come after "║" (3 bytes) and one blank.
    return row_utf8.substr(4, 40);
  }

  platform::Console console;
  platform::HeadlessDevice device{console};
  Ui ui{console, device, frame::FillColorRoles('1'), '1', '1'};
  std::vector<std::string> storage;
  std::vector<std::string_view> views;
  HelpHost host;
  std::string flag_at_repaint;
};

std::string Padded40(const std::string& text) {
  std::string out = text;
  out.resize(40, ' ');
  return out;
}

TEST_F(HelpFixture, WholeTextScrollsToLines81To92AndNoFurther) {
  for (int i = 0; i < 83; ++i) device.Press(Extended(keys::kDown));
  device.Press(Plain(keys::kEsc));
  ShowHelpText(ui, host);

  EXPECT_EQ(Shown(0, 2), "╔" + Repeat("═", 42) + "╗" + std::string(36, ' '));
  for (int row = 3; row <= 14; ++row) {
    EXPECT_EQ(TextCells(Shown(0, row)), Padded40(Line(row - 2))) << row;
  }
  EXPECT_EQ(
      ScreenText(ui, 15, 1, 44),
      platform::cp437::FromUtf8("╚" + Repeat("═", 15) + "[ ↑↓ Scroll ]" + Repeat("═", 14) + "╝"));
  EXPECT_EQ(TextCells(Shown(80, 3)), Padded40(Line(81)));
  EXPECT_EQ(TextCells(Shown(80, 14)), Padded40(Line(92)));
  EXPECT_EQ(device.snapshots().at(83), device.snapshots().at(80));
  EXPECT_EQ(flag_at_repaint, "y");
  EXPECT_FALSE(host.RedrawAfterHelp);
}

struct RunCase {
  int first, last;
  int bottom_row;  // the row of the lower border
  bool hint;
};

TEST_F(HelpFixture, SectionBoxesFitTheirRuns) {
  const RunCase cases[] = {
      {49, 81, 15, true},   // 33 lines: a full window that scrolls
      {81, 94, 15, false},  // 14 lines: a full window with nothing to scroll to
      {82, 94, 14, false},  // 13 lines: 11 text rows
      {82, 89, 9, false},   // 8 lines: 6 text rows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    console.Clear({7, 0});
    device.Press(Plain(keys::kEsc));
    ShowHelpRun(ui, host, c.first, c.last);
    const std::string bottom = ScreenText(ui, c.bottom_row, 1, 44);
    EXPECT_EQ(bottom.front(), '\xC8');  // ╚
    EXPECT_EQ(bottom.back(), '\xBC');   // ╝
    EXPECT_EQ(bottom.find("Scroll") != std::string::npos, c.hint);
    for (int row = 3; row < c.bottom_row; ++row) {
      EXPECT_EQ(console.Text(row, 3, 40), Padded40(Line(c.first + row - 3))) << row;
    }
    // Nothing of the box below its lower border; the shadow row follows it.
    EXPECT_EQ(console.At(c.bottom_row + 1, 3).attr, (Attr{0, 0}));
    EXPECT_EQ(console.At(c.bottom_row + 1, 1).attr, (Attr{7, 0}));
    EXPECT_EQ(console.At(c.bottom_row + 2, 3).attr, (Attr{7, 0}));
  }
}

TEST_F(HelpFixture, ShortSectionDoesNotScroll) {
  for (auto key : {Extended(keys::kDown), Plain('P'), Extended(keys::kUp), Plain('H')}) {
    device.Press(key);
  }
  device.Press(Plain(keys::kEsc));
  ShowHelpRun(ui, host, 82, 94);
  for (size_t i = 1; i < device.snapshots().size(); ++i) {
    EXPECT_EQ(device.snapshots()[i], device.snapshots()[0]) << i;
  }
  EXPECT_EQ(TextCells(Shown(4, 13)), Padded40(Line(92)));
}

TEST_F(HelpFixture, KeysActByCodeOnly) {
  struct KeyCase {
    std::vector<platform::Key> keys;
    int first_shown;
  };
  const KeyCase cases[] = {
      {{Extended(keys::kDown)}, 2},
      {{Plain('P')}, 2},
      {{Plain('P'), Plain('P'), Plain('H')}, 2},
      {{Extended(keys::kDown), Extended(keys::kUp)}, 1},
      {{Extended(keys::kUp)}, 1},
      {{Plain('p'), Plain('x'), Extended(keys::kF3), Plain(keys::kEnter)}, 1},
  };
  for (const auto& c : cases) {
    for (auto key : c.keys) device.Press(key);
    device.Press(Plain(keys::kEsc));
    ShowHelpText(ui, host);
    EXPECT_EQ(console.Text(3, 3, 40), Padded40(Line(c.first_shown))) << c.keys.size();
  }
}

TEST_F(HelpFixture, TagKeyBarShadowAndColors) {
  for (const char set : {'1', '3'}) {
    SCOPED_TRACE(set);
    Ui shown{console, device, frame::FillColorRoles(set), set, '1'};
    console.Clear({7, 0});
    device.Press(Plain(keys::kEsc));
    ShowHelpText(shown, host);
    const Attr box = shown.Role({0, 15});
    EXPECT_EQ(console.Text(1, 1, 14), " F1-Help      ");
    EXPECT_EQ(console.At(1, 1).attr, shown.Role({2, 17}));
    EXPECT_EQ(console.At(1, 13).attr, shown.Role({2, 17}));
    EXPECT_EQ(console.At(1, 14).attr, (Attr{7, 0}));
    EXPECT_EQ(console.Text(25, 1, 80), std::string(36, ' ') + "Esc" + std::string(41, ' '));
    const Attr bar = set == '3' ? Attr{7, 0} : shown.Role({0, 16});
    EXPECT_EQ(console.At(25, 1).attr, bar);
    EXPECT_EQ(console.At(25, 80).attr, bar);
    for (int row = 2; row <= 15; ++row) {
      EXPECT_EQ(console.At(row, 1).attr, box) << row;
      EXPECT_EQ(console.At(row, 44).attr, box) << row;
    }
    EXPECT_EQ(console.At(3, 3).attr, box);
    for (int row = 3; row <= 16; ++row) {
      EXPECT_EQ(console.At(row, 45).attr, (Attr{0, 0})) << row;
      EXPECT_EQ(console.At(row, 46).attr, (Attr{0, 0})) << row;
      EXPECT_EQ(console.At(row, 47).attr, (Attr{7, 0})) << row;
    }
    EXPECT_EQ(console.At(2, 45).attr, (Attr{7, 0}));
    for (int column = 3; column <= 46; ++column) {
      EXPECT_EQ(console.At(16, column).attr, (Attr{0, 0})) << column;
    }
    EXPECT_EQ(console.At(16, 2).attr, (Attr{7, 0}));
  }
}

}  // namespace
}  // namespace rwc::screen
