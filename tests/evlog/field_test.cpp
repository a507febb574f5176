// The overtype entry fields of the event area and the long-event date prompt, key by key.
#include <gtest/gtest.h>

#include "tests/evlog/evlog_pc.h"

namespace rwc::evlog {
namespace {

using platform::Attr;
using platform::Plain;

// A key script piece: typed text or single keys.
struct Step {
  // Within a step the text goes in before the keys, so typing after a key needs a step of its own,
  // as in {"12", {kLeft}}, {"5"}.
  std::string typed{};
  std::vector<platform::Key> keys{};
};

// Adds the steps to the key script in order; nothing is checked until the caller has called Run.
void Play(EvlogPc& pc, const std::vector<Step>& steps) {
  for (const auto& step : steps) {
    pc.Type(step.typed);
    for (auto key : step.keys) pc.Press(key);
  }
}

// Each case edits the distance field and reads back the parsed numbers. "26.2" fills its four
// places and moves on to the hours by itself; three Tabs return to the first character, where "3"
// makes 36.2. With "1", Right three times passes the last place, so the "2" lands in the hours.
TEST(EventFields, EditAndReadWhatTheScreenShows) {
  const std::vector<platform::Key> round_to_distance{kTab, kTab, kTab};  // from the hours field
  struct Case {
    std::string what;
    std::vector<Step> steps;  // in the distance field; ends in a field before Enter
    // Compared exactly, so the entry must parse to the same float as the literal.
    float distance;
    int32_t hours;
    int bells;
  } cases[] = {
      {"four characters leave the field at once", {{"26.2"}, {"1"}}, 26.2f, 1, 0},
      {"overtype on what the field shows", {{"26.2", round_to_distance}, {"3"}}, 36.2f, 0, 0},
      {"End blanks from the cursor",
       {{"26.2", round_to_distance}, {"", {kEnd}}, {"5"}},
       5.0f,
       0,
       0},
      {"Backspace on the first character blanks it and stays",
       {{"26.2", round_to_distance}, {"", {kBackspace}}},
       6.2f,
       0,
       0},
      {"Backspace then a digit",
       {{"26.2", round_to_distance}, {"", {kBackspace}}, {"7"}},
       76.2f,
       0,
       0},
      {"Backspace after a digit", {{"12", {kBackspace}}, {"5"}}, 15.0f, 0, 0},
      {"Backspace right after the first digit", {{"5", {kBackspace}}, {"7", {kTab}}}, 7.0f, 0, 0},
      {"Left on the first character beeps", {{"", {kLeft}}, {"9"}}, 9.0f, 0, 1},
      {"Left after a digit", {{"12", {kLeft}}, {"5"}}, 15.0f, 0, 0},
      {"Del pulls the rest left", {{"123", {kLeft, kLeft, kLeft, kDel}}}, 23.0f, 0, 0},
      {"blanks inside are skipped", {{"1", {kRight}}, {"2"}}, 12.0f, 0, 0},
      {"a second point ends the number", {{"2.5."}}, 2.5f, 0, 0},
      {"Right on the last character leaves", {{"1", {kRight, kRight, kRight}}, {"2"}}, 1.0f, 2, 0},
      {"letters are no cursor keys in a field", {{"1HKt2"}}, 12.0f, 0, 0},
      {"a time field holds two digits", {{"3", {kTab}}, {"123"}}, 3.0f, 12, 0},
      {"a point is refused in a time field", {{"3", {kTab}}, {"1.5"}}, 3.0f, 15, 0},
  };
  for (const auto& c : cases) {
    // A fresh PC for each case keeps field contents and the bell count from carrying over.
    EvlogPc pc;
    pc.Press({kCtrlRight, kCtrlRight, kCtrlRight});
    Play(pc, c.steps);
    // One Enter ends the entry but does not post it; ToTheDatePrompt needs a second for that. The
    // results are therefore read from the recorder's state and not from the record.
    pc.Press({kEnter, kEsc, kEsc});
    pc.Run();
    EXPECT_EQ(pc.state.EventDistance, c.distance) << c.what;
    EXPECT_EQ(pc.state.EventHours, c.hours) << c.what;
    EXPECT_EQ(pc.device.bells(), c.bells) << c.what;
  }
}

TEST(EventFields, TheCursorShowsInTheFieldAtItsPlace) {
  EvlogPc pc;
  pc.Press({kCtrlRight, kCtrlRight, kCtrlRight});
  // A mark remembers this point in the key script; ScreenAt gives the screen as it was there, once
  // Run has played everything.
  const size_t start = pc.Mark();
  pc.Type("12");
  const size_t typed = pc.Mark();
  pc.Press(kTab);
  const size_t hours = pc.Mark();
  pc.Press({kEsc, kEsc});
  pc.Run();
  const auto& at_start = pc.ScreenAt(start);
  EXPECT_TRUE(at_start.cursor().visible);
  EXPECT_EQ(at_start.cursor().row, 14);
  EXPECT_EQ(at_start.cursor().column, 44);
  EXPECT_EQ(at_start.cursor().first_scan, 6);
  EXPECT_EQ(at_start.cursor().last_scan, 7);
  // The count is in screen cells, not bytes: corner, 31 line characters and corner make 33, though
  // each is several bytes in UTF-8.
  EXPECT_EQ(TextOf(at_start, 10, 39, 33),
            "┌" + std::string("───────────────────────────────") + "╖");
  EXPECT_EQ(TextOf(at_start, 25, 1, 6), "  Esc ");
  // Two digits typed from column 44 leave the cursor on 46; Tab then takes it to the hours at 56.
  EXPECT_EQ(pc.ScreenAt(typed).cursor().column, 46);
  EXPECT_EQ(pc.ScreenAt(typed).At(14, 44).attr, (Attr{0, 7}));
  EXPECT_EQ(pc.ScreenAt(hours).cursor().column, 56);
  // Esc in a field takes the box away; the recorder is idle again with the cursor hidden.
  EXPECT_FALSE(pc.console.cursor().visible);
  EXPECT_EQ(TextOf(pc.console, 10, 39, 3), "   ");
}

TEST(EventFields, CtrlRightGoesOnToTheWeekArea) {
  EvlogPc pc;
  pc.Press({kCtrlRight, kCtrlRight, kCtrlRight});
  pc.Type("5");
  pc.Press(kCtrlRight);
  const size_t week = pc.Mark();
  pc.Press({kEsc, kEsc});
  pc.Run();
  // The box has moved: its corner now stands at column 12, and the one at column 39 is gone.
  EXPECT_EQ(TextOf(pc.ScreenAt(week), 10, 12, 1), "┌");
  EXPECT_EQ(TextOf(pc.ScreenAt(week), 10, 39, 1), " ");
  // Leaving by Ctrl-Right keeps the number typed, without Enter.
  EXPECT_EQ(pc.state.EventDistance, 5.0f);
}

TEST(EventFields, F2ThenEscKeepsTheFieldAndSaysEsc) {
  EvlogPc pc;
  pc.Press({kCtrlRight, kCtrlRight, kCtrlRight});
  pc.Type("12");
  pc.Press({kF2, kEsc});
  const size_t back = pc.Mark();
  pc.Press(kEsc);  // leaves the field
  pc.Press(kEsc);  // and the recorder
  pc.Run();
  EXPECT_EQ(pc.state.FieldExitKey, screen::FieldExit::kEsc);
  const auto& screen = pc.ScreenAt(back);
  // The field covers columns 44 to 47, so "12" is followed by its two unused places, with a blank
  // cell on either side.
  EXPECT_EQ(TextOf(screen, 14, 43, 6), " 12   ");
  EXPECT_TRUE(screen.cursor().visible);
  EXPECT_EQ(screen.cursor().column, 46);
  EXPECT_EQ(TextOf(screen, 25, 1, 6), "  Esc ");
  EXPECT_EQ(pc.state.EventDistance, 12.0f);
}

// 123 proves the cursor came back behind the 2. Had it returned to the first character, the 3
// would have overtyped the 1 and given 32.
TEST(EventFields, F2ThenEscAndTypingGoesOnWhereTheCursorWas) {
  EvlogPc pc;
  pc.Press({kCtrlRight, kCtrlRight, kCtrlRight});
  pc.Type("12");
  pc.Press({kF2, kEsc});
  pc.Type("3");
  pc.Press({kEnter, kEsc, kEsc});
  pc.Run();
  EXPECT_EQ(pc.state.EventDistance, 123.0f);
}

// Posts 30 on Monday for a participant whose longest events are empty, so the date is asked.
void ToTheDatePrompt(EvlogPc& pc) {
  // Leaves the script with the prompt open. Esc does not close it, so the caller must go on to
  // type a valid date.
  pc.Press({kCtrlRight, kCtrlRight, kCtrlRight});
  pc.Type("30");
  pc.Press({kEnter, kEnter});
}

TEST(DatePrompt, IsDrawnBesideTheVerificationBox) {
  EvlogPc pc;
  ToTheDatePrompt(pc);
  const size_t prompt = pc.Mark();
  // Month and day each move on when their two digits are in, so the eight digits need no Tab.
  pc.Type("06151990");
  pc.Press(kEnter);
  pc.Run();
  const auto& s = pc.ScreenAt(prompt);
  EXPECT_EQ(TextOf(s, 1, 1, 35), "╔" + std::string("═════════════════════════════════") + "╗");
  EXPECT_EQ(TextOf(s, 2, 1, 35), "║   This event qualifies as a     ║");
  EXPECT_EQ(TextOf(s, 6, 1, 35), "║   event.                        ║");
  EXPECT_EQ(TextOf(s, 8, 1, 35), "║         mm   dd   yyyy          ║");
  EXPECT_EQ(TextOf(s, 10, 1, 35), "╚════════════[◄─┘ Enter]══════════╝");
  // Colours are sampled on the bottom border, at both ends of the entry line, and just below the
  // box, where the cells are black on black.
  EXPECT_EQ(s.At(10, 15).attr, (Attr{14, 3}));
  EXPECT_EQ(s.At(7, 10).attr, (Attr{7, 0}));
  EXPECT_EQ(s.At(7, 25).attr, (Attr{7, 0}));
  EXPECT_EQ(s.At(11, 2).attr, (Attr{0, 0}));
  EXPECT_EQ(TextOf(s, 19, 31, 43),
            "╚" + std::string("═════════════════════════════════════════") + "╝");
  EXPECT_EQ(s.cursor().row, 7);
  EXPECT_EQ(s.cursor().column, 11);
  EXPECT_EQ(pc.ReadRecord(1).LongEvents[0].Year, 1990);
}

// The cases pin the limits: 1876 is the earliest year taken, and the day is not checked against
// the length of its month.
TEST(DatePrompt, OnlyAValidDateEndsIt) {
  struct Case {
    std::string what;
    std::vector<Step> first_try;
    bool accepted;
  } cases[] = {
      {"29 February 1876", {{"02291876", {kEnter}}}, true},
      {"31 February passes", {{"02311990", {kEnter}}}, true},
      {"31 December 1875", {{"12311875", {kEnter}}}, false},
      {"month 13", {{"13011990", {kEnter}}}, false},
      {"Enter after the month alone", {{"6", {kEnter}}}, false},
      {"Esc does nothing", {{"", {kEsc}}, {"03041990", {kEnter}}}, true},
      {"Tab moves on to the day", {{"3", {kTab}}, {"4", {kTab}}, {"1990", {kEnter}}}, true},
  };
  for (const auto& c : cases) {
    EvlogPc pc;
    ToTheDatePrompt(pc);
    Play(pc, c.first_try);
    const size_t after = pc.Mark();
    if (!c.accepted) {
      pc.Type("06151990");  // overtyped over what the fields kept
      pc.Press(kEnter);
    }
    pc.Run();
    const auto slot = pc.ReadRecord(1).LongEvents[0];
    if (c.accepted) {
      EXPECT_EQ(pc.device.bells(), 0) << c.what;
      // The expected year hangs on the case's name, so renaming that case means changing this line
      // too.
      EXPECT_EQ(slot.Year, c.what == "29 February 1876" ? 1876 : 1990) << c.what;
    } else {
      const auto& s = pc.ScreenAt(after);
      EXPECT_EQ(TextOf(s, 9, 10, 17), " Date is invalid ") << c.what;
      EXPECT_EQ(s.At(9, 10).attr, (Attr{7, 4})) << c.what;
      // The cursor is back on the month, which is why the retyped date replaces all three fields.
      EXPECT_EQ(s.cursor().column, 11) << c.what;
      EXPECT_TRUE(s.cursor().visible) << c.what;
      // One bell means one refusal: the second date went through silently.
      EXPECT_EQ(pc.device.bells(), 1) << c.what;
      EXPECT_EQ(slot.Month, 6) << c.what;
      EXPECT_EQ(slot.Day, 15) << c.what;
      EXPECT_EQ(slot.Year, 1990) << c.what;
    }
  }
}

TEST(DatePrompt, TheTypedDigitsStayForCorrection) {
  EvlogPc pc;
  ToTheDatePrompt(pc);
  pc.Type("12311875");
  pc.Press(kEnter);
  const size_t rejected = pc.Mark();
  // Counts on the cursor having returned to the month after the refusal.
  pc.Press({kTab, kTab});  // on to the year, which alone is wrong
  pc.Type("1990");
  pc.Press(kEnter);
  pc.Run();
  EXPECT_EQ(TextOf(pc.ScreenAt(rejected), 7, 10, 16), " 12   31   1875 ");
  const auto slot = pc.ReadRecord(1).LongEvents[0];
  // Month and day were typed only before the refusal, so they show that the kept digits are stored
  // and not merely displayed.
  EXPECT_EQ(slot.Month, 12);
  EXPECT_EQ(slot.Day, 31);
  EXPECT_EQ(slot.Year, 1990);
}

}  // namespace
}  // namespace rwc::evlog
