// The gear in History: the gear column of the event list, and the page of distance per gear.
#include "meru/history_gear.h"

#include <algorithm>
#include <array>
#include <map>

#include "meru/history.h"
#include "meru/records.h"
#include "screen/number_format.h"

namespace rwc::meru {
namespace {

using frame::journal::Entry;
using frame::journal::Kind;

// Names the gear behind each history entry and adds the entries up per gear for a page of totals.
// GearOfEvent turns the name stored in an entry into the one the gear list uses now, and
// GearTotals groups by that result, so entries posted before and after a renaming share one line.
// DrawGearTotals only paints totals already computed, from a given first line, which lets a caller
// scroll without adding up again. Nothing is kept between calls.
constexpr std::string_view kNoGear = "(no gear)";
constexpr std::string_view kHeading =
    "Gear                 Kind   Events   Distance  First use   Last use";
static_assert(kHeading.find("First use") == 47 && kHeading.find("Last use") == 59);
constexpr int kKindOffset = 21;
constexpr int kEventsOffset = 28;    // right-aligned in 6
constexpr int kDistanceOffset = 35;  // right-aligned in 10
constexpr int kFirstOffset = 47;
constexpr int kLastOffset = 59;
constexpr std::string_view kNote =
    "The events' distance; the Gear screen adds what each had gone before.";
constexpr std::string_view kNoEvents = "No events in the history yet.";
constexpr std::string_view kMoreBelow = "↓ more";

std::string DateText(std::chrono::year_month_day date) {
  return screen::TwoDigits(static_cast<int>(unsigned(date.month()))) + "-" +
         screen::TwoDigits(static_cast<int>(unsigned(date.day()))) + "-" +
         std::to_string(static_cast<int>(date.year()));
}

}  // namespace

std::string GearOfEvent(const frame::gear::List& list, const Entry& e) {
  if (e.gear.empty()) return "";
  // The record is compared as well as the name, so another participant's gear of the same name
  // does not answer. The first match in list order wins.
  for (const auto& g : list.gear) {
    if (g.record == e.record && g.Answers(e.gear)) return g.name;
  }
  return e.gear;
}

std::vector<GearTotal> GearTotals(const frame::gear::List& list, const std::vector<Entry>& events,
                                  char unit) {
  std::vector<GearTotal> totals;
  std::map<std::string, size_t> index;
  for (const Entry& e : events) {
    if (e.kind != Kind::kEvent && e.kind != Kind::kReversal) continue;
    const std::string name = GearOfEvent(list, e);
    // The index maps a name to its place in totals. emplace changes nothing for a known name; for
    // a new one it stores totals.size(), which is right only because the push_back below follows
    // at once.
    auto [it, added] = index.emplace(name, totals.size());
    if (added) {
      GearTotal t;
      t.name = name;
      for (const auto& g : list.gear) {
        if (g.record == e.record && g.name == name)
          t.kind = std::string(frame::gear::KindName(g.kind));
      }
      totals.push_back(std::move(t));
    }
    GearTotal& t = totals[it->second];
    t.distance += DistanceIn(e, unit);
    // A reversal lowers the count but leaves the dates alone, so a gear whose one event was
    // reversed shows 0 events and still its first and last use.
    if (e.kind == Kind::kReversal) {
      --t.events;
      continue;
    }
    ++t.events;
    const auto date = frame::journal::EventDate(e);
    if (!t.first || date < *t.first) t.first = date;
    if (!t.last || date > *t.last) t.last = date;
  }
  // The gear used last comes first, as the events do; events without gear last of all.
  std::stable_sort(totals.begin(), totals.end(), [](const GearTotal& a, const GearTotal& b) {
    if (a.name.empty() != b.name.empty()) return b.name.empty();
    // A total without a date takes the zero date and so sorts after the dated ones. Equal dates
    // keep the order in which the gear first turned up.
    return a.last.value_or(std::chrono::year_month_day{}) >
           b.last.value_or(std::chrono::year_month_day{});
  });
  return totals;
}

void DrawGearTotals(MeruState& s, const std::vector<GearTotal>& totals, size_t first, int top_row,
                    int rows, int column, int width) {
  auto& ui = s.ui;
  // Heading, rows and note make rows + 2 lines, all blanked because scrolling calls this without
  // redrawing the page.
  for (int row = top_row; row <= top_row + rows + 1; ++row) {
    screen::Blanks(ui, row, column - 1, width, BackgroundColor(s));
  }
  if (totals.empty()) {
    screen::Print(ui, top_row + 1, column, kNoEvents, BackgroundColor(s));
    return;
  }
  screen::Print(ui, top_row, column, kHeading, HeadingColor(s));
  for (int i = 0; i < rows; ++i) {
    const size_t k = first + static_cast<size_t>(i);
    if (k >= totals.size()) break;
    const GearTotal& t = totals[k];
    const int row = top_row + 1 + i;
    std::string name = t.name.empty() ? std::string(kNoGear) : t.name;
    screen::Print(ui, row, column, name, ValueColor(s));
    screen::Print(ui, row, column + kKindOffset, t.kind, ValueColor(s));
    screen::Print(ui, row, column + kEventsOffset, RightAligned(std::to_string(t.events), 6),
                  ValueColor(s));
    screen::Print(ui, row, column + kDistanceOffset,
                  RightAligned(screen::FormatNumber("###,###.#", t.distance), 10), ValueColor(s));
    if (t.first) screen::Print(ui, row, column + kFirstOffset, DateText(*t.first), ValueColor(s));
    if (t.last) screen::Print(ui, row, column + kLastOffset, DateText(*t.last), ValueColor(s));
  }
  std::string more;
  // With 15 totals and 12 rows the mark shows from first 0 to 2; at 3 the last total is in view.
  if (first + static_cast<size_t>(rows) < totals.size()) more = std::string(kMoreBelow) + "   ";
  screen::Print(ui, top_row + rows + 1, column, more + std::string(kNote), BackgroundColor(s));
}

}  // namespace rwc::meru
