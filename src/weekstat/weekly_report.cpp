// The printed weekly report: its page template and figure positions, the printing after the
// print-setup dialog, and the storing of the week ending date.
#include <array>
#include <optional>
#include <string>

#include "screen/conventions.h"
#include "screen/number_format.h"
#include "screen/record_wait.h"
#include "weekstat/weekly_screen.h"

namespace rwc::weekstat {
namespace {

// The body of the page: 42 lines of 78 characters. Some lines get texts written over them, the
// figure lines are replaced whole.
constexpr std::array<std::string_view, 42> kWeeklyReportTemplate = {
    "                           W E E K L Y   S T A T I S T I C S                  ",
    "                                                                              ",
    "                                 xxxxxx:                                      ",
    "                                                                              ",
    "                               For Week Ended: mm-dd-yy                       ",
    "                       ------------------------------------------             ",
    "                                                                              ",
    "                                              Time      Minutes               ",
    "                                  XXXXX    Hrs Min Sec  per XXXX              ",
    "                                --------- ---- --- ---- ---------             ",
    "                       xxxxxxxxx                                              ",
    "                                                                              ",
    "                       xxxxxxxxx                                              ",
    "                                                                              ",
    "                       xxxxxxxxx                                              ",
    "                                                                              ",
    "                       xxxxxxxxx                                              ",
    "                                                                              ",
    "                       xxxxxxxxx                                              ",
    "                                                                              ",
    "                       xxxxxxxxx                                              ",
    "                                                                              ",
    "                       xxxxxxxxx                                              ",
    "                                                                              ",
    "                         xxxxxx                                               ",
    "                         xxxx                                                 ",
    "                       ------------------------------------------             ",
    "                        xxxxxxxx                                              ",
    "                       ------------------------------------------             ",
    "                                                                              ",
    "                        xxxxxxxxxxxxxxxxxxxxxxxx:                             ",
    "                                                                              ",
    "                                                                              ",
    "                                                                              ",
    "                              ---------------------------------               ",
    "                               Current  Year XXXXX: xx,xxx.x                  ",
    "                               Previous Year XXXXX: xx,xxx.x                  ",
    "                                                                              ",
    "                               Current to Previous: xxx.x                     ",
    "                              ---------------------------------               ",
    "                                                                              ",
    "                                    Lifetime XXXXX:                           ",
};
constexpr size_t kLineWidth = 78;
// Overwrite drops whatever runs past the end of a line, so a template line that came out short
// would lose text without any sign. The check turns that into a build error.
static_assert(screen::EveryLineFills(kWeeklyReportTemplate, kLineWidth),
              "every report line holds 78 characters");

// Overwrites, by line and print position.

constexpr int kTitleLine = 3, kTitlePosition = 34, kNamePosition = 42;
// Lines and positions count from 1. The date starts at 48 because 31 blanks and the 16 characters
// of "For Week Ended: " stand before the first m of mm-dd-yy.
constexpr int kDateLine = 5, kDatePosition = 48;
constexpr int kCaptionLine = 8, kCaptionPosition = 57;
// The unit word covers the five X at 35-39, the rate unit the eight characters of "per XXXX" at
// 57-64. Overwrite does not pad, so a shorter text would leave placeholder letters on the page.
constexpr int kUnitLine = 9, kUnitPosition = 35, kRateUnitPosition = 57;

// Figure lines.
constexpr std::array<int, 7> kDayLines = {11, 13, 15, 17, 19, 21, 23};
constexpr int kDayNamePosition = 24;
// With the patterns below, a day row has its distance at 35-39, hours at 43-45, minutes at 48-49,
// seconds at 52-53 and rate at 58-62. A wider pattern has to fit in the gap before the next
// position, because FigureLine moves later items to the right instead of cutting.
constexpr int kDistancePosition = 35, kHoursPosition = 43, kMinutesPosition = 48;
constexpr int kSecondsPosition = 52, kRatePosition = 58;
constexpr std::string_view kDistancePattern = "###.#";
constexpr std::string_view kHoursPattern = "###";
constexpr std::string_view kMinutesPattern = "##";
constexpr std::string_view kRatePattern = "###.#";
constexpr int kActualLine = 25, kGoalLine = 26;
constexpr int kRowWordPosition = 26;
constexpr std::string_view kActualWord = "Actual";
constexpr std::string_view kGoalWord = "Goal";
constexpr int kVarianceLine = 28;
constexpr int kVarianceWordPosition = 25;
constexpr std::string_view kVarianceWord = "Variance";
// The sign takes a column of its own, so both variance positions lie one to the left of the
// figures above: 34 against 35 for the distance and 57 against 58 for the rate. That keeps the
// decimal points in line.
constexpr std::string_view kVariancePattern = "+###.#";
constexpr int kDistanceVariancePosition = 34, kRateVariancePosition = 57;
constexpr int kPercentLine = 31;
constexpr int kPercentWordPosition = 25;
constexpr std::string_view kPercentWords = "Percent of Goal Achieved:";
// The words fill 25-49, the four-digit percent 51-54, and the sign follows at 56 after one blank.
constexpr int kPercentPosition = 51, kPercentSignPosition = 56;
constexpr std::string_view kPercentPattern = "####";
constexpr std::string_view kPercentSign = "%";
constexpr int kCurYearLine = 36, kPrevYearLine = 37, kRatioLine = 39, kLifetimeLine = 42;
// The words for both years and for the ratio are 20 characters from 32, the lifetime words 15 from
// 37. All of them end at 51, which lines up the colons and leaves one blank before the totals at
// 53.
constexpr int kYearWordsPosition = 32, kLifetimeWordsPosition = 37, kTotalsPosition = 53;
constexpr int kRatioSignPosition = 59;
constexpr std::string_view kYearPattern = "##,###.#";
constexpr std::string_view kLifetimePattern = "##,###,###.#";
constexpr std::string_view kRatioWords = "Current to Previous:";
constexpr std::string_view kRatioPattern = "###.#";

// A figure line: items at print positions, ending after the last one.
class FigureLine {
 public:
  // An item never covers one before it: when a number too wide for its field already reaches
  // past the position, the item follows it.
  FigureLine& At(int position, std::string_view item) {
    // Column is the length the text must have before the item goes in: for position 35 that is 34
    // characters.
    const auto column = static_cast<size_t>(position - 1);
    // The text is only ever lengthened here. After a day name that ends at 32, an item for 35 gets
    // two blanks first. When the text is already longer than the column, nothing is cut and the
    // item is appended directly.
    if (text_.size() < column) text_.resize(column, ' ');
    text_ += item;
    return *this;
  }
  std::string text() const { return text_; }

 private:
  std::string text_;
};

// Writes over the characters in place and keeps the length of the line, unlike FigureLine, which
// builds a line up from nothing.
void Overwrite(std::string& line, int position, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t at = static_cast<size_t>(position - 1) + i;
    // Text beyond the last column is dropped. A name at position 42 of a 78 character line keeps
    // at most 37 characters.
    if (at >= line.size()) break;
    line[at] = text[i];
  }
}

// Yields template line k, counted from 1, with the texts that depend on the participant or the
// dialog written in. Lines without such texts come back as they stand in the template.
std::string TemplateLineText(int k, const frame::ParticipantRecord& record,
                             const std::string& display_name, const UnitTexts& texts,
                             const screen::PrintSetupResults& setup) {
  // The template is constant, so each call works on its own copy and a second report starts from
  // the untouched placeholders.
  std::string line(kWeeklyReportTemplate[static_cast<size_t>(k - 1)]);
  if (k == kTitleLine) {
    Overwrite(line, kTitlePosition, frame::ActivityTitle(record.ActivityCode));
    Overwrite(line, kNamePosition, display_name);
  } else if (k == kDateLine) {
    Overwrite(line, kDatePosition, setup.ReportDateText);
  } else if (k == kCaptionLine) {
    Overwrite(line, kCaptionPosition, texts.rate_caption);
  } else if (k == kUnitLine) {
    Overwrite(line, kUnitPosition, texts.unit_word);
    Overwrite(line, kRateUnitPosition, texts.rate_unit);
  }
  return line;
}

// The figure line printed instead of template line k, if k is one.
std::optional<std::string> FigureLineText(int k, const frame::ParticipantRecord& record,
                                          const ReportFigures& f) {
  using screen::FormatNumber;
  // Only the words of the year and lifetime lines depend on this; the numbers are printed as the
  // record holds them, without conversion.
  const bool kilometres = frame::InKilometres(record.UnitsCode);
  for (size_t d = 0; d < kDayLines.size(); ++d) {
    if (k != kDayLines[d]) continue;
    const auto& day = f.days[d];
    // The whole line is built anew, so the placeholder row in the template never reaches the
    // printer, and the line ends after the rate instead of filling 78 characters.
    return FigureLine()
        .At(kDayNamePosition, day.name)
        .At(kDistancePosition, FormatNumber(kDistancePattern, day.distance))
        .At(kHoursPosition, FormatNumber(kHoursPattern, day.hours))
        .At(kMinutesPosition, FormatNumber(kMinutesPattern, day.minutes))
        .At(kSecondsPosition, FormatNumber(kMinutesPattern, day.seconds))
        .At(kRatePosition, FormatNumber(kRatePattern, day.rate))
        .text();
  }
  switch (k) {
    case kActualLine:
      return FigureLine()
          .At(kRowWordPosition, kActualWord)
          .At(kDistancePosition, FormatNumber(kDistancePattern, f.ActualDistance))
          .At(kHoursPosition, FormatNumber(kHoursPattern, f.actual_time.hours))
          .At(kMinutesPosition, FormatNumber(kMinutesPattern, f.actual_time.minutes))
          .At(kSecondsPosition, FormatNumber(kMinutesPattern, f.actual_time.seconds))
          .At(kRatePosition, FormatNumber(kRatePattern, f.actual_rate))
          .text();
    // The goals come straight from the record, not from the prepared figures. There is no goal for
    // the time, so the padding before the rate leaves those columns blank.
    case kGoalLine:
      return FigureLine()
          .At(kRowWordPosition, kGoalWord)
          .At(kDistancePosition, FormatNumber(kDistancePattern, record.WeekGoalDistance))
          .At(kRatePosition, FormatNumber(kRatePattern, record.WeekGoalRate))
          .text();
    case kVarianceLine:
      return FigureLine()
          .At(kVarianceWordPosition, kVarianceWord)
          .At(kDistanceVariancePosition, FormatNumber(kVariancePattern, f.distance_variance))
          .At(kRateVariancePosition, FormatNumber(kVariancePattern, f.rate_variance))
          .text();
    case kPercentLine:
      return FigureLine()
          .At(kPercentWordPosition, kPercentWords)
          .At(kPercentPosition, FormatNumber(kPercentPattern, f.goal_percent))
          .At(kPercentSignPosition, kPercentSign)
          .text();
    case kCurYearLine:
      return FigureLine()
          .At(kYearWordsPosition, kilometres ? "Current  Year Kmtrs:" : "Current  Year Miles:")
          .At(kTotalsPosition, FormatNumber(kYearPattern, record.CurYearDistance))
          .text();
    case kPrevYearLine:
      return FigureLine()
          .At(kYearWordsPosition, kilometres ? "Previous Year Kmtrs:" : "Previous Year Miles:")
          .At(kTotalsPosition, FormatNumber(kYearPattern, record.PrevYearDistance))
          .text();
    case kRatioLine:
      return FigureLine()
          .At(kYearWordsPosition, kRatioWords)
          .At(kTotalsPosition, FormatNumber(kRatioPattern, f.current_to_previous))
          .At(kRatioSignPosition, kPercentSign)
          .text();
    case kLifetimeLine:
      return FigureLine()
          .At(kLifetimeWordsPosition, kilometres ? "Lifetime Kmtrs:" : "Lifetime Miles:")
          .At(kTotalsPosition, FormatNumber(kLifetimePattern, record.LifetimeDistance))
          .text();
    // No value tells the caller to print the template line for k instead, which covers headings,
    // rules and blank lines.
    default:
      return std::nullopt;
  }
}

// Plain words in the dialog's box when the date could not be stored, or was stored with a warning
// from the disk, over its lower rows.
constexpr int kFailureFirstRow = 13, kFailureColumn = 11, kFailureWidth = 41;
using WriteBackText = std::array<std::string_view, 6>;
// Serves both kNotWritten and kGone. The six lines of each of these texts take rows 13-18, the
// first and last being blank margins within the box.
constexpr WriteBackText kWriteBackFailure = {
    "",
    "  The week ending date was not saved:",
    "  rwc.db2 could not be written.",
    "",
    "  Press any key to go on.",
    "",
};
constexpr WriteBackText kWriteBackReadOnly = {
    "",
    "  The week ending date was not saved:",
    "  rwc.db2 is read-only.",
    "",
    "  Press any key to go on.",
    "",
};
// Unlike the two texts above, this one goes with an outcome in which the date did reach the file,
// so it must not say that the date was lost.
constexpr WriteBackText kWriteBackDiskError = {
    "",
    "  The week ending date was saved, but",
    "  the disk reported an error: check it.",
    "",
    "  Press any key to go on.",
    "",
};
constexpr WriteBackText kWriteBackUncertain = {
    "", "  The week ending date may not have", "  been saved: check the disk.",
    "", "  Press any key to go on.",           "",
};

}  // namespace

// Runs the dialog, prints the page, stores the week ending date where the mode asks for it, and
// then rebuilds the screen. After Esc in the dialog nothing is printed or stored, but the screen
// is still rebuilt, since the dialog was drawn over it.
void WeeklyScreen::PrintWeeklyReport() {
  // The module code decides the mode, and further down only kWeekEnding leads to the date being
  // stored.
  const auto mode = screen::PrintSetupModeFor(frame_.handoff.ModuleCode);
  screen::PrintSetupDialog(ui_, mode, print_setup_, frame_.record);
  platform::PrintOutcome printed;
  if (print_setup_.FieldExitKey != screen::FieldExit::kEsc) {
    const auto& record = frame_.record;
    const UnitTexts texts = UnitTextsFor(record);
    // The figures are computed once, after the dialog and before the first line goes out, so every
    // line of the page is drawn from the same set.
    PrepareReportFigures(record, report_figures_);
    // A line the printer refuses is skipped; the page goes on to its end.
    auto& printer = frame_.machine.printer;
    // A margin of 0 or less prints no line at all.
    for (int16_t n = print_setup_.TopMarginLines; n > 0; --n) printer.PrintLine("");
    for (int k = 1; k <= static_cast<int>(kWeeklyReportTemplate.size()); ++k) {
      // The figure line is asked for first and the template serves as the fallback. This order
      // matters because the template still holds placeholders on the lines that carry figures.
      const auto figures = FigureLineText(k, record, report_figures_);
      printer.PrintLine(
          figures ? *figures
                  : TemplateLineText(k, record, frame_.display_name, texts, print_setup_));
    }
    for (int16_t n = print_setup_.BottomFillLines; n > 0; --n) printer.PrintLine("");
    // The outcome is kept until the end of the method, because a notice shown now would be wiped
    // out by the redraw.
    printed = printer.EndJob();

    if (mode == screen::PrintSetupMode::kWeekEnding) {
      // Only the date is the report's to store: the rest of the record is read afresh under the
      // lock, so that an event another program posted meanwhile is kept.
      const int16_t month = record.WeekEndMonth;
      // The date is copied into plain values before the update starts, so what the lambda writes
      // cannot change if frame_.record is altered in the meantime.
      const int16_t day = record.WeekEndDay;
      const int16_t year = record.WeekEndYear;
      if (!frame_.records.is_open()) {
        frame_.records.Open(frame_.DataPath("rwc.db2"), frame::OpenMode::kReadWriteOrReadOnly);
      }
      // The first argument is a readable label for the update, such as "week ending 5-12-2024".
      // The lambda may touch only the three date fields, since whatever else it set would replace
      // newer data.
      const frame::UpdateOutcome outcome = frame_.UpdateRecord(
          "week ending " + std::to_string(month) + "-" + std::to_string(day) + "-" +
              std::to_string(year),
          [&](frame::ParticipantRecord& fresh) {
            fresh.WeekEndMonth = month;
            fresh.WeekEndDay = day;
            fresh.WeekEndYear = year;
          },
          screen::InUseWait(ui_));
      // The file is closed whatever the outcome, before a message can wait for a key, so it is not
      // held open while the user reads.
      frame_.records.Close();
      // Success and a cancelled wait pass without a message. Each other outcome gets the text that
      // says whether the date was saved, lost or uncertain.
      switch (outcome) {
        case frame::UpdateOutcome::kWritten:
        case frame::UpdateOutcome::kCancelled:
          break;
        case frame::UpdateOutcome::kWrittenDiskError:
          ShowWriteBackFailure(kWriteBackDiskError);
          break;
        case frame::UpdateOutcome::kReadOnly:
          ShowWriteBackFailure(kWriteBackReadOnly);
          break;
        case frame::UpdateOutcome::kUncertain:
          ShowWriteBackFailure(kWriteBackUncertain);
          break;
        case frame::UpdateOutcome::kNotWritten:
        case frame::UpdateOutcome::kGone:
          ShowWriteBackFailure(kWriteBackFailure);
          break;
      }
    }
  }
  // The days shown before are forgotten: the tables come back empty, the sums restart at 0 and the
  // pointer returns to All. State and screen have to be reset together, or a day could look empty
  // yet refuse to be shown again.
  ResetWeeklyDisplay();
  DrawWeeklyScreen();
  PaintGoalArea();
  // Comes last so that the notice lies on top of the finished screen. After Esc it receives the
  // default outcome.
  screen::ShowPrintNotice(ui_, printed);
}

// Draws the text over the lower rows, beeps and waits for one key. It does not restore what it
// covered; PrintWeeklyReport redraws the whole screen right afterwards.
void WeeklyScreen::ShowWriteBackFailure(std::span<const std::string_view> text) {
  const platform::Attr attr = ui_.RoleOrMono(screen::kAlertColors);
  int row = kFailureFirstRow;
  for (const auto line : text) {
    // Padding gives the blank lines the full 41 columns too, so nothing of the dialog shows
    // through between the words.
    screen::Print(ui_, row++, kFailureColumn, screen::Padded(line, kFailureWidth), attr);
  }
  screen::Beep(ui_);
  screen::WaitKey(ui_);
}

}  // namespace rwc::weekstat
