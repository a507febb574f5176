// What a new unit or activity does to a participant's figures, and converting them.
#include "meru/unit_change.h"

#include <string_view>

#include "meru/goal.h"
#include "meru/records.h"
#include "platform/cp437.h"
#include "platform/key.h"
#include "screen/distance_units.h"
#include "screen/number_format.h"

namespace rwc::meru {
namespace {

// Works out what a change of unit or activity does to a participant's stored distances and goal
// rates, asks whether to convert them, and converts them. AskToConvertFigures reads the record
// afresh, lets FiguresChangeMeaning decide whether there is a question, and shows the text from
// UnitChangeLines. Asking writes nothing: the caller acts on the answer. The old unit and activity
// are taken from the record itself, so its codes must still be the old ones in all of these steps.
constexpr int kBoxTop = 6;
constexpr int kBoxInner = 66;
constexpr std::string_view kKeys =
    " Y Convert the figures   N Keep them as they are   Esc Back to the form";
constexpr std::string_view kChoices = "N keeps the figures as they are; Esc goes back to the form.";
constexpr double kMinutesPerHour = 60.0;

// Cyclers keep a speed as their goal rate; runners and walkers a pace.
bool KeepsSpeed(char activity) {
  return frame::IsCycler(activity);
}

float ConvertedDistance(float d, float factor) {
  return screen::RoundToTenth(d * factor + screen::kRoundingAddend);
}
// The factor and the addend are the same floats as in the float form, widened here so that totals
// held as double, such as the lifetime distance, are not worked out in float's seven digits or so.
double ConvertedDistance(double d, float factor) {
  return screen::RoundToTenth(d * static_cast<double>(factor) +
                              static_cast<double>(screen::kRoundingAddend));
}

// The factor that takes a distance from one unit to the other.
float DistanceFactor(char to_unit) {
  // Looks at the target unit alone, so callers first make sure that the unit changes; for
  // kilometres to kilometres it would still give the miles factor.
  return frame::InKilometres(to_unit) ? screen::kMilesToKilometres : screen::kKilometresToMiles;
}

float ConvertedRate(float rate, const frame::ParticipantRecord& r, char to_unit, char to_activity) {
  // 0 stands for no goal and stays 0; it also must not reach the division below.
  if (rate == 0) return rate;
  double value = rate;
  if (frame::InKilometres(r.UnitsCode) != frame::InKilometres(to_unit)) {
    // A speed counts distance per hour, a pace minutes per distance: the factors run opposite.
    const float factor = DistanceFactor(to_unit);
    const float inverse =
        frame::InKilometres(to_unit) ? screen::kKilometresToMiles : screen::kMilesToKilometres;
    // 8 minutes per mile become about 4.97 minutes per kilometre, but 10 miles per hour become
    // about 16.1 kilometres per hour. The old activity decides here, because the change between
    // pace and speed comes next.
    value *= static_cast<double>(KeepsSpeed(r.ActivityCode) ? factor : inverse);
  }
  // The same division serves both ways: a pace of 7.5 minutes is a speed of 8 per hour, and a
  // speed of 8 a pace of 7.5. Rounding waits until both steps are done, so it happens once.
  if (KeepsSpeed(r.ActivityCode) != KeepsSpeed(to_activity)) value = kMinutesPerHour / value;
  return screen::RoundToTenth(static_cast<float>(value) + screen::kRoundingAddend);
}

// "pace of 8.5 minutes per mile", "speed of 15 kilometres per hour"
std::string RateText(float rate, char unit, char activity, bool with_kind) {
  const std::string kind = KeepsSpeed(activity) ? "speed of " : "pace of ";
  const std::string figure = DecimalText(rate);
  const std::string per = KeepsSpeed(activity)
                              ? std::string(frame::UnitPlural(unit)) + " per hour"
                              : "minutes per " + std::string(frame::UnitSingular(unit));
  return (with_kind ? kind : std::string()) + figure + " " + per;
}

// The first distance that is not 0, as the question's example, or nothing.
std::optional<double> SampleDistance(const frame::ParticipantRecord& r) {
  // These are the same distances that ConvertFigures converts; one left out here could change its
  // meaning without a question. The order picks the example, so the lifetime total is shown
  // whenever it is not 0.
  std::vector<double> figures{r.LifetimeDistance, r.CurYearDistance, r.PrevYearDistance};
  for (const auto& top : r.TopYears) figures.push_back(top.Distance);
  for (const auto& event : r.LongEvents) figures.push_back(event.Distance);
  figures.push_back(r.WeekGoalDistance);
  figures.push_back(r.PrevWeekGoalDistance);
  for (const auto& day : r.Week) figures.push_back(day.Distance);
  for (const auto& day : r.PrevWeek) figures.push_back(day.Distance);
  for (double figure : figures) {
    if (figure != 0) return figure;
  }
  return std::nullopt;
}

// The goal rate the question shows: this week's, else last week's; nothing when both are 0.
std::optional<std::pair<std::string_view, float>> SampleRate(const frame::ParticipantRecord& r) {
  if (r.WeekGoalRate != 0) return std::pair{std::string_view("The goal's "), r.WeekGoalRate};
  if (r.PrevWeekGoalRate != 0) {
    return std::pair{std::string_view("Last week's goal's "), r.PrevWeekGoalRate};
  }
  return std::nullopt;
}

bool UnitChanges(const frame::ParticipantRecord& r, char to_unit) {
  return frame::InKilometres(r.UnitsCode) != frame::InKilometres(to_unit);
}
bool RateKindChanges(const frame::ParticipantRecord& r, char to_activity) {
  return KeepsSpeed(r.ActivityCode) != KeepsSpeed(to_activity);
}

}  // namespace

bool FiguresChangeMeaning(const frame::ParticipantRecord& r, char to_unit, char to_activity) {
  const bool rate = SampleRate(r).has_value();
  if (UnitChanges(r, to_unit)) return rate || SampleDistance(r).has_value();
  // With the unit unchanged the distances keep their meaning, and so does a pace from runner to
  // walker; what is left is a goal rate that crosses between pace and speed.
  return rate && RateKindChanges(r, to_activity);
}

// Expects FiguresChangeMeaning to have said yes: then at least one of distance and rate_changes is
// true, and the offer below has a figure to name.
std::vector<std::string> UnitChangeLines(const frame::ParticipantRecord& r, char to_unit,
                                         char to_activity) {
  const std::string name = platform::cp437::ToUtf8(Trimmed(frame::DisplayName(r)));
  const std::string from_word(frame::UnitPlural(r.UnitsCode));
  const std::string to_word(frame::UnitPlural(to_unit));
  const auto sample = SampleDistance(r);
  const bool distance = sample.has_value() && UnitChanges(r, to_unit);
  const double figure_value = sample.value_or(0.0);
  const auto rate = SampleRate(r);
  const bool rate_changes = rate && (UnitChanges(r, to_unit) || RateKindChanges(r, to_activity));
  std::vector<std::string> lines;
  if (distance) {
    const std::string figure = DistanceText(figure_value);
    lines.push_back("The distances stored for " + name + " are in " + from_word +
                    ". Saved as they are, " + figure + " " + from_word + " would read as " +
                    figure + " " + to_word + ".");
  }
  if (rate_changes) {
    const std::string_view whose = rate->first;
    // From runner to cycler in the same unit this gives "The goal's pace of 8.5 minutes per mile
    // would read as a speed of 8.5 miles per hour."; when only the unit changes, the second figure
    // goes without its kind.
    lines.push_back(std::string(whose) + RateText(rate->second, r.UnitsCode, r.ActivityCode, true) +
                    " would read as " + (RateKindChanges(r, to_activity) ? "a " : "") +
                    RateText(rate->second, to_unit, to_activity, RateKindChanges(r, to_activity)) +
                    ".");
  }
  lines.emplace_back("");
  std::string offer = "Y converts them: ";
  if (distance) {
    offer += DistanceText(figure_value) + " " + from_word + " become " +
             DistanceText(ConvertedDistance(figure_value, DistanceFactor(to_unit))) + " " + to_word;
    if (rate_changes) offer += ", and ";
  }
  if (rate_changes) {
    offer += "the " + RateText(rate->second, r.UnitsCode, r.ActivityCode, true) + " becomes " +
             (RateKindChanges(r, to_activity) ? "a " : "") +
             RateText(ConvertedRate(rate->second, r, to_unit, to_activity), to_unit, to_activity,
                      RateKindChanges(r, to_activity));
  }
  lines.push_back(offer + ", rounded to a tenth.");
  // A trial run on a copy, since a goal can outgrow the display by being converted: 700 miles a
  // week become about 1126 kilometres, past the 999.9 that weekstat shows.
  frame::ParticipantRecord converted = r;
  ConvertFigures(converted, to_unit, to_activity);
  if (!ShownByWeekstat(converted.WeekGoalDistance) || !ShownByWeekstat(converted.WeekGoalRate)) {
    lines.push_back("Converted, the weekly goal is larger than weekstat shows (" +
                    std::string(kLargestGoal) + "): set it again with Weekly Goal.");
  }
  lines.emplace_back(kChoices);
  return lines;
}

std::optional<bool> AskToConvertFigures(MeruState& s, int n, char to_unit, char to_activity) {
  // The figures as they are now: evlog in another session may have posted since the form opened.
  if (!s.Reload()) return std::nullopt;
  if (n > s.Count()) {
    s.Fail("Record " + std::to_string(n) + " is no longer in rwc.db2.");
    return std::nullopt;
  }
  const frame::ParticipantRecord& r = s.Record(n);
  if (!FiguresChangeMeaning(r, to_unit, to_activity)) return false;
  DrawBox(s, kBoxTop, kBoxInner, UnitChangeLines(r, to_unit, to_activity));
  DrawKeyBar(s, kKeys);
  for (;;) {
    const platform::Key key = screen::WaitKey(s.ui);
    if (key.code == platform::keys::kEsc) return std::nullopt;
    if (!key.extended && (key.code == 'y' || key.code == 'Y')) return true;
    if (!key.extended && (key.code == 'n' || key.code == 'N')) return false;
    screen::Beep(s.ui);
  }
}

// Call it once for a change: the codes stay as they were, so a second call would convert the
// figures again.
void ConvertFigures(frame::ParticipantRecord& r, char to_unit, char to_activity) {
  r.WeekGoalRate = ConvertedRate(r.WeekGoalRate, r, to_unit, to_activity);
  r.PrevWeekGoalRate = ConvertedRate(r.PrevWeekGoalRate, r, to_unit, to_activity);
  // The rates come before this return, since a change between pace and speed alters them even when
  // the unit stays.
  if (!UnitChanges(r, to_unit)) return;
  const float factor = DistanceFactor(to_unit);
  for (float* d : {&r.WeekGoalDistance, &r.PrevWeekGoalDistance})
    *d = ConvertedDistance(*d, factor);
  for (auto& day : r.Week) day.Distance = ConvertedDistance(day.Distance, factor);
  for (auto& day : r.PrevWeek) day.Distance = ConvertedDistance(day.Distance, factor);
  for (double* d : {&r.LifetimeDistance, &r.CurYearDistance, &r.PrevYearDistance}) {
    *d = ConvertedDistance(*d, factor);
  }
  for (auto& top : r.TopYears) top.Distance = ConvertedDistance(top.Distance, factor);
  for (auto& event : r.LongEvents) event.Distance = ConvertedDistance(event.Distance, factor);
}

}  // namespace rwc::meru
