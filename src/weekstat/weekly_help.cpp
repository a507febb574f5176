// The weekly help text: what F1 shows, and the sections F1 shows from the options menu.
#include "weekstat/weekly_help.h"

#include <array>

#include "screen/conventions.h"

namespace rwc::weekstat {
namespace {

// Each line is exactly 40 characters; each part ends with blank lines, and the last two lines of
// a part are never shown.
constexpr std::array<std::string_view, 94> kWeeklyHelpText = {
    // The screen: lines 1 to 35.
    "This screen has two sides. The left side",
    "shows the current week, the right side  ",
    "the previous week, which ended on the   ",
    "date shown at the top right.            ",
    "                                        ",
    "Each side lists the days of its week    ",
    "with the distance, the time in hours,   ",
    "minutes and seconds, and the average:   ",
    "minutes per mile or kilometre for       ",
    "runners and walkers, miles or           ",
    "kilometres per hour for cyclers.        ",
    "                                        ",
    "Nothing is shown until you ask for it.  ",
    "Move the pointer at the left with the   ",
    "Up and Down keys to All or to one day,  ",
    "then press Enter. The chosen days are   ",
    "shown on both sides at once and added   ",
    "to the Actual line. A day is counted    ",
    "once until the figures are cleared.     ",
    "                                        ",
    "Actual: the totals of the days shown.   ",
    "Goal: the weekly goal distance and the  ",
    "goal average, set with Weekly Goal in   ",
    "the Functions Menu of the main menu.    ",
    "Variance: how far Actual is from the    ",
    "goal; a plus sign means better than the ",
    "goal, a minus sign short of it.         ",
    "                                        ",
    "The tracking bars at the bottom show    ",
    "what percent of the goal distance each  ",
    "week has reached; a mark after a full   ",
    "bar means more than 100 percent.        ",
    "Press Esc to return to the main menu.   ",
    "                                        ",
    "                                        ",
    // The options menu: lines 36 to 48.
    "Options:                                ",
    "                                        ",
    "Press F2 to pull down the options menu  ",
    "at the top right. Move the pointer with ",
    "Up and Down and press Enter to choose   ",
    "Print or Clear. Press F1 in the menu    ",
    "for help on the option pointed at, or   ",
    "Esc to close the menu.                  ",
    "                                        ",
    "                                        ",
    "                                        ",
    "                                        ",
    "                                        ",
    // The Print option: lines 49 to 81.
    "Print option:                           ",
    "                                        ",
    "Prints the weekly report on one page:   ",
    "all seven days of the current week, the ",
    "Actual totals, the goals, the variances,",
    "the percent of the goal achieved, the   ",
    "current and previous year's distance and",
    "the lifetime distance.                  ",
    "                                        ",
    "Before printing, a box asks for:        ",
    "                                        ",
    "Week ending date: month, day and year,  ",
    "the year with all four digits. The date ",
    "heads the report and is kept as the     ",
    "ending date of the current week.        ",
    "                                        ",
    "Top page margin: blank lines before the ",
    "report, 6 unless you change it (0-18).  ",
    "                                        ",
    "Page length: lines on the page, 66      ",
    "unless you change it (66-112).          ",
    "                                        ",
    "Tab moves to the next entry, Enter      ",
    "prints and Esc cancels. The report has  ",
    "a left margin of about two and a half   ",
    "inches. Make sure the printer is on.    ",
    "                                        ",
    "After printing, the bottom line says    ",
    "where the report went, or why it was    ",
    "not printed. With no printer set up it  ",
    "is added to rwc.prn, in UTF-8.          ",
    "                                        ",
    "                                        ",
    // The Clear option: lines 82 to 94.
    "Clear option:                           ",
    "                                        ",
    "Clears the figures from the screen, so  ",
    "that you can show the days again from   ",
    "the start. The pointer stays where it   ",
    "is.                                     ",
    "                                        ",
    "Only the screen is cleared: nothing in  ",
    "your records is changed or deleted.     ",
    "                                        ",
    "                                        ",
    "                                        ",
    "                                        ",
};

// Checked while compiling, so an edited line that loses its padding stops the build instead of
// upsetting the help display. Blanks at the end of a line count towards the 40. The array size
// guards the number of lines: one line too many does not compile, and one too few leaves an empty
// last entry, which is not 40 characters long. Neither check notices a line added to one part and
// removed from another; that shifts the parts in between and has to be matched by the line numbers
// in WeeklyHelpText.
static_assert(screen::EveryLineFills(kWeeklyHelpText, 40),
              "every help line holds exactly 40 characters");

}  // namespace

// The numbers are the first and last lines of the Print part (49 to 81) and the Clear part (82 to
// 94), counted from 1 and including the blank lines that close each part. They must follow any
// change in the text's length: one line added to the options part makes them 50, 82, 83 and 95,
// and the array size 95. A line added to the Clear part moves only the last number and the size.
// The text is a constant that lasts for the whole run, so the result does not depend on the
// lifetime of anything in the caller.
screen::HelpText WeeklyHelpText() {
  return screen::HelpText{kWeeklyHelpText, 49, 81, 82, 94};
}

}  // namespace rwc::weekstat
