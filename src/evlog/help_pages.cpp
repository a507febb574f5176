// The recorder's four help pages, General, Week, Day and Event, shown in a ring with Right and
// scrolled with Up and Down, and the repaint of the screen they covered.
#include <algorithm>
#include <span>

#include "evlog/recorder.h"

namespace rwc::evlog {
namespace {

using screen::Attr;
using screen::Print;
namespace keys = platform::keys;

// The help bar takes the place of the top bar; each page lights its name on it.
constexpr int kHelpBarRow = 1;
// Each name stands where the page's title will cover it: General begins at column 20, and its
// title, printed from column 17 with three leading blanks, puts the word on the same cells. Moving
// a name here means changing that page's title_column too.
constexpr std::string_view kHelpBar =
    " Help:             General             Week              Day             Event  ";
constexpr std::string_view kHelpLegend =
    "                              Esc             Right                             ";
static_assert(screen::TextColumns(kHelpBar) == 80 && screen::TextColumns(kHelpLegend) == 80);

// Every line carries its own left and right frame characters, so redrawing the text while
// scrolling redraws the sides of the window as well. A new line needs both of them and the full
// window width, or the width check below stops the build.
constexpr std::string_view kGeneralText[] = {
    "║ Recording an event takes three actions:      ║",
    "║                                              ║",
    "║   1. Indicate whether the event continues    ║",
    "║      the current week or begins a new one.   ║",
    "║   2. Select the day of the week on which     ║",
    "║      the event took place.                   ║",
    "║   3. Enter the event itself: its distance    ║",
    "║      and time in hours, minutes, seconds.    ║",
    "║                                              ║",
    "║ The screen has an area for each action: the  ║",
    "║ week area on the left, the event area on the ║",
    "║ right and the day area below them.           ║",
    "║                                              ║",
    "║ A highlighted box shows the area you are     ║",
    "║ working in. Press Ctrl+Right to move the box ║",
    "║ from one area to the next: week, day, event  ║",
    "║ and round again to the week.                 ║",
    "║                                              ║",
    "║ In the week and day areas Up and Down change ║",
    "║ the choice; in the event area you type.      ║",
    "║                                              ║",
    "║ Press Enter in the event area to record the  ║",
    "║ event. A verification screen repeats it      ║",
    "║ before anything is written to your record.   ║",
    "║ Esc leaves an area, and Esc again returns to ║",
    "║ the menu without recording anything.         ║",
};
constexpr std::string_view kWeekText[] = {
    "║ Two weeks are kept in your record: the      ║",
    "║ current week and the previous week. Each    ║",
    "║ event you record is accumulated to the day  ║",
    "║ selected in the current week.               ║",
    "║                                             ║",
    "║ The week area holds two indicators:         ║",
    "║                                             ║",
    "║ [Add]    adds the event to the current      ║",
    "║          week. This is the default.         ║",
    "║                                             ║",
    "║ [Begin]  begins a new week. The current     ║",
    "║          week is moved to the previous      ║",
    "║          week, replacing what it held,      ║",
    "║          and the current week is cleared    ║",
    "║          before the event is recorded.      ║",
    "║                                             ║",
    "║ Use Up and Down to move the marking         ║",
    "║ between the two indicators.                 ║",
    "║                                             ║",
    "║ The computers calendar date is not used,    ║",
    "║ so a new week may begin on whatever day     ║",
    "║ you choose.                                 ║",
    "║                                             ║",
    "║ The indicated action happens only when an   ║",
    "║ event is recorded. To begin a new week      ║",
    "║ without recording an event, choose [Begin]  ║",
    "║ and record an event of zero distance and    ║",
    "║ zero time.                                  ║",
};
constexpr std::string_view kEventText[] = {
    "║ Type the distance and the time of the event. ║",
    "║ Only numbers are accepted; the distance may  ║",
    "║ hold a decimal point.                        ║",
    "║                                              ║",
    "║ Tab moves to the next field. Left, Right,    ║",
    "║ Backspace, Del and End edit a field.         ║",
    "║                                              ║",
    "║ A zero distance and a zero time are accepted,║",
    "║ so that the week can be rolled without       ║",
    "║ recording an event.                          ║",
    "║                                              ║",
    "║ Distances are logged in miles or kilometers, ║",
    "║ as set in your record. Press F2 to override  ║",
    "║ that unit for this event; the distance is    ║",
    "║ converted when it is recorded.               ║",
    "║                                              ║",
    "║ To reverse an event recorded in error, enter ║",
    "║ it again exactly as before and press Ctrl+R  ║",
    "║ instead of Enter: its distance and time are  ║",
    "║ taken off again.                             ║",
    "║                                              ║",
    "║ Enter or Ctrl+R shows a verification screen  ║",
    "║ that repeats the event. There press Esc to   ║",
    "║ cancel it or Enter to record it.             ║",
};
// Nine lines, two to a source line, which is exactly what rows 3 to 11 of the Day window show. The
// page has no scroll hint and so does not scroll: a tenth line would stay out of sight unless the
// window grows or a hint column is set.
constexpr std::string_view kDayText[] = {
    "║ Select the day of the week against    ║", "║ which to record the event. Events     ║",
    "║ are accumulated to the day selected.  ║", "║ This allows you to record multiple    ║",
    "║ events to the same day.               ║", "║                                       ║",
    "║ The computers calendar date is not    ║", "║ used. This allows you to post record  ║",
    "║ an event to the correct day.          ║",
};

// A rectangle of screen cells with both ends included, so first_row equal to last_row is a strip
// one row high.
struct Strip {
  int first_row, last_row, first_column, last_column;
};
// All positions are screen rows and columns counted from 1. The width of the window is not stored
// but follows from left and right, and the number of text rows from top_row and bottom_row.
struct Page {
  std::string_view title;
  int title_column;
  int left, right;          // window columns
  int top_row, bottom_row;  // frame rows; the text shows between them
  std::span<const std::string_view> text;
  int hint_column;  // where the scroll hint sits on the bottom line; 0 for a page that fits
  Strip shadow_side;
  Strip shadow_bottom;
};
// ShowHelp turns a HelpPage into an index into this table and Right steps through it in order, so
// the entries must stand in the order of that enumeration. The Event window reaches column 80,
// which leaves no room on its right; its side shadow therefore lies on the left, in columns 31 and
// 32.
constexpr Page kHelpPages[] = {
    {"   General   ", 17, 3, 50, 2, 16, kGeneralText, 20, {3, 16, 51, 52}, {17, 17, 5, 52}},
    {"   Week   ", 37, 19, 65, 2, 18, kWeekText, 37, {3, 18, 66, 67}, {19, 19, 21, 67}},
    {"   Day   ", 55, 33, 73, 2, 12, kDayText, 0, {3, 13, 74, 75}, {13, 13, 35, 74}},
    {"   Event  ", 71, 33, 80, 2, 16, kEventText, 51, {3, 16, 31, 32}, {17, 17, 31, 78}},
};
// Each page's lines fill its window from the left frame column to the right one.
static_assert(std::ranges::all_of(kHelpPages, [](const Page& page) {
  // Both frame columns count: General runs from 3 to 50, so its lines must be 50 - 3 + 1 = 48
  // columns wide.
  return screen::EveryLineFills(page.text, static_cast<size_t>(page.right - page.left + 1));
}));

void Shade(Recorder& rec, const Strip& strip) {
  for (int row = strip.first_row; row <= strip.last_row; ++row) {
    screen::Blanks(rec.ui, row, strip.first_column, strip.last_column - strip.first_column + 1,
                   Attr{0, 0});
  }
}

// The two frame rows are left out: General has its frame on rows 2 and 16 and shows 16 - 2 - 1 =
// 13 lines.
int ShownRows(const Page& page) {
  return page.bottom_row - page.top_row - 1;
}

// Fills the whole text window starting at first_line, with no check against the end of the text.
// The caller must keep first_line + ShownRows(page) within page.text.size(); RunPage does so with
// last_first_line.
void DrawText(Recorder& rec, const Page& page, int first_line) {
  for (int i = 0; i < ShownRows(page); ++i) {
    Print(rec.ui, page.top_row + 1 + i, page.left, page.text[static_cast<size_t>(first_line + i)],
          rec.ui.Role(screen::kBoxColors));
  }
}

// Draws the bars, shadows, frame and first lines of a page over whatever is on the screen. It does
// not remove an earlier page's window, which is why ShowHelp repaints between pages.
void DrawPage(Recorder& rec, const Page& page) {
  auto& ui = rec.ui;
  Print(ui, kHelpBarRow, 1, kHelpBar, ui.Role(screen::kBarColors));
  screen::KeyBar(ui, kHelpLegend, false);
  Shade(rec, page.shadow_side);
  Shade(rec, page.shadow_bottom);
  // Printed after the bar, which would otherwise wipe the lit name. Since the bar is written whole
  // for each page, the name lit for the page before goes dark again.
  Print(ui, kHelpBarRow, page.title_column, page.title, ui.RoleOrMono(screen::kTagColors));
  const int inner = page.right - page.left - 1;
  Print(ui, page.top_row, page.left, screen::DoubleTop(inner), ui.Role(screen::kBoxColors));
  Print(ui, page.bottom_row, page.left, screen::DoubleBottom(inner), ui.Role(screen::kBoxColors));
  // The hint replaces part of the bottom frame, so it has to follow the frame line.
  if (page.hint_column > 0) {
    Print(ui, page.bottom_row, page.hint_column, screen::kScrollHint, ui.Role(screen::kBoxColors));
  }
  DrawText(rec, page, 0);
}

enum class PageResult { kRight, kEsc };

// Shows one page until Right or Esc is pressed and tells the caller which it was. The scroll
// position is local, so a page opens at its first line each time it comes round.
PageResult RunPage(Recorder& rec, const Page& page) {
  DrawPage(rec, page);
  const bool scrolls = page.hint_column > 0;
  // The highest first line that still fills the window. General has 26 lines and shows 13, giving
  // 13; Week gives 28 - 15 = 13, Event 24 - 13 = 11 and Day 9 - 9 = 0.
  const int last_first_line = static_cast<int>(page.text.size()) - ShownRows(page);
  int first_line = 0;
  for (;;) {
    switch (screen::WaitKey(rec.ui).code) {
      case keys::kRight:
        return PageResult::kRight;
      case keys::kEsc:
        return PageResult::kEsc;
      case keys::kDown:
        // The limit is tested before the step, so DrawText gets at most last_first_line and its
        // last row shows the last line of the text.
        if (scrolls && first_line < last_first_line) DrawText(rec, page, ++first_line);
        break;
      case keys::kUp:
        if (scrolls && first_line > 0) DrawText(rec, page, --first_line);
        break;
      default:
        break;
    }
  }
}

}  // namespace

// Runs the ring of pages from first until Esc. On return rows 2 to 24 hold the record screen
// again, but rows 1 and 25 still hold the help bars: the caller must draw its own top bar and
// legend.
void ShowHelp(Recorder& rec, HelpPage first) {
  auto page = static_cast<size_t>(first);
  for (;;) {
    const PageResult result = RunPage(rec, kHelpPages[page]);
    // Needed after Right as well as after Esc: the windows differ in place and size, so parts of
    // the old one would show beside the next. An area box that was open comes back too, because
    // the repaint goes by ActiveArea.
    PaintRecordScreen(rec);
    if (result == PageResult::kEsc) return;
    // After Event, index 3, comes (3 + 1) % 4 = 0, which is General.
    page = (page + 1) % std::size(kHelpPages);
  }
}

}  // namespace rwc::evlog
