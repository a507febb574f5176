// Begin a New Year: after a confirmation, the current year becomes the previous one and the year
// just ended may join the three highest years.
#include <array>
#include <string_view>

#include "frame/record.h"
#include "meru/screens.h"
#include "platform/cp437.h"
#include "screen/number_format.h"

namespace rwc::meru {
namespace {

constexpr int kBoxTop = 8;
constexpr int kBoxInner = 70;

constexpr std::array<std::string_view, 18> kHelp{
    "Begin a New Year closes the current",
    "year of this participant: it becomes",
    "the previous year with its distance,",
    "and the next year starts at 0.",
    "",
    "The year just ended joins the three",
    "highest years when its distance is",
    "greater than the lowest of them, and",
    "takes that one's place.",
    "",
    "The weeks, the lifetime distance and",
    "the longest events stay as they are.",
    "",
    "Y begins the new year; N or Esc leaves",
    "everything as it was.",
    "",
    "Esc closes this help.",
    "",
};

std::string Distance(double value, char unit) {
  std::string text = screen::FormatNumber("###,###,###.#", value);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text + " " + std::string(UnitWord(unit));
}

std::string Year(int16_t year) {
  return screen::IntegerText(year);
}

}  // namespace

void NewYearDialog(MeruState& s, int n, const std::function<void()>& redraw_menu) {
  const frame::ParticipantRecord r = s.Record(n);
  frame::ParticipantRecord after = r;
  if (!BeginNewYear(after)) {
    s.Fail("The current year " + Year(r.CurYear) + " is the last year a record can hold.");
    return;
  }
  const int lowest = LowestTopYear(r);
  const auto& replaced = r.TopYears[static_cast<size_t>(lowest)];
  const bool joins = after.TopYears[static_cast<size_t>(lowest)].Year != replaced.Year ||
                     after.TopYears[static_cast<size_t>(lowest)].Distance != replaced.Distance;
  std::string top_line;
  if (!joins) {
    top_line = "It does not reach the three highest years.";
  } else if (replaced.Year == 0) {
    top_line = "It joins the highest years in an empty place.";
  } else {
    top_line = "It takes the place of " + Year(replaced.Year) + " (" +
               Distance(replaced.Distance, r.UnitsCode) + ") among the highest years.";
  }
  const std::string name = platform::cp437::ToUtf8(Trimmed(frame::DisplayName(r)));
  if (!AskYesNo(s, kBoxTop, kBoxInner,
                {"Begin the year " + Year(after.CurYear) + " for " + name + "?", "",
                 Year(r.CurYear) + " becomes the previous year with " +
                     Distance(r.CurYearDistance, r.UnitsCode) + ".",
                 top_line, "The distance of " + Year(after.CurYear) + " starts at 0."},
                {kHelp, redraw_menu})) {
    return;
  }
  const auto path = s.DataPath("rwc.db2");
  std::string error = "Drive B: is not ready: the year was not changed.";
  frame::ParticipantRecord written;
  // The record is read again under its lock: the year that ends is the one in the file now.
  if (!path || !UpdateParticipant(
                   *path, n, [](frame::ParticipantRecord& record) { BeginNewYear(record); },
                   [&] { s.ShowWaiting(); }, written, error)) {
    s.Fail(error);
    return;
  }
  if (s.Reload()) s.Say("The year " + Year(written.CurYear) + " has begun for " + name + ".");
}

}  // namespace rwc::meru
