// The record-event screen as the participant sees it: the template and its colours, the areas,
// the day and week markings, the unit menu, the verification box, the help pages and the
// repaints after each of them.
#include <gtest/gtest.h>

#include "tests/evlog/evlog_pc.h"
#include "tests/support/golden.h"

namespace rwc::evlog {
namespace {

using platform::Attr;
using platform::Console;

// Takes a string rather than a char because frame pieces such as "═" are several bytes long in
// UTF-8, so std::string(n, c) could not build them. A count of zero or less gives an empty string.
std::string Repeated(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The first and last rows of the record screen: the key legends.
const std::string kTopRow =
    "   F1-Help                                                          F2-Options  ";
const std::string kBottomRow =
    "                     Esc-Prev Menu              Ctrl+Right                      ";

// A colour set may change the attributes but not the characters: both sets are held to the same
// golden text, then to their own sample of cells. As in the tests below, Press queues keys, Run
// plays them, and ScreenAt is asked after that; ScreenAt(0) is the screen before the first key.
TEST(RecordScreen, OpensAsTheTemplateDescribesInColorAndInMonochrome) {
  struct Case {
    std::string color_set;
    // An Attr is written foreground first, so {15, 1} is colour 15 on background 1. Rows and
    // columns count from 1.
    std::vector<std::pair<std::pair<int, int>, Attr>> cells;  // (row, column) and colours
  } cases[] = {
      {"1", {{{1, 1}, {0, 7}},    {{2, 1}, {0, 7}},    {{5, 9}, {0, 0}},   {{4, 11}, {12, 1}},
             {{5, 12}, {0, 3}},   {{6, 42}, {0, 3}},   {{7, 35}, {0, 3}},  {{9, 11}, {9, 1}},
             {{11, 14}, {7, 1}},  {{12, 16}, {15, 1}}, {{13, 16}, {7, 1}}, {{12, 42}, {7, 1}},
             {{14, 11}, {15, 1}}, {{14, 43}, {0, 7}},  {{14, 65}, {0, 7}}, {{18, 23}, {15, 1}},
             {{18, 25}, {15, 1}}, {{19, 25}, {7, 1}},  {{23, 68}, {0, 0}}, {{25, 1}, {0, 7}}}},
      {"3",
       {{{1, 1}, {0, 7}},
        {{4, 11}, {0, 7}},
        {{5, 12}, {0, 7}},
        {{12, 16}, {0, 7}},
        {{14, 43}, {7, 0}},
        {{14, 68}, {7, 0}},
        {{18, 23}, {0, 7}}}},
  };
  for (const auto& c : cases) {
    EvlogPc pc({testing::SampleRunner()}, 1, c.color_set);
    pc.Press(kEsc);
    pc.Run();
    const Console& screen = pc.ScreenAt(0);
    EXPECT_GOLDEN(testing::ScreenText(screen), "record_screen_opening.txt")
        << "set " << c.color_set;
    for (const auto& [place, attr] : c.cells) {
      EXPECT_EQ(screen.At(place.first, place.second).attr, attr)
          << "set " << c.color_set << " at " << place.first << "," << place.second;
    }
    EXPECT_FALSE(screen.cursor().visible);
  }
}

TEST(RecordScreen, AKilometreParticipantAndACyclerAreNamedSo) {
  frame::ParticipantRecord record = testing::SampleRunner();
  record.UnitsCode = 'k';
  record.ActivityCode = 'c';
  EvlogPc pc({record});
  pc.Press(kEsc);
  pc.Run();
  EXPECT_EQ(TextOf(pc.ScreenAt(0), 12, 42, 10), "Kilometers");
  // TextOf reads a fixed number of columns, here 12 from column 33, so "Record a Ride" is cut
  // before its last letter.
  EXPECT_EQ(TextOf(pc.ScreenAt(0), 6, 33, 12), "Record a Rid");
  EXPECT_EQ(TextOf(pc.ScreenAt(0), 7, 27, 7), "Cycler:");
}

// Where the day marker stands: its row and column.
std::pair<int, int> Marker(const Console& screen) {
  // The days stand in two columns: Monday to Thursday in rows 18 to 21 at column 23, Friday to
  // Sunday in rows 18 to 20 at column 44. Day 7 is therefore at row 20, column 44.
  for (int row = 18; row <= 21; ++row) {
    for (int column : {23, 44}) {
      if (TextOf(screen, row, column, 1) == "►") return {row, column};
    }
  }
  return {0, 0};
}

// The seven days form a ring: Up from day 1 gives 7 and Down from 7 gives 1. Four Ups go from 1
// through 7, 6 and 5 to 4, crossing from the right column back to the foot of the left one.
TEST(DayArea, UpAndDownRunRoundTheWeek) {
  struct Case {
    std::string what;
    std::vector<platform::Key> keys;
    std::pair<int, int> marker;
    int16_t day;
  } cases[] = {
      {"Up from Monday", {kUp}, {20, 44}, 7},
      {"Down to Thursday", {kDown, kDown, kDown}, {21, 23}, 4},
      {"Down from Thursday", {kDown, kDown, kDown, kDown}, {18, 44}, 5},
      {"Down from Sunday", {kDown, kDown, kDown, kDown, kDown, kDown, kDown}, {18, 23}, 1},
      {"Up from Friday", {kUp, kUp, kUp, kUp}, {21, 23}, 4},
      {"Up twice", {kUp, kUp}, {19, 44}, 6},
      {"a typed P acts as Down", {platform::Plain('P')}, {19, 23}, 2},
      {"another key changes nothing", {kLeft}, {18, 23}, 1},
  };
  for (const auto& c : cases) {
    EvlogPc pc;
    // The first Ctrl+Right enters the week area and the second the day area, where Monday is
    // marked at the start.
    pc.Press({kCtrlRight, kCtrlRight});
    for (auto key : c.keys) pc.Press(key);
    // Taken before the two Escs, the first of which leaves the area and the second the record
    // screen, so the screen looked at still has the day area open.
    const size_t seen = pc.Mark();
    pc.Press({kEsc, kEsc});
    pc.Run();
    const Console& screen = pc.ScreenAt(seen);
    EXPECT_EQ(Marker(screen), c.marker) << c.what;
    // Two columns right of the marker is the dot before the day's name, which must take the colour
    // of the chosen line as well. For Monday that is column 25.
    EXPECT_EQ(screen.At(c.marker.first, c.marker.second + 2).attr, (Attr{15, 1})) << c.what;
    EXPECT_EQ(pc.state.DayIndex, c.day) << c.what;
    EXPECT_EQ(TextOf(screen, 16, 21, 2), "┌─") << c.what;
  }
}

TEST(WeekArea, ThreeTogglesLeaveBeginAndEscKeepsIt) {
  EvlogPc pc;
  // With two choices, Up and Down do the same thing. The start is Add, so Down, Up, Down gives
  // Begin, Add, Begin, and Esc must keep the last of these.
  pc.Press({kCtrlRight, kDown, kUp, kDown, kEsc});
  const size_t idle = pc.Mark();
  pc.Press(kCtrlRight);
  const size_t again = pc.Mark();
  pc.Press({kEsc, kEsc});
  pc.Run();
  const Console& screen = pc.ScreenAt(idle);
  EXPECT_EQ(TextOf(screen, 12, 16, 7), "[ ] Add");
  EXPECT_EQ(TextOf(screen, 13, 16, 9), "[∙] Begin");
  EXPECT_EQ(screen.At(13, 16).attr, (Attr{15, 1}));
  EXPECT_EQ(screen.At(12, 16).attr, (Attr{7, 1}));
  EXPECT_EQ(TextOf(screen, 10, 12, 3), "   ");  // no area box in the idle state
  EXPECT_EQ(screen.RowUtf8(25), kBottomRow);
  EXPECT_TRUE(pc.state.BeginWeek);
  EXPECT_EQ(TextOf(pc.ScreenAt(again), 10, 12, 23), "┌" + Repeated("─", 21) + "╖");
  EXPECT_EQ(TextOf(pc.ScreenAt(again), 14, 12, 23), "╘" + Repeated("═", 21) + "╝");
}

TEST(Verification, RepeatsTheEventAndCancelGivesTheSameScreenBack) {
  EvlogPc pc;
  // Read before a key is played and compared with the file at the end: a cancelled event must
  // leave the database as it was.
  const std::string db = pc.ReadText("rwc.db2");
  // Week area, Down to Begin, day area, two Downs from Monday to Wednesday, then the distance
  // field.
  pc.Press({kCtrlRight, kDown, kCtrlRight, kDown, kDown, kCtrlRight});
  pc.Type("12.5");  // fills the field and moves on to the hours
  // Skips the hours and leaves them empty. The box shows the empty hours and seconds as 0, while
  // the entry line keeps them blank after the cancel.
  pc.Press(kTab);
  pc.Type("30");
  pc.Press(kEnter);
  const size_t box = pc.Mark();
  pc.Press(kEsc);
  const size_t cancelled = pc.Mark();
  pc.Press(kCtrlRight);
  const size_t next = pc.Mark();
  pc.Press({kEsc, kEsc});
  pc.Run();

  const Console& v = pc.ScreenAt(box);
  EXPECT_EQ(TextOf(v, 7, 31, 43), "╔" + Repeated("═", 41) + "╗");
  EXPECT_EQ(TextOf(v, 8, 31, 43), "║        Runner: Smith, Joanna            ║");
  EXPECT_EQ(TextOf(v, 9, 47, 10), "Verify Run");
  EXPECT_EQ(TextOf(v, 12, 33, 40), "Type: Begin Week         Day: Wednesday ");
  EXPECT_EQ(v.At(12, 39).attr, (Attr{31, 4}));
  EXPECT_EQ(TextOf(v, 14, 38, 10), "  Miles   ");
  EXPECT_EQ(TextOf(v, 16, 40, 5), " 12.5");
  EXPECT_EQ(TextOf(v, 16, 52, 12), " 0   30    0");
  EXPECT_EQ(TextOf(v, 19, 31, 43), "╚═════[Esc Cancel]       [◄─┘ Update]═════╝");
  // Column 42 is the C of Cancel: the frame's corner is at column 31 and the eleven columns from
  // there hold "╚═════[Esc ".
  EXPECT_EQ(v.At(19, 42).attr, (Attr{14, 4}));
  // The box throws a shadow one row below its last row, 19, starting two columns in from its left
  // edge, 31.
  EXPECT_EQ(v.At(20, 33).attr, (Attr{0, 0}));
  EXPECT_EQ(v.RowUtf8(1), std::string(80, ' '));

  const Console& back = pc.ScreenAt(cancelled);
  EXPECT_EQ(TextOf(back, 13, 16, 9), "[∙] Begin");
  EXPECT_EQ(TextOf(back, 18, 23, 3), "  .");
  EXPECT_EQ(TextOf(back, 20, 23, 13), "► . Wednesday");
  EXPECT_EQ(TextOf(back, 14, 43, 26), " 12.5             30      ");
  EXPECT_EQ(back.At(14, 61).attr, (Attr{0, 7}));
  EXPECT_EQ(back.RowUtf8(1), kTopRow);
  EXPECT_EQ(TextOf(back, 10, 39, 3), "   ");
  EXPECT_EQ(TextOf(pc.ScreenAt(next), 10, 12, 1), "┌");  // the next cycle starts at the week
  EXPECT_EQ(pc.ReadText("rwc.db2"), db);
  EXPECT_TRUE(pc.state.BeginWeek);
  EXPECT_EQ(pc.state.DayIndex, 3);
}

// The markings on the screen and the week and day the event goes to are one choice: after a
// cancel, Down in each area goes on from Begin and Sunday to Add and Monday.
TEST(Verification, AfterCancelTheChoicesGoOnFromWhereTheyWere) {
  EvlogPc pc;
  pc.Press({kCtrlRight, kDown, kCtrlRight, kUp, kCtrlRight, kEnter, kEsc});
  // From Begin and Sunday, one Down in each area gives Add and Monday. Had the cancel put the
  // choices back to Add and Monday, the same keys would end on Begin and Tuesday, so the result
  // tells the two apart.
  pc.Press({kCtrlRight, kDown, kCtrlRight, kDown, kCtrlRight, kEnter});
  const size_t box = pc.Mark();
  pc.Press({kEsc, kEsc});
  pc.Run();
  const Console& v = pc.ScreenAt(box);
  EXPECT_EQ(TextOf(v, 12, 33, 40), "Type: Add to week        Day: MONDAY    ");
  EXPECT_EQ(TextOf(v, 12, 16, 7), "[∙] Add");
  EXPECT_EQ(TextOf(v, 13, 16, 9), "[ ] Begin");
  EXPECT_EQ(TextOf(v, 18, 23, 8), "► . Mond");  // the box covers the rest
  EXPECT_FALSE(pc.state.BeginWeek);
  EXPECT_EQ(pc.state.DayIndex, 1);
}

TEST(Verification, AReversingEntryIsSaidSoAndZeroIsShownAsAZero) {
  EvlogPc pc;
  // Neither area is changed on the way, so the event is for Monday, and Ctrl+R is pressed with the
  // distance still empty. It opens the box without an Enter.
  pc.Press({kCtrlRight, kCtrlRight, kCtrlRight, kCtrlR});
  const size_t box = pc.Mark();
  pc.Press({kEsc, kEsc});
  pc.Run();
  EXPECT_EQ(TextOf(pc.ScreenAt(box), 12, 39, 15), "Reversing Entry");
  EXPECT_EQ(TextOf(pc.ScreenAt(box), 12, 63, 9), "MONDAY   ");
  EXPECT_EQ(TextOf(pc.ScreenAt(box), 16, 40, 2), " 0");
}

TEST(UnitMenu, OpensOnMilesChangesTheLabelAndRestoresWhatItCovered) {
  EvlogPc pc;
  pc.Press(kF2);
  const size_t menu = pc.Mark();
  pc.Press({kDown, kEnter});
  const size_t chosen = pc.Mark();
  pc.Press(kF2);
  const size_t again = pc.Mark();
  pc.Press(kEsc);
  const size_t closed = pc.Mark();
  pc.Press(kEsc);
  pc.Run();
  const Console& m = pc.ScreenAt(menu);
  EXPECT_EQ(TextOf(m, 1, 1, 11), std::string(11, ' '));
  EXPECT_EQ(TextOf(m, 1, 67, 14), "  F2-Options  ");
  EXPECT_EQ(m.At(1, 67).attr, (Attr{3, 0}));
  EXPECT_EQ(TextOf(m, 2, 59, 22), "╔" + Repeated("═", 20) + "╗");
  EXPECT_EQ(TextOf(m, 3, 59, 22), "║ ► . Log Miles      ║");
  EXPECT_EQ(m.At(3, 61).attr, (Attr{1, 3}));
  EXPECT_EQ(TextOf(m, 4, 59, 22), "║   . Log Kilometers ║");
  EXPECT_EQ(m.At(4, 61).attr, (Attr{0, 3}));
  // The frame ends at row 5 and begins at column 59, so this shadow falls below and to the left,
  // from column 57. The one of the verification box falls to the right.
  EXPECT_EQ(TextOf(m, 6, 57, 22), std::string(22, ' '));
  EXPECT_EQ(m.At(6, 57).attr, (Attr{0, 0}));
  EXPECT_EQ(TextOf(m, 25, 1, 4), " Esc");

  EXPECT_EQ(TextOf(pc.ScreenAt(chosen), 12, 42, 10), "Kilometers");
  // Kilometers is the unit in force by now, yet the marker starts on the first line, Miles: the
  // menu does not open on the current unit.
  EXPECT_EQ(TextOf(pc.ScreenAt(again), 3, 61, 3), "► .");
  // Closing puts back exactly what the menu and its shadow covered.
  const Console& opening = pc.ScreenAt(0);
  const Console& after = pc.ScreenAt(closed);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // These ten columns hold the unit label, which differs from the opening screen because
      // Kilometers was chosen in between.
      if (row == 12 && column >= 42 && column <= 51) continue;
      ASSERT_EQ(after.At(row, column), opening.At(row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(pc.state.EventUnit, 'k');
  EXPECT_EQ(pc.state.FieldExitKey, screen::FieldExit::kEsc);
}

TEST(UnitMenu, FromTheWeekOrTheDayAreaGivesTheAreaBackAsItWas) {
  struct Case {
    std::string where;
    std::vector<platform::Key> to_get_there;
  } cases[] = {
      {"week area, Begin chosen", {kCtrlRight, kDown}},
      {"day area, Wednesday chosen", {kCtrlRight, kCtrlRight, kDown, kDown}},
  };
  for (const auto& c : cases) {
    EvlogPc pc;
    for (auto key : c.to_get_there) pc.Press(key);
    const size_t before = pc.Mark();
    // No unit is chosen here, so no cell is exempt from the comparison: characters and colours of
    // the whole screen must match. This Esc closes the menu but not the area, which is why two
    // more follow.
    pc.Press({kF2, kEsc});
    const size_t after = pc.Mark();
    pc.Press({kEsc, kEsc});
    pc.Run();
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(pc.ScreenAt(after).At(row, column), pc.ScreenAt(before).At(row, column))
            << c.where << " " << row << "," << column;
      }
    }
  }
}

// Where a help page stands: its title in row 1, its frame from row 2 to bottom and from column
// left to column right, both ends included. General's text thus has rows 3 to 15.
struct HelpPageView {
  std::string title;
  int title_column;
  int left, right, bottom;
};
const HelpPageView kGeneral{"General", 20, 3, 50, 16};
const HelpPageView kWeek{"Week", 40, 19, 65, 18};
const HelpPageView kDay{"Day", 58, 33, 73, 12};
const HelpPageView kEvent{"Event", 74, 33, 80, 16};

void ExpectPage(const Console& screen, const HelpPageView& page, const std::string& context) {
  EXPECT_EQ(TextOf(screen, 1, page.title_column, static_cast<int>(page.title.size())), page.title)
      << context;
  EXPECT_EQ(screen.At(1, page.title_column).attr, (Attr{3, 0})) << context;
  EXPECT_EQ(TextOf(screen, 2, page.left, 1), "╔") << context;
  EXPECT_EQ(TextOf(screen, 2, page.right, 1), "╗") << context;
  EXPECT_EQ(TextOf(screen, page.bottom, page.left, 1), "╚") << context;
  for (int row = 3; row < page.bottom; ++row) {
    EXPECT_EQ(TextOf(screen, row, page.left, 1), "║") << context << " row " << row;
    EXPECT_EQ(TextOf(screen, row, page.right, 1), "║") << context << " row " << row;
  }
}

// Right goes General, Week, Day, Event and back to General. A ring lists the pages in that order
// from the one F1 opens; the Tab in the last case shows that a later field of the event area opens
// the same page.
TEST(Help, OpensOnThePageOfItsPlaceAndRightGoesRoundTheRing) {
  struct Case {
    std::string where;
    std::vector<platform::Key> to_get_there;
    std::vector<HelpPageView> ring;
  } cases[] = {
      {"idle", {}, {kGeneral, kWeek, kDay, kEvent, kGeneral}},
      {"week area", {kCtrlRight}, {kWeek, kDay, kEvent, kGeneral}},
      {"day area", {kCtrlRight, kCtrlRight}, {kDay, kEvent, kGeneral, kWeek, kDay}},
      {"event field", {kCtrlRight, kCtrlRight, kCtrlRight, kTab}, {kEvent, kGeneral}},
  };
  for (const auto& c : cases) {
    EvlogPc pc;
    for (auto key : c.to_get_there) pc.Press(key);
    pc.Press(kF1);
    std::vector<size_t> marks;
    // A ring of four pages takes four marks, three Rights and a closing Esc. Each mark comes
    // before its key, so it belongs to the page which that key leaves.
    for (size_t i = 0; i < c.ring.size(); ++i) {
      marks.push_back(pc.Mark());
      pc.Press(i + 1 < c.ring.size() ? kRight : kEsc);
    }
    pc.Press(kEsc);
    if (!c.to_get_there.empty()) pc.Press(kEsc);
    pc.Run();
    for (size_t i = 0; i < c.ring.size(); ++i) {
      const Console& screen = pc.ScreenAt(marks[i]);
      ExpectPage(screen, c.ring[i], c.where + " page " + std::to_string(i));
      EXPECT_EQ(TextOf(screen, 1, 1, 6), " Help:") << c.where;
      EXPECT_EQ(TextOf(screen, 25, 31, 3), "Esc") << c.where;
    }
  }
}

TEST(Help, ScrollsWithinItsTextAndTheDayPageStaysPut) {
  EvlogPc pc;
  pc.Press(kF1);
  const size_t top = pc.Mark();
  // The end of the text is thirteen Downs away: the one after these twelve still moves it, and the
  // fourteenth does nothing.
  for (int i = 0; i < 12; ++i) pc.Press(kDown);
  const size_t twelve = pc.Mark();
  pc.Press(kDown);
  const size_t last = pc.Mark();
  pc.Press(kDown);
  const size_t beyond = pc.Mark();
  // Thirteen Ups undo the Downs that moved the text. If the fourteenth Down had been counted too,
  // the page would be one line short of the top here.
  for (int i = 0; i < 13; ++i) pc.Press(kUp);
  const size_t back = pc.Mark();
  pc.Press(kUp);
  const size_t above = pc.Mark();
  pc.Press({kRight, kRight});  // the Day page
  const size_t day = pc.Mark();
  // An odd number of steps, so that a page that did scroll would end one line off and not back
  // where it began.
  pc.Press({kDown, kUp, kDown});
  const size_t day_after = pc.Mark();
  pc.Press({kEsc, kEsc});
  pc.Run();
  auto text = [&](size_t mark) {
    std::string rows;
    for (int row = 3; row <= 15; ++row) rows += TextOf(pc.ScreenAt(mark), row, 3, 48) + "\n";
    return rows;
  };
  // Each Down moves the text up by one line.
  EXPECT_EQ(TextOf(pc.ScreenAt(twelve), 4, 3, 48), TextOf(pc.ScreenAt(last), 3, 3, 48));
  EXPECT_NE(text(twelve), text(last));
  EXPECT_EQ(text(last), text(beyond));
  EXPECT_EQ(text(back), text(top));
  EXPECT_EQ(text(above), text(top));
  EXPECT_EQ(TextOf(pc.ScreenAt(top), 16, 20, 13), "[ ↑↓ Scroll ]");
  EXPECT_EQ(TextOf(pc.ScreenAt(day), 3, 34, 39), " Select the day of the week against    ");
  EXPECT_EQ(TextOf(pc.ScreenAt(day), 11, 34, 39), " an event to the correct day.          ");
  EXPECT_EQ(TextOf(pc.ScreenAt(day), 12, 33, 41), "╚" + Repeated("═", 39) + "╝");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(pc.ScreenAt(day_after).RowUtf8(row), pc.ScreenAt(day).RowUtf8(row)) << row;
  }
}

TEST(Help, EscGivesTheScreenBackAsItWas) {
  EvlogPc pc;
  // Four pages are drawn one after another, ending on Event. Esc must uncover the screen below
  // them and not the page before.
  pc.Press({kF1, kRight, kRight, kRight, kEsc});
  const size_t idle = pc.Mark();
  pc.Press({kCtrlRight, kCtrlRight, kCtrlRight});
  pc.Type("26");
  pc.Press(kTab);
  pc.Type("1");
  pc.Press(kTab);  // now in the minutes field
  const size_t in_field = pc.Mark();
  pc.Press({kF1, kEsc});
  const size_t after_help = pc.Mark();
  // Typed after the help page has closed: it must land in the minutes field that was open before,
  // so that the box shows 1 hour and 5 minutes.
  pc.Type("5");
  pc.Press(kEnter);
  const size_t box = pc.Mark();
  pc.Press({kEsc, kEsc});
  pc.Run();
  EXPECT_EQ(pc.ScreenAt(idle), pc.ScreenAt(0));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // A blank's foreground does not show: the erased area boxes were blanks in another one.
      const auto& now = pc.ScreenAt(after_help).At(row, column);
      const auto& before = pc.ScreenAt(in_field).At(row, column);
      EXPECT_EQ(now.ch, before.ch) << row << "," << column;
      EXPECT_EQ(now.attr.bg, before.attr.bg) << row << "," << column;
      if (now.ch != ' ') {
        EXPECT_EQ(now.attr.fg, before.attr.fg) << row << "," << column;
      }
    }
  }
  EXPECT_TRUE(pc.ScreenAt(after_help).cursor().visible);
  EXPECT_EQ(pc.ScreenAt(after_help).cursor().column, 61);
  EXPECT_EQ(TextOf(pc.ScreenAt(box), 16, 40, 3), " 26");
  EXPECT_EQ(TextOf(pc.ScreenAt(box), 16, 52, 7), " 1    5");
}

// A window of 24 rows shows the screen without its top bar: the help pages, the unit menu, the
// verification box and the posting itself must all live below it.
TEST(ShortWindow, NothingButTheTopBarIsLostFromHelpToPosting) {
  auto record = testing::SampleRunner();
  // Raises the distances held in LongEvents to 100, so the 5 posted below exceeds none of them.
  for (auto& event : record.LongEvents) event.Distance = 100;
  EvlogPc pc({record});
  pc.device.KeepSnapshots(true);
  pc.device.SetWindow(24, 80);
  pc.Press({kF1, kRight, kEsc, kF2, kEsc, kCtrlRight, kCtrlRight, kCtrlRight});
  pc.Type("5");
  pc.Press({kEnter, kEnter});
  pc.RunToEnd();
  EXPECT_EQ(pc.state.RecorderStatus, Status::kUpdate);
  EXPECT_EQ(pc.ReadRecord(1).Week[0].Distance, record.Week[0].Distance + 5.0f);
  // The help pages' own top bar names the pages that Right turns to.
  const std::string help_bar =
      " Help:             General             Week              Day             Event  ";
  EXPECT_EQ(testing::LostInAShortWindow(pc.device, {help_bar}), std::vector<std::string>{});
  const auto& window = pc.device.snapshots().front();
  ASSERT_EQ(window.size(), 24u);
  // A snapshot counts its rows from 0 and the screen from 1. With the top bar dropped, window row
  // 0 is screen row 2 and window row 23 is screen row 25.
  EXPECT_EQ(window[0], pc.RowAt(0, 2));
  EXPECT_EQ(window[23], pc.RowAt(0, 25));
}

// Ctrl+L redraws the terminal and never reaches the recorder: on the screen, in a field and on the
// verification box it is neither refused with the bell nor typed.
TEST(CtrlL, RedrawsAndReachesNoScreen) {
  auto record = testing::SampleRunner();
  for (auto& event : record.LongEvents) event.Distance = 100;
  EvlogPc pc({record});
  const platform::Key ctrl_l = platform::Plain(platform::kCtrlL);
  pc.Press({ctrl_l, kCtrlRight, kCtrlRight, kCtrlRight});
  pc.Type("5");
  pc.Press({ctrl_l, kEnter, ctrl_l, kEnter});
  pc.RunToEnd();
  EXPECT_EQ(pc.device.redraws(), 3);
  EXPECT_EQ(pc.device.bells(), 0);
  EXPECT_EQ(pc.ReadRecord(1).Week[0].Distance, record.Week[0].Distance + 5.0f);
}

}  // namespace
}  // namespace rwc::evlog
