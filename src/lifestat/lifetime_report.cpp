// The lifetime report: its 42 template lines, the columns of the values, and the printing of
// the page between the top margin and the fill lines.
#include "lifestat/lifetime_report.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/printer.h"
#include "screen/conventions.h"
#include "screen/number_format.h"

namespace rwc::lifestat {

namespace {

// The body, from column 1 of the paper. Lines 11, 21-23, 30-32, 38, 39 and 41 show the layout of
// the lines that are built from their values instead of being printed.
constexpr std::array<std::string_view, screen::kReportBodyLines> kLifetimeReportTemplate = {
    "                          L I F E T I M E  S T A T I S T I C S                ",  // 1
    "                                                                              ",  // 2
    "                                 xxxxxx:                                      ",  // 3
    "                                                                              ",  // 4
    "                                  Through: mm-dd-yyyy                         ",  // 5
    "                       ------------------------------------------             ",  // 6
    "                       ------------------------------------------             ",  // 7
    "                                                                              ",  // 8
    "                              ---------------------------------               ",  // 9
    "                               Lifetime Started: mm-dd-yyyy                   ",  // 10
    "                               Lifetime XXXXX  : xx,xxx,xxx.x                 ",  // 11
    "                              ---------------------------------               ",  // 12
    "                                                                              ",  // 13
    "                                                                              ",  // 14
    "                                                                              ",  // 15
    "                                                                              ",  // 16
    "                       . Highest 3 Years:                                     ",  // 17
    "                                                                              ",  // 18
    "                                  Year    XXXXX                               ",  // 19
    "                                  ----   --------                             ",  // 20
    "                                  xxxx   xx,xxx.x                             ",  // 21
    "                                  xxxx   xx,xxx.x                             ",  // 22
    "                                  xxxx   xx,xxx.x                             ",  // 23
    "                                                                              ",  // 24
    "                                                                              ",  // 25
    "                       . Longest 3 Events:                                    ",  // 26
    "                                                                              ",  // 27
    "                             Date       XXXXX     Hours   Minutes             ",  // 28
    "                          ----------   --------   -----   -------             ",  // 29
    "                          mm-dd-yyyy   xx,xxx.x   xxxxx     xx                ",  // 30
    "                          mm-dd-yyyy   xx,xxx.x   xxxxx     xx                ",  // 31
    "                          mm-dd-yyyy   xx,xxx.x   xxxxx     xx                ",  // 32
    "                                                                              ",  // 33
    "                                                                              ",  // 34
    "                                                                              ",  // 35
    "                                                                              ",  // 36
    "                              ---------------------------------               ",  // 37
    "                               Current  Year XXXXX: xx,xxx.x                  ",  // 38
    "                               Previous Year XXXXX: xx,xxx.x                  ",  // 39
    "                                                                              ",  // 40
    "                               Current to Previous: xxx.x                     ",  // 41
    "                              ---------------------------------               ",  // 42
};

// The columns below are counted on lines of this width, so a template line that loses or gains a
// blank stops the build instead of shifting the print.
static_assert(screen::EveryLineFills(kLifetimeReportTemplate, 78),
              "a report line is not 78 characters wide");

// Values written over template lines: line number and first column.
struct At {
  // Both count from 1, as on paper; the classes below subtract 1 to index the text.
  int line, column;
};
constexpr At kActivityTitleAt{3, 34};
constexpr At kDisplayNameAt{3, 42};
constexpr At kReportDateAt{5, 44};
constexpr At kStartDateAt{10, 50};
constexpr std::string_view kNoStartDate = "          ";
// Both unit labels have five letters, so either one covers the XXXXX of the headings exactly.
constexpr At kYearUnitLabelAt{19, 43};
constexpr At kEventUnitLabelAt{28, 41};

// Built lines: the columns of their items.
constexpr int kLifetimeLine = 11;
constexpr int kCaptionColumn = 32;
constexpr int kLifetimeDistanceColumn = 50;
constexpr std::array<int, 3> kTopYearLines = {21, 22, 23};
constexpr int kTopYearColumn = 35;
constexpr int kTopYearDistanceColumn = 42;
constexpr std::array<int, 3> kEventLines = {30, 31, 32};
constexpr int kEventDateColumn = 27;
constexpr int kEventDistanceColumn = 40;
// The width of the hours comes from kHoursPattern, three places in columns 51 to 53, and not from
// the five x's in the template, which are not printed on these lines.
constexpr int kEventHoursColumn = 51;
constexpr int kEventMinutesColumn = 61;
constexpr int kCurrentYearLine = 38;
constexpr int kPreviousYearLine = 39;
constexpr int kYearDistanceColumn = 53;
constexpr int kPercentLine = 41;
constexpr std::string_view kPercentCaption = "Current to Previous:";
constexpr int kPercentColumn = 53;
constexpr std::string_view kPercentSign = "%";
// The percentage pattern fills columns 53 to 57, so the sign stands after one blank. A figure six
// characters wide still leaves the sign in column 59; one of seven pushes it to column 61.
constexpr int kPercentSignColumn = 59;

constexpr std::string_view kLifetimeDistancePattern = "##,###,###.#";
constexpr std::string_view kDistancePattern = "##,###.#";
constexpr std::string_view kYearPattern = "####";
constexpr std::string_view kHoursPattern = "###";
constexpr std::string_view kMinutesPattern = "##";
constexpr std::string_view kPercentPattern = "###.#";

// A template line with values written over it; it keeps its full width.
class TemplateOverwrite {
 public:
  // Takes a copy of the template line, so the shared table stays unchanged; line must lie between
  // 1 and the number of body lines, since the index is not checked.
  explicit TemplateOverwrite(int line)
      : text_(kLifetimeReportTemplate[static_cast<size_t>(line - 1)]) {}
  TemplateOverwrite& Put(int column, std::string_view value) {
    const size_t from = static_cast<size_t>(column - 1);
    // A value that runs past the end lengthens the line first. This also keeps the start position
    // within the text, as replace throws when it is not.
    if (text_.size() < from + value.size()) text_.resize(from + value.size(), ' ');
    // As many characters are replaced as the value has, so a value shorter than its placeholder
    // leaves the rest of the placeholder standing.
    text_.replace(from, value.size(), value);
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A line built item by item, each from its column; it ends with its last item. An item that
// spilled into the next one's column is followed by one blank, so that two figures never merge;
// one that ends just before that column leaves the next item in its place.
class BuiltLine {
 public:
  BuiltLine& Put(int column, std::string_view item) {
    const size_t from = static_cast<size_t>(column - 1);
    // The text may end right before the column, in which case the resize adds nothing. For the
    // hours at column 51, a distance from column 40 may grow from 8 to 11 characters without
    // moving them; with 12 it ends in column 51, one blank follows and the hours start in column
    // 53.
    if (text_.size() <= from) {
      text_.resize(from, ' ');
    } else {
      text_ += ' ';
    }
    text_ += item;
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Gives the text of body line n, counted from 1, by comparing n with the line numbers above; a
// line that matches none of them comes straight from the template. The figures come from the
// frame's record, while the report date and the percentage come from state and must be set before
// the call.
std::string BodyLine(int n, const frame::FrameState& frame, const ReportState& state) {
  const frame::ParticipantRecord& record = frame.record;
  if (n == kActivityTitleAt.line) {
    // The chain works on a temporary, and text() returns a reference into it; the std::string
    // return type copies the text before the temporary is gone.
    return TemplateOverwrite(n)
        .Put(kActivityTitleAt.column, frame::ActivityTitle(record.ActivityCode))
        .Put(kDisplayNameAt.column, frame.display_name)
        .text();
  }
  if (n == kReportDateAt.line) {
    return TemplateOverwrite(n).Put(kReportDateAt.column, state.setup.ReportDateText).text();
  }
  if (n == kStartDateAt.line) {
    // The date is kept in a local because the conditional below yields a view into its text, which
    // has to live until Put has copied it.
    const auto date = ReportDate(record.StartMonth, record.StartDay, record.StartYear);
    return TemplateOverwrite(n).Put(kStartDateAt.column, date ? *date : kNoStartDate).text();
  }
  if (n == kYearUnitLabelAt.line) {
    return TemplateOverwrite(n).Put(kYearUnitLabelAt.column, UnitLabel(record)).text();
  }
  if (n == kEventUnitLabelAt.line) {
    return TemplateOverwrite(n).Put(kEventUnitLabelAt.column, UnitLabel(record)).text();
  }
  if (n == kLifetimeLine) {
    return BuiltLine()
        .Put(kCaptionColumn, LifetimeCaption(record))
        .Put(kLifetimeDistanceColumn,
             screen::FormatNumber(kLifetimeDistancePattern, record.LifetimeDistance))
        .text();
  }
  for (size_t slot = 0; slot < kTopYearLines.size(); ++slot) {
    if (n != kTopYearLines[slot]) continue;
    const frame::TopYear& top = record.TopYears[slot];
    BuiltLine line;
    // Year 0 leaves its column blank but not the line: the distance is still printed, and Put
    // fills the 41 columns before it with blanks.
    if (top.Year != 0) line.Put(kTopYearColumn, screen::FormatNumber(kYearPattern, top.Year));
    return line.Put(kTopYearDistanceColumn, screen::FormatNumber(kDistancePattern, top.Distance))
        .text();
  }
  for (size_t slot = 0; slot < kEventLines.size(); ++slot) {
    if (n != kEventLines[slot]) continue;
    const frame::LongEvent& event = record.LongEvents[slot];
    BuiltLine line;
    // An event with month 0 loses just its date; distance, hours and minutes still print in their
    // usual columns.
    if (auto date = ReportDate(event.Month, event.Day, event.Year)) {
      line.Put(kEventDateColumn, *date);
    }
    return line.Put(kEventDistanceColumn, screen::FormatNumber(kDistancePattern, event.Distance))
        .Put(kEventHoursColumn, screen::FormatNumber(kHoursPattern, event.Hours))
        .Put(kEventMinutesColumn, screen::FormatNumber(kMinutesPattern, event.Minutes))
        .text();
  }
  if (n == kCurrentYearLine) {
    return BuiltLine()
        .Put(kCaptionColumn, CurrentYearCaption(record))
        .Put(kYearDistanceColumn, screen::FormatNumber(kDistancePattern, record.CurYearDistance))
        .text();
  }
  if (n == kPreviousYearLine) {
    return BuiltLine()
        .Put(kCaptionColumn, PreviousYearCaption(record))
        .Put(kYearDistanceColumn, screen::FormatNumber(kDistancePattern, record.PrevYearDistance))
        .text();
  }
  if (n == kPercentLine) {
    // The percentage is read from state and not worked out here, so ComputeReportPercent has to
    // run before this line is built.
    return BuiltLine()
        .Put(kCaptionColumn, kPercentCaption)
        .Put(kPercentColumn, screen::FormatNumber(kPercentPattern, state.figures.ReportPercent))
        .Put(kPercentSignColumn, kPercentSign)
        .text();
  }
  // Headings, rules and blank lines end up here and go out at the full 78 characters, trailing
  // blanks included.
  return std::string(kLifetimeReportTemplate[static_cast<size_t>(n - 1)]);
}

}  // namespace

// Asks for the print setup, then sends the page as one job of top margin, body and fill lines. The
// setup and the figures live in the caller's state, so they outlast the call.
void PrintLifetimeReport(screen::Ui& ui, frame::FrameState& frame, ReportState& state,
                         const std::function<void()>& repaint) {
  // lifestat changes no record: in week-ending mode the dialog's date goes into a copy.
  frame::ParticipantRecord scratch = frame.record;
  screen::PrintSetupDialog(ui, screen::PrintSetupModeFor(frame.handoff.ModuleCode), state.setup,
                           scratch);
  // Esc leaves before the percentage is computed or a line is sent; the screen is still repainted,
  // as the dialog has been shown over it.
  if (state.setup.FieldExitKey == screen::FieldExit::kEsc) {
    repaint();
    return;
  }
  ComputeReportPercent(frame.record.CurYearDistance, frame.record.PrevYearDistance, state.figures);
  // A printer that fails loses its lines; the page goes on to the end all the same.
  platform::Printer& printer = frame.machine.printer;
  // The loop counts down a copy, so the setup keeps its margin for the next report; 0 or a
  // negative number prints no blank line.
  for (int16_t margin = state.setup.TopMarginLines; margin > 0; --margin) printer.PrintLine("");
  for (int n = 1; n <= screen::kReportBodyLines; ++n) printer.PrintLine(BodyLine(n, frame, state));
  for (int16_t fill = state.setup.BottomFillLines; fill > 0; --fill) printer.PrintLine("");
  // The job is ended before the screen is touched, and its outcome is kept for the notice.
  const platform::PrintOutcome printed = printer.EndJob();
  // The repaint comes first so that the notice appears on the restored screen and is not painted
  // over.
  repaint();
  screen::ShowPrintNotice(ui, printed);
}

}  // namespace rwc::lifestat
