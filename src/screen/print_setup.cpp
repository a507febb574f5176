// The print-setup dialog: a box over the statistics screen asking for the report date, the top
// margin and the page length, with its numeric entry field and its validation messages.
#include "screen/print_setup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "screen/number_format.h"
#include "screen/overtype_field.h"

namespace rwc::screen {

namespace {

// The box, from row 4 at column 10, all in the box colour.
constexpr std::array<std::string_view, 17> kBoxLines = {
    "╔═════════════════════════════════════════╗", "║                                         ║",
    "║                                         ║", "║                                         ║",
    "║           <<<<  <<<<  <<<<<<            ║", "║            mm    dd    yyyy             ║",
    "║                                         ║", "║                                         ║",
    "╠═════════════════════════════════════════╣", "║                                         ║",
    "║                                         ║", "║     TOP PAGE MARGIN <<<<  LINES         ║",
    "║                                         ║", "║     PAGE LENGTH     <<<<< LINES         ║",
    "║                                         ║", "║                                         ║",
    "╚═════════════════════════════════════════╝",
};
// The 17 lines fill rows 4 to 20 and, at 43 characters each, columns 10 to 52. The field, title,
// message, legend and shadow positions below are absolute screen positions, so moving the box
// means moving them all.
constexpr int kBoxRow = 4;
constexpr int kBoxColumn = 10;
// A line of another length would put its right border out of column 52, away from the shadow that
// starts in column 53.
static_assert(EveryLineFills(kBoxLines, 43));

// Both titles are centred on the same point: 22 characters from column 20 end at 41, 18 characters
// from column 22 end at 39.
constexpr int kTitleRow = 6;
constexpr std::string_view kWeekEndingTitle = "ENTER WEEK ENDING DATE";
constexpr int kWeekEndingTitleColumn = 20;
constexpr std::string_view kCurrentDateTitle = "ENTER CURRENT DATE";
constexpr int kCurrentDateTitleColumn = 22;

struct Area {
  int row, column, width;
};
// The grey-on-black areas behind the fields, covering the marks of the template.
constexpr std::array<Area, 5> kFieldAreas = {{
    {8, 22, 4},
    {8, 28, 4},
    {8, 34, 6},
    {15, 32, 4},
    {17, 32, 5},
}};

struct Placed {
  int row, column;
  std::string_view text;
};
// These must agree with kInitialValues. DigitField reads its text back from the screen, so a field
// that is merely tabbed through returns what is printed here, while one never visited keeps its
// initial value.
constexpr std::array<Placed, 2> kDefaults = {{{15, 33, "6"}, {17, 33, "66"}}};

// Over the bottom border, in the box colour.
constexpr std::array<Placed, 6> kLegend = {{
    {20, 12, "["},
    {20, 13, "Esc"},
    {20, 16, "-Cancel"},
    {20, 23, "]"},
    {20, 30, "(Tab)"},
    {20, 40, "[◄─┘ Print]"},
}};

// The shadow lies two columns right of the box and one row below it: columns 53 and 54 on rows 5
// to 20, then columns 12 to 54 on row 21.
constexpr int kShadowColumn = 53;
constexpr int kShadowFirstRow = 5, kShadowLastRow = 20;
constexpr int kShadowBottomRow = 21, kShadowBottomColumn = 12, kShadowBottomWidth = 43;

// The messages use rows of the box that are blank in the template. Validate erases exactly these
// widths, so a longer message text would leave its tail behind.
constexpr int kMessageColumn = 16;
constexpr std::array<int, 2> kDateMessageRows = {10, 11};
constexpr int kDateMessageWidth = 27;
constexpr std::array<std::string_view, 2> kDateMessage = {" Month (1-12), Day (1-31), ",
                                                          " Year must be 4 digits     "};
constexpr std::array<int, 2> kPageMessageRows = {18, 19};
constexpr int kPageMessageWidth = 31;
constexpr std::array<std::string_view, 2> kPageMessage = {" Top Margin must be 0 to 18,   ",
                                                          " Page Length must be 66 to 112 "};

// The five working values, in the order the fields are visited.
enum Value { kMonth, kDay, kYear, kTopMargin, kPageLength, kValueCount };
struct Field {
  int row, column, width;
};
// Indexed by Value, like the working values, so the order here is also the visiting order. Each
// field starts one cell inside its grey area and is two cells narrower, which leaves a grey cell
// on either side.
constexpr std::array<Field, kValueCount> kFields = {{
    {8, 23, 2},
    {8, 29, 2},
    {8, 35, 4},
    {15, 33, 2},
    {17, 33, 3},
}};
// The zero date fails validation, so Enter cannot accept the dialog before a date is typed; the
// margin and length pass as they stand.
constexpr std::array<int16_t, kValueCount> kInitialValues = {0, 0, 0, 6, 66};

// Which group of fields fails its check, and so comes first on the next pass of the loop.
enum class Check { kOkay, kDate, kPage, kBoth };

Attr BoxColor(const Ui& ui) {
  return ui.Role(kBarColors);
}
Attr EdgeColor(const Ui& ui) {
  return ui.RoleOrMono(kBarColors);
}
Attr ErrorColor(const Ui& ui) {
  return ui.RoleOrMono(kAlertColors);
}
constexpr Attr kFieldColor{7, 0};

// The order matters: the grey areas go over the template's marks, the defaults over the areas, and
// the legend over the bottom border. Drawing the areas last would wipe the defaults that
// DigitField later reads.
void DrawBox(Ui& ui, PrintSetupMode mode) {
  HideCursor(ui);
  Blanks(ui, 1, 1, 10, EdgeColor(ui));
  Blanks(ui, 25, 1, 80, EdgeColor(ui));
  const Attr shadow{0, 0};
  for (int row = kShadowFirstRow; row <= kShadowLastRow; ++row) {
    Blanks(ui, row, kShadowColumn, 2, shadow);
  }
  Blanks(ui, kShadowBottomRow, kShadowBottomColumn, kShadowBottomWidth, shadow);
  int row = kBoxRow;
  for (const auto line : kBoxLines) Print(ui, row++, kBoxColumn, line, BoxColor(ui));
  if (mode == PrintSetupMode::kWeekEnding) {
    Print(ui, kTitleRow, kWeekEndingTitleColumn, kWeekEndingTitle, BoxColor(ui));
  } else {
    Print(ui, kTitleRow, kCurrentDateTitleColumn, kCurrentDateTitle, BoxColor(ui));
  }
  for (const auto& area : kFieldAreas) Blanks(ui, area.row, area.column, area.width, kFieldColor);
  for (const auto& value : kDefaults) Print(ui, value.row, value.column, value.text, kFieldColor);
  for (const auto& part : kLegend) Print(ui, part.row, part.column, part.text, BoxColor(ui));
}

// A year below 1000 has fewer than four significant digits: "0999" reads as 999 and fails. No
// upper limit is needed, since the field is four cells wide.
bool DateFails(const std::array<int16_t, kValueCount>& v) {
  return v[kMonth] < 1 || v[kMonth] > 12 || v[kDay] < 1 || v[kDay] > 31 || v[kYear] < 1000;
}
// The margin has no lower check because DigitField never returns a negative number. The limits are
// repeated in kPageMessage and in the weekly help text, so change them together.
bool PageFails(const std::array<int16_t, kValueCount>& v) {
  return v[kTopMargin] > 18 || v[kPageLength] < 66 || v[kPageLength] > 112;
}

// Beeps once per call, so a wrong date and a wrong page together beep twice.
void ShowMessage(Ui& ui, const std::array<int, 2>& rows,
                 const std::array<std::string_view, 2>& lines) {
  for (size_t i = 0; i < rows.size(); ++i)
    Print(ui, rows[i], kMessageColumn, lines[i], ErrorColor(ui));
  Beep(ui);
}

// Blanks the message areas, shows the messages of the checks that fail and says which group of
// fields must be corrected.
Check Validate(Ui& ui, const std::array<int16_t, kValueCount>& values) {
  for (const int row : kDateMessageRows)
    Blanks(ui, row, kMessageColumn, kDateMessageWidth, BoxColor(ui));
  for (const int row : kPageMessageRows)
    Blanks(ui, row, kMessageColumn, kPageMessageWidth, BoxColor(ui));
  const bool date_fails = DateFails(values);
  const bool page_fails = PageFails(values);
  if (date_fails) ShowMessage(ui, kDateMessageRows, kDateMessage);
  if (page_fails) ShowMessage(ui, kPageMessageRows, kPageMessage);
  if (date_fails && page_fails) return Check::kBoth;
  if (date_fails) return Check::kDate;
  if (page_fails) return Check::kPage;
  return Check::kOkay;
}

// Expects values that passed Validate. The limits there keep the bottom fill between 66 - 18 - 42
// = 6 and 112 - 0 - 42 = 70, so it cannot go negative; the defaults give 66 - 6 - 42 = 18.
void Accept(PrintSetupMode mode, const std::array<int16_t, kValueCount>& values,
            PrintSetupResults& results, frame::ParticipantRecord& record) {
  results.TopMarginLines = values[kTopMargin];
  results.BottomFillLines =
      static_cast<int16_t>(values[kPageLength] - values[kTopMargin] - kReportBodyLines);
  if (mode == PrintSetupMode::kWeekEnding) {
    record.WeekEndMonth = values[kMonth];
    record.WeekEndDay = values[kDay];
    record.WeekEndYear = values[kYear];
  }
  // For example 3, 7 and 1994 give "03-07-1994". The year needs no padding because validation
  // demands at least 1000.
  results.ReportDateText = TwoDigits(values[kMonth]) + "-" + TwoDigits(values[kDay]) + "-" +
                           std::to_string(values[kYear]);
}

}  // namespace

// The comparison is exact: every code other than a lower-case "w", the empty one included, asks
// for the current date.
PrintSetupMode PrintSetupModeFor(const std::string& module_code) {
  return module_code == "w" ? PrintSetupMode::kWeekEnding : PrintSetupMode::kCurrentDate;
}

int16_t DigitField(Ui& ui, int width, FieldExit& field_exit_key) {
  // Typing always lands in a cell of the field, so a field has at least one.
  width = std::max(width, 1);
  const auto digit_or_blank = [](uint8_t code) {
    return (code >= '0' && code <= '9') || code == ' ';
  };
  const OvertypeEdit edit = EditOvertype(ui, ui.console.cursor().row, ui.console.cursor().column,
                                         width, kFieldColor, digit_or_blank, [](Key key) {
                                           return !key.extended && key.code == platform::keys::kEsc
                                                      ? std::optional(FieldExit::kEsc)
                                                      : std::nullopt;
                                         });
  // Tab, Right on the last cell or the last cell typed move on; only Enter and Esc are told.
  field_exit_key =
      edit.exit == FieldExit::kEnter || edit.exit == FieldExit::kEsc ? edit.exit : FieldExit::kNone;
  const std::string& text = edit.text;
  // Blanks are skipped, whatever their place; only what was shown as a digit counts.
  int32_t value = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // No field of the dialog is wider than four digits; a wider one stops at the largest value.
      if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    }
  }
  return static_cast<int16_t>(value);
}

void PrintSetupDialog(Ui& ui, PrintSetupMode mode, PrintSetupResults& results,
                      frame::ParticipantRecord& record) {
  DrawBox(ui, mode);
  std::array<int16_t, kValueCount> values = kInitialValues;
  Check check = Check::kOkay;
  // Visits fields first..last; true when Enter or Esc ended a field.
  const auto visit = [&](int first, int last) {
    for (int field = first; field <= last; ++field) {
      const Field& at = kFields[static_cast<size_t>(field)];
      ui.console.MoveCursor(at.row, at.column);
      values[static_cast<size_t>(field)] = DigitField(ui, at.width, results.FieldExitKey);
      if (results.FieldExitKey == FieldExit::kEsc || results.FieldExitKey == FieldExit::kEnter) {
        return true;
      }
    }
    return false;
  };
  for (;;) {
    bool ended = false;
    if (check == Check::kOkay || check == Check::kDate || check == Check::kBoth) {
      check = Check::kOkay;
      ended = visit(kMonth, kYear);
    }
    if (!ended && (check == Check::kOkay || check == Check::kPage || check == Check::kBoth)) {
      check = Check::kOkay;
      ended = visit(kTopMargin, kPageLength);
    }
    if (!ended) continue;
    if (results.FieldExitKey == FieldExit::kEsc) return;
    check = Validate(ui, values);
    if (check == Check::kOkay) {
      Accept(mode, values, results, record);
      return;
    }
  }
}

}  // namespace rwc::screen
