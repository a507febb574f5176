// Begin a New Year: after a confirmation, the current year becomes the previous one and the year
// just ended may join the three highest years.
#include <array>
#include <string_view>

#include "frame/record.h"
#include "meru/help_box.h"
#include "meru/history.h"
#include "meru/records.h"
#include "meru/screens.h"
#include "platform/cp437.h"
#include "screen/number_format.h"

namespace rwc::meru {
namespace {

constexpr int kBoxTop = 8;
constexpr int kBoxInner = 70;

constexpr std::array<std::string_view, 24> kHelp{
    "Begin a New Year closes the current",
    "year of this participant: it becomes",
    "the previous year with its distance,",
    "and the next year starts at 0.",
    "",
    "The year just ended joins the three",
    "highest years when its distance is",
    "greater than the lowest of them: it",
    "takes its place in the order, highest",
    "first, and the lowest drops out.",
    "",
    "When the new year would be later than",
    "this computer's calendar year, meru",
    "asks again: perhaps it was begun",
    "already.",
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
static_assert(screen::EveryLineFitsIn(kHelp, kHelpTextWidth));

std::string Year(int16_t year) {
  return screen::IntegerText(year);
}

constexpr std::array<std::string_view, 3> kPlaces{"the highest year", "the second highest year",
                                                  "the third highest year"};

// What the ended year does among the three highest, in words.
std::string TopYearsLine(const frame::ParticipantRecord& r) {
  const auto place = TopYearPlace(r);
  if (!place) return "It does not reach the three highest years.";
  std::string line = "It becomes " + std::string(kPlaces[static_cast<size_t>(*place)]);
  const auto& dropped = r.TopYears[static_cast<size_t>(LowestTopYear(r))];
  if (dropped.Year != 0) {
    line += "; " + Year(dropped.Year) + " (" + DistanceText(dropped.Distance, r.UnitsCode) +
            ") drops out of the three";
  }
  return line + ".";
}

// Whether the user wants the year new_year begun for r: asked once, and again when that year is
// later than the computer's calendar year.
bool Confirmed(MeruState& s, const frame::ParticipantRecord& r, int16_t new_year,
               const std::string& name, const std::function<void()>& redraw_menu) {
  if (!AskYesNo(s, kBoxTop, kBoxInner,
                {"Begin the year " + Year(new_year) + " for " + name + "?", "",
                 Year(r.CurYear) + " becomes the previous year with " +
                     DistanceText(r.CurYearDistance, r.UnitsCode) + ".",
                 TopYearsLine(r), "The distance of " + Year(new_year) + " starts at 0."},
                {kHelp, redraw_menu})) {
    return false;
  }
  const int16_t calendar_year = CalendarYear();
  if (new_year <= calendar_year) return true;
  redraw_menu();
  return AskYesNo(s, kBoxTop, kBoxInner,
                  {"The year " + Year(new_year) + " is later than this computer's calendar year, " +
                       Year(calendar_year) + ".",
                   "If the new year has been begun already, answer N.", "",
                   "Begin " + Year(new_year) + " for " + name + " all the same?"});
}

void SayBegun(MeruState& s, const SaveResult& result, const std::string& name,
              frame::journal::Appended journaled) {
  if (result.disk_error) {
    SayDiskError(s,
                 "The year " + Year(result.record.CurYear) +
                     " has begun, but the disk reported an error: check the disk.",
                 journaled);
  } else {
    SayDone(s, "The year " + Year(result.record.CurYear) + " has begun for " + name, journaled);
  }
}

}  // namespace

void NewYearDialog(MeruState& s, int n, const std::function<void()>& redraw_menu) {
  // The figures as they are now: evlog in another session may have posted since the menu was
  // drawn. A failure to read is on the message line.
  if (!s.Reload()) return;
  if (n > s.Count()) {
    s.Fail("Record " + std::to_string(n) + " is no longer in rwc.db2.");
    return;
  }
  redraw_menu();
  const frame::ParticipantRecord r = s.Record(n);
  frame::ParticipantRecord after = r;
  if (!BeginNewYear(after)) {
    s.Fail("The current year " + Year(r.CurYear) + " is the last year a record can hold.");
    return;
  }
  const std::string name = platform::cp437::ToUtf8(Trimmed(frame::DisplayName(r)));
  if (!Confirmed(s, r, after.CurYear, name, redraw_menu)) return;
  if (!s.DataPath("rwc.db2")) {
    s.Fail("Drive B: is not ready: the year was not changed.");
    return;
  }
  bool begun_meanwhile = false;
  auto journaled = frame::journal::Appended::kMissed;
  // The record is read again under its lock: the year that ends is the one in the file now, and
  // only if it is still the year the user was asked about.
  const SaveResult result = s.Update(
      n,
      [&](frame::ParticipantRecord& record) {
        if (record.CurYear != r.CurYear) {
          begun_meanwhile = true;
          return;
        }
        BeginNewYear(record);
      },
      [&](const frame::ParticipantRecord& record) {
        if (!begun_meanwhile) {
          journaled = JournalChange(s, n, record, frame::journal::Kind::kNewYear);
        }
      });
  if (!result.saved) {
    s.Fail(result.message);
    // The question is never asked again on figures that may have changed.
    s.ReloadQuietly();
    return;
  }
  if (!s.Reload()) return;
  if (begun_meanwhile) {
    s.Fail("The year was not changed: the current year of " + name + " became " +
           Year(result.record.CurYear) + " meanwhile.");
    return;
  }
  SayBegun(s, result, name, journaled);
}

}  // namespace rwc::meru
