// The options menu: which option Enter executes after the pointer moves, Esc, F1 with the pointed
// option's help section, and the cells of the drawn menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_device.h"
#include "screen/options_menu.h"

namespace rwc::screen {
namespace {

using platform::Extended;
using platform::Key;
using platform::Plain;
namespace keys = platform::keys;

// Callbacks append to one event string, so a test compares both which callbacks ran and in what
// order. Option callbacks draw nothing, so the menu's cells can still be read from the console
// afterwards.
struct MenuFixture : ::testing::Test {
  MenuFixture() {
    for (int n = 1; n <= 94; ++n) {
      std::string line = "help " + std::to_string(n);
      line.resize(40, ' ');
      storage.push_back(line);
    }
    // The views point into storage, so they are taken only once it is full, and storage must not
    // change after this.
    views.assign(storage.begin(), storage.end());
    help.text = HelpText{views, 49, 81, 82, 94};
    // The program's repaint wipes the screen, so that only a redrawn menu can be seen afterwards.
    help.repaint_after_help = [this] {
      events += std::string("repaint(") + (help.RedrawAfterHelp ? "y" : "n") + ") ";
      help.RedrawAfterHelp = false;
      console.Clear({7, 0});
    };
    host.execute_option = [this](int item) { events += "execute " + std::to_string(item) + " "; };
    host.restore_after_menu = [this] { events += "restore "; };
  }
  // Keys are queued before the menu opens, so a script has to end with Enter or Esc, the keys that
  // leave the menu here.
  void Run(const std::vector<Key>& script) {
    for (auto key : script) device.Press(key);
    OptionsMenu(ui, menu, host, help);
  }

  // Declaration order matters: device is built on console, and ui on both.
  platform::Console console;
  platform::HeadlessDevice device{console};
  Ui ui{console, device, frame::FillColorRoles('1'), '1', '1'};
  std::vector<std::string> storage;
  std::vector<std::string_view> views;
  HelpHost help;
  MenuHost host;
  MenuState menu;
  // Each entry ends with a blank, which the expected strings must include.
  std::string events;
};

const Key kEnter = Plain(keys::kEnter);
const Key kUp = Extended(keys::kUp);
const Key kDown = Extended(keys::kDown);

TEST_F(MenuFixture, EnterExecutesThePointedOption) {
  struct Case {
    int item_before;  // what the menu pointed at when it was last open
    std::vector<Key> keys;
    std::string events;
  };
  // With two options, moving past either end wraps: Down twice from option 1 returns to 1, and Up
  // from 1 gives 2. The second case shows that the menu opens on option 1 even if it last pointed
  // at 2. Plain 'P' and 'H' act as Down and Up, so H, P, H goes 2, 1, 2, while lower-case 'p'
  // leaves the pointer alone.
  const Case cases[] = {
      {1, {kEnter}, "execute 1 "},
      {2, {kEnter}, "execute 1 "},
      {1, {kDown, kDown, kEnter}, "execute 1 "},
      {1, {kUp, kEnter}, "execute 2 "},
      {1, {kDown, kEnter}, "execute 2 "},
      {1, {Plain('P'), kEnter}, "execute 2 "},
      {1, {Plain('H'), Plain('P'), Plain('H'), kEnter}, "execute 2 "},
      {1, {Plain('p'), Extended(keys::kF3), Extended(keys::kLeft), kEnter}, "execute 1 "},
  };
  for (const auto& c : cases) {
    events.clear();
    menu.MenuItem = c.item_before;
    Run(c.keys);
    EXPECT_EQ(events, c.events) << c.keys.size();
  }
}

// The pointer is moved first to show that Esc executes nothing, whichever option is pointed at.
TEST_F(MenuFixture, EscRestoresTheScreenAndSetsTheActionWord) {
  Run({kDown, Plain(keys::kEsc)});
  EXPECT_EQ(events, "restore ");
  EXPECT_TRUE(menu.left_with_esc);
}

TEST_F(MenuFixture, F1ShowsThePointedSectionAndReturnsToTheMenu) {
  struct Case {
    std::vector<Key> before;
    int first_line, bottom_row;
    int pointer_row;
    std::string executed;
  };
  const Case cases[] = {
      {{}, 49, 15, 3, "execute 1 "},
      {{kDown}, 82, 14, 4, "execute 2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    events.clear();
    device.KeepSnapshots(true);
    std::vector<Key> script = c.before;
    // Esc closes only the help box; Enter is then read by the menu again.
    script.insert(script.end(), {Extended(keys::kF1), Plain(keys::kEsc), kEnter});
    for (auto key : script) device.Press(key);
    const size_t first = device.snapshots().size();
    OptionsMenu(ui, menu, host, help);
    // One snapshot is kept per key wait. The menu takes one for each key in before and one for F1,
    // so the next is the help box's: first + 1 without a move, first + 2 after one Down.
    const auto& in_help = device.snapshots().at(first + c.before.size() + 1);
    EXPECT_TRUE(in_help.at(2).starts_with("║ help " + std::to_string(c.first_line) + " "))
        << in_help.at(2);
    // Rows are UTF-8, and this border character takes three bytes.
    EXPECT_EQ(in_help.at(static_cast<size_t>(c.bottom_row - 1)).substr(0, 3), "╚");
    const auto& after = device.snapshots().back();
    // Byte 59 is column 60 only because everything left of the menu is single-byte blanks after
    // the repaint.
    EXPECT_EQ(after.at(static_cast<size_t>(c.pointer_row - 1)).substr(59),
              c.pointer_row == 3 ? "║ ► . Print         ║" : "║ ► . Clear         ║");
    // The other option's row, as a zero-based index: pointer row 3 gives index 3, which is row 4,
    // and pointer row 4 gives index 2, which is row 3.
    EXPECT_EQ(after.at(static_cast<size_t>(6 - c.pointer_row)).substr(59),
              c.pointer_row == 3 ? "║   . Clear         ║" : "║   . Print         ║");
    EXPECT_EQ(events, "repaint(y) " + c.executed);
    EXPECT_EQ(menu.MenuRow, c.pointer_row);
    EXPECT_EQ(menu.MenuColumn, 62);
  }
}

TEST_F(MenuFixture, DrawnMenuCells) {
  for (const char set : {'1', '3'}) {
    SCOPED_TRACE(set);
    Ui shown{console, device, frame::FillColorRoles(set), set, '1'};
    console.Clear({7, 0});
    // Enter at once leaves the pointer on the first option, which the highlight checks below rely
    // on.
    device.Press(kEnter);
    OptionsMenu(shown, menu, host, help);
    EXPECT_EQ(console.RowUtf8(25), "    Esc" + std::string(27, ' ') + "Up" + std::string(5, ' ') +
                                       "Down" + std::string(21, ' ') + "◄─┘ Select    ");
    const Attr bar = set == '3' ? Attr{7, 0} : shown.Role({0, 16});
    for (const int column : {1, 5, 66, 67, 77, 80}) EXPECT_EQ(console.At(25, column).attr, bar);
    EXPECT_EQ(console.RowUtf8(1).substr(66), "  F2-Options  ");
    EXPECT_EQ(console.At(1, 67).attr, shown.Role({2, 17}));
    EXPECT_EQ(console.At(1, 80).attr, shown.Role({2, 17}));
    EXPECT_EQ(console.At(1, 66).attr, (Attr{7, 0}));
    EXPECT_EQ(console.RowUtf8(2).substr(59), "╔" + Repeat("═", 19) + "╗");
    EXPECT_EQ(console.RowUtf8(5).substr(59), "╚" + Repeat("═", 19) + "╝");
    for (int row = 2; row <= 5; ++row) {
      EXPECT_EQ(console.At(row, 60).attr, shown.Role({0, 15})) << row;
      EXPECT_EQ(console.At(row, 80).attr, shown.Role({0, 15})) << row;
    }
    // Nine cells are highlighted, from the pointer in column 62 to the end of "Print" in column
    // 70; the same cells of the other option keep the box colors.
    for (int column = 62; column <= 70; ++column) {
      EXPECT_EQ(console.At(3, column).attr, shown.Role({1, 15})) << column;
      EXPECT_EQ(console.At(4, column).attr, shown.Role({0, 15})) << column;
    }
    // The box reaches column 80, so its shadow falls to the left: two columns over and one row
    // down, covering columns 58 to 78 on row 6.
    for (int row = 3; row <= 6; ++row) {
      EXPECT_EQ(console.At(row, 58).attr, (Attr{0, 0})) << row;
      EXPECT_EQ(console.At(row, 59).attr, (Attr{0, 0})) << row;
      EXPECT_EQ(console.At(row, 57).attr, (Attr{7, 0})) << row;
    }
    EXPECT_EQ(console.At(2, 58).attr, (Attr{7, 0}));
    EXPECT_EQ(console.At(6, 78).attr, (Attr{0, 0}));
    EXPECT_EQ(console.At(6, 79).attr, (Attr{7, 0}));
  }
}

}  // namespace
}  // namespace rwc::screen
