// The print-setup dialog: the digit field's editing keys, the values and messages of the checks,
// the order in which fields come back after a failed check, cancelling, and the drawn box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_device.h"
#include "screen/print_setup.h"
#include "tests/support/record_compare.h"

namespace rwc::screen {
namespace {

using platform::Cursor;
using platform::Extended;
using platform::Key;
using platform::Plain;
namespace keys = platform::keys;

// Remembers the cursor at every key wait, where the field shows where typing goes.
class CursorWatch : public platform::HeadlessDevice {
 public:
  explicit CursorWatch(platform::Console& console) : HeadlessDevice(console), console_(console) {}
  Key WaitKey() override {
    cursors.push_back(console_.cursor());
    return HeadlessDevice::WaitKey();
  }
  std::vector<Cursor> cursors;

 private:
  platform::Console& console_;
};

// A key script: "<" Left, ">" Right, "~" Del, "$" End, and Tab, Enter, Esc, Backspace as their
// control characters; everything else is typed as it stands.
std::vector<Key> Script(std::string_view text) {
  std::vector<Key> out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out.push_back(Extended(keys::kLeft));
        break;
      case '>':
        out.push_back(Extended(keys::kRight));
        break;
      case '~':
        out.push_back(Extended(keys::kDel));
        break;
      case '$':
        out.push_back(Extended(keys::kEnd));
        break;
      default:
        out.push_back(Plain(static_cast<uint8_t>(c)));
    }
  }
  return out;
}

struct DialogFixture : ::testing::Test {
  void Press(std::string_view text) {
    for (auto key : Script(text)) device.Press(key);
  }
  void RunDialog(std::string_view text, PrintSetupMode mode = PrintSetupMode::kWeekEnding) {
    Press(text);
    PrintSetupDialog(ui, mode, results, record);
    EXPECT_EQ(device.PendingKeys(), 0u) << "the dialog ended before its script";
  }
  std::string Utf8(int row, int column, int count) const {
    return platform::cp437::ToUtf8(console.Text(row, column, count));
  }

  platform::Console console;
  CursorWatch device{console};
  Ui ui{console, device, frame::FillColorRoles('1'), '1', '1'};
  PrintSetupResults results;
  frame::ParticipantRecord record;
};

TEST_F(DialogFixture, DigitFieldEditing) {
  struct Case {
    std::string shown;  // the three cells before the field starts
    std::string keys;
    int16_t value;
    FieldExit exit_key;
    std::string left;  // the cells afterwards
    int bells;
  };
  const Case cases[] = {
      {"66 ", "7\r", 76, FieldExit::kEnter, "76 ", 0},
      {"66 ", "7$\r", 7, FieldExit::kEnter, "7  ", 0},
      {"   ", "1 2", 12, FieldExit::kNone, "1 2", 0},
      {" 6 ", "\t", 6, FieldExit::kNone, " 6 ", 0},
      {"   ", "\x1b", 0, FieldExit::kEsc, "   ", 0},
      {"123", "9\t", 923, FieldExit::kNone, "923", 0},
      {"123", ">~\r", 13, FieldExit::kEnter, "13 ", 0},
      {"123", "~~~\r", 0, FieldExit::kEnter, "   ", 0},
      {"123", "\b\r", 23, FieldExit::kEnter, " 23", 0},
      {"123", "9\b4\r", 423, FieldExit::kEnter, "423", 0},  // Backspace right after the first digit
      {"123", ">>\b\r", 13, FieldExit::kEnter, "1 3", 0},
      {"123", "<<\r", 123, FieldExit::kEnter, "123", 2},
      {"123", "><<\r", 123, FieldExit::kEnter, "123", 1},
      {"123", ">>>", 123, FieldExit::kNone, "123", 0},
      {"123", ">$\r", 1, FieldExit::kEnter, "1  ", 0},
      // Typed letters never act as the cursor keys that share their codes.
      {"   ", "1K2\r", 12, FieldExit::kEnter, "12 ", 0},
      {"   ", "1MSO2\r", 12, FieldExit::kEnter, "12 ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown + " / " + c.keys);
    console.Clear({7, 0});
    console.Write(8, 33, c.shown, {1, 3});
    console.MoveCursor(8, 33);
    const int bells_before = device.bells();
    FieldExit exit_key = FieldExit::kCtrlR;  // one the field never gives
    Press(c.keys);
    EXPECT_EQ(DigitField(ui, 3, exit_key), c.value);
    EXPECT_EQ(exit_key, c.exit_key);
    EXPECT_EQ(console.Text(8, 33, 3), c.left);
    EXPECT_EQ(device.bells() - bells_before, c.bells);
    EXPECT_FALSE(console.cursor().visible);
    EXPECT_EQ(console.Text(8, 36, 1), " ");
  }
}

TEST_F(DialogFixture, DigitFieldCursorAndColor) {
  console.Write(17, 33, "66 ", {1, 3});
  console.MoveCursor(17, 33);
  FieldExit exit_key = FieldExit::kNone;
  Press("7>\r");
  DigitField(ui, 3, exit_key);
  ASSERT_EQ(device.cursors.size(), 3u);
  const int columns[] = {33, 34, 35};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(device.cursors[i].visible);
    EXPECT_EQ(device.cursors[i].row, 17);
    EXPECT_EQ(device.cursors[i].column, columns[i]);
    EXPECT_EQ(device.cursors[i].first_scan, 6);
    EXPECT_EQ(device.cursors[i].last_scan, 7);
  }
  EXPECT_EQ(console.At(17, 33).attr, (Attr{7, 0}));
  EXPECT_EQ(console.At(17, 34).attr, (Attr{1, 3}));  // not retyped
  EXPECT_FALSE(console.cursor().visible);
}

TEST_F(DialogFixture, AcceptedValues) {
  struct Case {
    std::string keys;
    std::string date;
    int16_t top, bottom;
    int bells;
  };
  const Case cases[] = {
      {"03071990\r", "03-07-1990", 6, 18, 0},
      {"3 7 1990\r", "03-07-1990", 6, 18, 0},
      {"12319999\r", "12-31-9999", 6, 18, 0},
      {"01011000\r", "01-01-1000", 6, 18, 0},
      {"02311990\r", "02-31-1990", 6, 18, 0},  // the day is not checked against the month
      {"0101199018\r", "01-01-1990", 18, 6, 0},
      // PageLength full: back to Month, where Enter checks the values as they stand.
      {"010119900 112\r", "01-01-1990", 0, 70, 0},
      {"01011990\t7\r", "01-01-1990", 6, 28, 0},  // 7 typed over 66 leaves 76
      // Enter in Month with only the month typed: the date fails, the page defaults stay; the
      // next pass starts at Month, which still shows the 3.
      {"3\r\t071990\r", "03-07-1990", 6, 18, 1},
      // Enter in TopMargin before any date: the next pass starts at Month.
      {"\t\t\t\r03071990\r", "03-07-1990", 6, 18, 1},
      {"0101999\r\t\t1999\r", "01-01-1999", 6, 18, 1},
      {"01321990\r0131\r", "01-31-1990", 6, 18, 1},  // no day 32
      // End after the 7 gives 7; the page fails alone, so the next pass starts at TopMargin.
      {"01011990\t7$\r\t66\r", "01-01-1990", 6, 18, 1},
      {"0101199019\r18\r", "01-01-1990", 18, 6, 1},
      {"01011990\t113\r\t112\r", "01-01-1990", 6, 64, 1},
      // Both fail: two beeps, and the next pass starts at Month, Tab leading on to the page.
      {"13011990\t65\r01\t\t\t66\r", "01-01-1990", 6, 18, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    console.Clear({7, 0});
    results = {};
    const int bells_before = device.bells();
    RunDialog(c.keys);
    EXPECT_EQ(results.FieldExitKey, FieldExit::kEnter);
    EXPECT_EQ(results.ReportDateText, c.date);
    EXPECT_EQ(results.TopMarginLines, c.top);
    EXPECT_EQ(results.BottomFillLines, c.bottom);
    EXPECT_EQ(device.bells() - bells_before, c.bells);
  }
}

// A snapshot row as the screen's own bytes, one per column.
std::string Cells(const std::string& row_utf8) {
  return platform::cp437::FromUtf8(row_utf8);
}

TEST_F(DialogFixture, MessagesShowWhatFailedAndAreBlankedByTheNextCheck) {
  const std::string date1 = " Month (1-12), Day (1-31), ";
  const std::string date2 = " Year must be 4 digits     ";
  const std::string page1 = " Top Margin must be 0 to 18,   ";
  const std::string page2 = " Page Length must be 66 to 112 ";
  device.KeepSnapshots(true);
  // Both fail; then Month is corrected and Enter in Day leaves only the page failing.
  RunDialog("13011990\t65\r01\r\x1b");
  const auto& both = device.snapshots().at(12);  // the Month field after the first check
  EXPECT_EQ(Cells(both[9]).substr(15, date1.size()), date1);
  EXPECT_EQ(Cells(both[10]).substr(15, date2.size()), date2);
  EXPECT_EQ(Cells(both[17]).substr(15, page1.size()), page1);
  EXPECT_EQ(Cells(both[18]).substr(15, page2.size()), page2);
  EXPECT_EQ(console.Text(10, 16, 27), std::string(27, ' '));
  EXPECT_EQ(console.Text(11, 16, 27), std::string(27, ' '));
  EXPECT_EQ(console.Text(18, 16, 31), page1);
  EXPECT_EQ(console.Text(19, 16, 31), page2);
  for (int column = 16; column <= 42; ++column) {
    EXPECT_EQ(console.At(10, column).attr, ui.Role({0, 16})) << column;
  }
  for (int column = 16; column <= 46; ++column) {
    EXPECT_EQ(console.At(19, column).attr, ui.Role({5, 18})) << column;
  }
  EXPECT_EQ(console.At(19, 47).attr, ui.Role({0, 16}));
  EXPECT_EQ(device.bells(), 3);
  // After the page-only failure the cursor goes to TopMargin.
  EXPECT_EQ(device.cursors.back().row, 15);
  EXPECT_EQ(device.cursors.back().column, 33);
}

TEST_F(DialogFixture, EscCancelsKeepingResultsAndRecord) {
  for (const std::string keys :
       {"\x1b", "0307\x1b", "03071990\t\x1b", "3\r\x1b", "03071990\t65\r\x1b"}) {
    SCOPED_TRACE(keys);
    results = {FieldExit::kEnter, "11-12-1989", 3, 9};
    record.WeekEndMonth = 11;
    record.WeekEndDay = 12;
    record.WeekEndYear = 1989;
    RunDialog(keys);
    EXPECT_EQ(results.FieldExitKey, FieldExit::kEsc);
    EXPECT_EQ(results.ReportDateText, "11-12-1989");
    EXPECT_EQ(results.TopMarginLines, 3);
    EXPECT_EQ(results.BottomFillLines, 9);
    EXPECT_EQ(record.WeekEndMonth, 11);
    EXPECT_EQ(record.WeekEndDay, 12);
    EXPECT_EQ(record.WeekEndYear, 1989);
  }
}

TEST_F(DialogFixture, OnlyWeekEndingModeStoresTheDate) {
  record.WeekEndMonth = 11;
  record.WeekEndDay = 12;
  record.WeekEndYear = 1989;
  const frame::ParticipantRecord before = record;
  RunDialog("03071990\r", PrintSetupMode::kCurrentDate);
  EXPECT_EQ(results.ReportDateText, "03-07-1990");
  EXPECT_SAME_RECORD(record, before);

  RunDialog("03071990\r", PrintSetupMode::kWeekEnding);
  EXPECT_EQ(record.WeekEndMonth, 3);
  EXPECT_EQ(record.WeekEndDay, 7);
  EXPECT_EQ(record.WeekEndYear, 1990);
  frame::ParticipantRecord only_date = before;
  only_date.WeekEndMonth = 3;
  only_date.WeekEndDay = 7;
  only_date.WeekEndYear = 1990;
  EXPECT_SAME_RECORD(record, only_date);

  EXPECT_EQ(PrintSetupModeFor("w"), PrintSetupMode::kWeekEnding);
  EXPECT_EQ(PrintSetupModeFor("l"), PrintSetupMode::kCurrentDate);
}

TEST_F(DialogFixture, DrawnBox) {
  struct Case {
    PrintSetupMode mode;
    char color_set;
    int title_column;
    std::string title;
  };
  const Case cases[] = {
      {PrintSetupMode::kWeekEnding, '1', 20, "ENTER WEEK ENDING DATE"},
      {PrintSetupMode::kCurrentDate, '3', 22, "ENTER CURRENT DATE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Ui shown{console, device, frame::FillColorRoles(c.color_set), c.color_set, '1'};
    const Attr box = shown.Role({0, 16});
    const Attr edge = c.color_set == '3' ? Attr{7, 0} : box;
    for (int row = 1; row <= 25; ++row) console.Fill(row, 1, 'X', 80, {2, 1});
    console.cursor().visible = true;
    device.cursors.clear();
    Press("\x1b");
    PrintSetupDialog(shown, c.mode, results, record);

    EXPECT_EQ(device.cursors.at(0).row, 8);
    EXPECT_EQ(device.cursors.at(0).column, 23);
    EXPECT_EQ(console.Text(1, 1, 11), "          X");
    EXPECT_EQ(console.At(1, 10).attr, edge);
    EXPECT_EQ(console.Text(25, 1, 80), std::string(80, ' '));
    EXPECT_EQ(console.At(25, 80).attr, edge);
    EXPECT_EQ(
        Utf8(6, 10, 43),
        "║" + std::string(static_cast<size_t>(c.title_column - 11), ' ') + c.title +
            std::string(static_cast<size_t>(52 - c.title_column - static_cast<int>(c.title.size())),
                        ' ') +
            "║");
    EXPECT_EQ(console.At(6, c.title_column).attr, box);
    EXPECT_EQ(Utf8(4, 10, 43), "╔" + Repeat("═", 41) + "╗");
    EXPECT_EQ(Utf8(8, 10, 43), "║                                         ║");
    EXPECT_EQ(Utf8(9, 10, 43), "║            mm    dd    yyyy             ║");
    EXPECT_EQ(Utf8(12, 10, 43), "╠" + Repeat("═", 41) + "╣");
    EXPECT_EQ(Utf8(15, 10, 43), "║     TOP PAGE MARGIN  6    LINES         ║");
    EXPECT_EQ(Utf8(17, 10, 43), "║     PAGE LENGTH      66   LINES         ║");
    EXPECT_EQ(Utf8(20, 10, 43), "╚═[Esc-Cancel]══════(Tab)═════[◄─┘ Print]═╝");
    EXPECT_EQ(console.At(20, 12).attr, box);
    EXPECT_EQ(console.At(20, 50).attr, box);
    struct Area {
      int row, first, last;
    };
    for (const Area area :
         {Area{8, 22, 25}, Area{8, 28, 31}, Area{8, 34, 39}, Area{15, 32, 35}, Area{17, 32, 36}}) {
      EXPECT_EQ(console.At(area.row, area.first - 1).attr, box) << area.row << "," << area.first;
      for (int column = area.first; column <= area.last; ++column) {
        EXPECT_EQ(console.At(area.row, column).attr, (Attr{7, 0})) << area.row << "," << column;
      }
      EXPECT_EQ(console.At(area.row, area.last + 1).attr, box) << area.row << "," << area.last;
    }
    for (int row = 5; row <= 21; ++row) {
      EXPECT_EQ(console.At(row, 53).attr, (Attr{0, 0})) << row;
      EXPECT_EQ(console.At(row, 54).attr, (Attr{0, 0})) << row;
      EXPECT_EQ(console.Text(row, 55, 1), "X") << row;
    }
    EXPECT_EQ(console.Text(4, 53, 1), "X");
    EXPECT_EQ(console.Text(21, 11, 45), "X" + std::string(43, ' ') + "X");
    EXPECT_EQ(console.At(21, 12).attr, (Attr{0, 0}));
  }
}

TEST_F(DialogFixture, MonochromeMessages) {
  Ui mono{console, device, frame::FillColorRoles('3'), '3', '1'};
  Press("13\r\x1b");
  PrintSetupDialog(mono, PrintSetupMode::kCurrentDate, results, record);
  EXPECT_EQ(console.Text(10, 16, 27), " Month (1-12), Day (1-31), ");
  EXPECT_EQ(console.At(10, 16).attr, (Attr{7, 0}));
  EXPECT_EQ(console.At(11, 42).attr, (Attr{7, 0}));
  EXPECT_EQ(console.At(10, 43).attr, mono.Role({0, 16}));
}

}  // namespace
// After a report the key bar says where it went in the columns the key bars use, the last one
// left blank; a long path keeps its end, from a folder on.
TEST_F(DialogFixture, APrintNoticeFitsTheKeyBar) {
  const std::string deep = "/home/pat/" + std::string(60, 'f') + "/fitness/log/rwc.prn";
  const std::string text = PrintNoticeText({platform::PrintOutcome::Kind::kFile, deep, ""});
  EXPECT_EQ(text, "Report added to .../fitness/log/rwc.prn");
  // A notice longer than the key bar is cut before its last column.
  const std::string whole = "Report added to " + deep;
  ShowNotice(ui, whole, ui.Role(kBarColors));
  EXPECT_EQ(Utf8(25, 1, 79), "    " + whole.substr(0, 75));
  EXPECT_EQ(Utf8(25, 80, 1), " ");
}

}  // namespace rwc::screen
