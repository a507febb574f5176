// The lifetime screen's help: an overview, automatic updating, the options, then the Print and
// the Clear section. Every part ends with two blank lines, which the viewer never shows.
#include "lifestat/lifetime_help.h"

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "screen/conventions.h"

namespace rwc::lifestat {

namespace {

// The lines as written; each is padded with blanks to the full width when the text is loaded.
constexpr std::string_view kLifetimeHelpText[] = {
    // 1: the screen
    "This screen displays significant dates",
    "and distances from your lifetime log:",
    "the day the log was started, the",
    "lifetime distance, the current and the",
    "previous year, your three highest years",
    "and your three longest events. All",
    "distances are shown in the unit of your",
    "participant record.",
    "",
    "Press Enter to chart the current year",
    "against the previous year: the Percent",
    "Tracking Bar at the bottom of the",
    "screen fills step by step, then shows",
    "this year's distance as a percentage of",
    "last year's. A block to the right of",
    "the bar marks more than 100 percent.",
    "",
    "The dates and events were first",
    "recorded when your database record was",
    "created. They can be changed with the",
    "\"View/Edit\" feature of the Main Menu.",
    "Esc returns to the Main Menu.",
    "",
    "",
    // 25: automatic updating
    "Automatic updating:",
    "",
    "Every event you post with \"Log an",
    "Event\" on the Functions Menu is added",
    "to the lifetime distance and to the",
    "current year's distance. An event that",
    "is longer than the shortest of your",
    "three longest events takes its place,",
    "with the date you give it.",
    "",
    "When you start a new year with the",
    "\"Begin a New year\" feature of the",
    "Functions Menu, a year that ends with",
    "more distance than the lowest of your",
    "three highest years takes the place of",
    "that year.",
    "",
    "Nothing on this screen changes your",
    "record: it only shows what is stored.",
    "",
    "",
    "",
    // 47: options
    "Options:",
    "",
    "Press F2 to open the Options menu at",
    "the top right of the screen. Move the",
    "pointer with the Up and Down keys and",
    "press Enter to carry out the pointed",
    "option, Print or Clear. F1 shows the",
    "help of the pointed option; Esc closes",
    "the menu without a choice.",
    "",
    "",
    "",
    "",
    "",
    // 61: the Print option
    "Print option:",
    "",
    "Prints a one-page summary of your",
    "lifetime record. A box asks first for:",
    "",
    "  the current date (month, day and a",
    "  four-digit year), printed at the top",
    "  of the report;",
    "  the top page margin, the blank lines",
    "  before the report (0 to 18);",
    "  the page length in lines (66 to 112).",
    "",
    "Tab moves from entry to entry, Enter",
    "prints and Esc cancels. The defaults,",
    "a six-line top margin and a 66-line",
    "page length, suit six lines per inch",
    "on eleven-inch forms.",
    "",
    "The report keeps a left margin of",
    "about two and a half inches free for",
    "binding. Make sure the printer is on",
    "and has paper before you print.",
    "",
    "After printing, the Percent Tracking",
    "Bar is back at 0 % and the bottom line",
    "says where the report went, or why it",
    "was not printed. With no printer set up",
    "it is added to rwc.prn, in UTF-8.",
    "",
    "",
    // 91: the Clear option
    "Clear option:",
    "",
    "Executing this option will clear the",
    "displayed percentage from the Percent",
    "Tracking Bar located at the bottom of",
    "the screen.",
    "",
    "",
};

// Ties the text to the section numbers in LifetimeHelpText. Adding or removing a line stops the
// build until kLifetimeHelpLines agrees, but the four section numbers passed below are not checked
// here, so they must be moved by hand at the same time.
static_assert(std::size(kLifetimeHelpText) == kLifetimeHelpLines);
// The padding in PaddedHelp uses resize, which would silently cut a longer line at 40 characters.
// This check turns such a line into a build error.
static_assert(screen::EveryLineFitsIn(kLifetimeHelpText, kHelpLineWidth),
              "a help line is wider than the box");

// Owns the padded lines in text and offers them as views in lines. The views point into this
// object's own strings, so it must not be copied or moved: the views of a copy would still refer
// to the strings of the source.
struct PaddedHelp {
  std::array<std::string, kLifetimeHelpLines> text;
  std::array<std::string_view, kLifetimeHelpLines> lines;
  PaddedHelp() {
    for (size_t i = 0; i < text.size(); ++i) {
      text[i] = std::string(kLifetimeHelpText[i]);
      // resize counts bytes, which equal columns as long as the text stays plain ASCII. "Options:"
      // has 8 characters and gets 32 blanks; an empty line becomes 40 blanks.
      text[i].resize(kHelpLineWidth, ' ');
      // The view is taken after the resize, because growing the string may move its characters and
      // leave an earlier view dangling.
      lines[i] = text[i];
    }
  }
};

}  // namespace

screen::HelpText LifetimeHelpText() {
  // Built on the first call and kept until the program ends, so the views handed out stay valid
  // for each screen that uses them. It is const because a change to a string could invalidate
  // them.
  static const PaddedHelp help;
  return screen::HelpText{help.lines, 61, 90, 91, 98};
}

}  // namespace rwc::lifestat
