// The Import screen of one participant: the file or folder to read (typed, or the last import's
// folder, or a mounted watch's), a progress bar while the files are read, then the activities one
// per row with where each will go; Space chooses, G picks an activity's gear, Enter posts the
// chosen ones.
#include <algorithm>
#include <array>
#include <string_view>

#include "frame/gear.h"
#include "frame/record.h"
#include "frame/record_file.h"
#include "meru/fields.h"
#include "meru/help_box.h"
#include "meru/history.h"
#include "meru/import_folders.h"
#include "meru/import_run.h"
#include "meru/list_box.h"
#include "meru/records.h"
#include "meru/screens.h"
#include "platform/cp437.h"
#include "platform/key.h"
#include "screen/number_format.h"
#include "screen/record_wait.h"
#include "screen/whole_numbers.h"

namespace rwc::meru {
namespace {

namespace keys = platform::keys;
namespace fs = std::filesystem;

constexpr std::string_view kTitle = "I M P O R T";
constexpr int kNameRow = 3;
constexpr int kNameColumn = 3;
constexpr int kKindColumn = 52;

// The question: a field for a file or folder, then the folders offered.
constexpr std::string_view kAskKeys = " F1 Help   Esc Back   ↑↓ Move   ◄─┘ Read the file or folder";
static_assert(screen::TextColumns(kAskKeys) <= 80);
constexpr int kAskLabelRow = 5;
constexpr int kPathRow = 6;
constexpr int kPathColumn = 4;
constexpr int kPathWidth = 74;
constexpr int kOffersLabelRow = 8;
constexpr int kFirstOfferRow = 9;
constexpr int kMostOffers = 12;  // rows 9 to 20
constexpr int kPointerColumn = 3;
constexpr int kOfferColumn = 5;
constexpr int kOfferWidth = 73;
constexpr std::string_view kAskLabel = "The file or folder to import (FIT, TCX, GPX, also .gz):";
constexpr std::string_view kOffersLabel = "Or one of these folders:";
constexpr std::string_view kLastImport = "the last import: ";
constexpr std::string_view kDevice = "a device: ";
constexpr std::string_view kNoActivities = "No activity files there: nothing to import.";

// While reading: a box with a bar, once reading has taken longer than this.
constexpr double kMoment = 0.5;
constexpr int kReadingTop = 10;
constexpr int kReadingInner = 56;
constexpr int kBarWidth = 50;
constexpr std::string_view kBarFull = "█";
constexpr std::string_view kBarEmpty = "░";

// The list, in the box of rows 5 to 22 as the Gear screen has it.
constexpr std::string_view kListKeys =
    " F1 Help  Esc Post nothing  ↑↓ Move  Space Choose  G Gear  ◄─┘ Post chosen";
static_assert(screen::TextColumns(kListKeys) <= 80);
constexpr int kWeekRow = 4;
using list_box::kRows;
constexpr std::string_view kBoxTitle = " Activities ";
// The gear the pointed activity will be posted with, on the position's row, where a count of a
// thousand activities leaves it room.
constexpr int kGearColumn = 38;
constexpr std::string_view kGearLabel = "Gear: ";
constexpr std::string_view kNoGear = "none";
constexpr std::string_view kCurrentGear = " (current)";
static_assert(kGearColumn + kGearLabel.size() + frame::gear::kNameWidth + kCurrentGear.size() <=
              list_box::kLeft + list_box::kInner + 1);
// A row: the chosen mark, date, sport, distance, time, pace or speed and where it goes.
constexpr std::string_view kHeading =
    "  Date       Sport       Distance     Time   Pace Where it goes";
constexpr std::string_view kSpeedHeading =
    "  Date       Sport       Distance     Time  Speed Where it goes";
constexpr size_t kSportWidth = 11;
constexpr size_t kDistanceWidth = 8;
constexpr size_t kTimeWidth = 8;
constexpr size_t kRateWidth = 6;
constexpr size_t kWhereWidth = 24;
constexpr size_t kLineWidth = 74;
static_assert(screen::TextColumns(kHeading) <= kLineWidth &&
              screen::TextColumns(kSpeedHeading) == screen::TextColumns(kHeading));
static_assert(2 + 10 + 1 + kSportWidth + 1 + kDistanceWidth + 1 + kTimeWidth + 1 + kRateWidth + 1 +
                  kWhereWidth <=
              kLineWidth);
constexpr std::string_view kChosenMark = "√";
constexpr std::string_view kRefused = "refused: ";
constexpr std::string_view kNothingRead = "The files hold no activities.";
constexpr std::string_view kMarkNote = "√ chosen: Enter posts these.";

// G: the gear of the pointed activity picked in a box over the list, among the participant's gear
// in use and no gear, the current one marked as on the Gear screen.
constexpr std::string_view kPickKeys = " F1 Help  Esc Cancel  ↑↓ Move  ◄─┘ This gear";
static_assert(screen::TextColumns(kPickKeys) <= 80);
// The box stands below the pointed row inside the list's frame, or above the row, so that the row
// stays in sight; where neither leaves room, from kPickTop.
constexpr int kPickTop = 7;
constexpr int kPickHighest = 2;
constexpr int kPickInner = 46;
constexpr int kPickRows = 9;  // a longer list scrolls
constexpr int kPickFirstLine = 2;
constexpr std::string_view kPickFor = "Gear for ";
constexpr std::string_view kPickNoGear = "no gear";
constexpr std::string_view kPickCurrentMark = "*";
constexpr std::string_view kMoreAbove = "▲";
constexpr std::string_view kMoreBelow = "▼";
constexpr std::string_view kNoGearInUse =
    "This participant has no gear in use: Gear (function 9) adds shoes or a bike.";

// Asked when neither the record nor the history tells its current week.
constexpr int kWeekBoxTop = 8;
constexpr int kWeekBoxInner = 64;
constexpr int kWeekFieldWidth = 8;
constexpr std::array<std::string_view, 2> kWeekQuestion = {
    "Neither the record nor its history tells which week is the",
    "record's current week. Type a day of it as MMDDYYYY:"};
// DrawBox breaks lines longer than the box's text; these fit, so the field is on the fourth.
static_assert(screen::EveryLineFitsIn(kWeekQuestion, kWeekBoxInner - 2));
constexpr int kWeekFieldLine = 4;

constexpr std::array<std::string_view, 27> kAskHelp{
    "Import reads the activities that a",
    "watch, a bike computer or a phone app",
    "recorded: FIT, TCX and GPX files, also",
    "compressed (.gz). A folder is searched",
    "with its subfolders.",
    "",
    "Type the file or folder, or choose one",
    "of the folders offered with Up and",
    "Down: the folder of the last import,",
    "and the activity folders of devices",
    "mounted under /media, /run/media or",
    "/mnt, such as a Garmin's",
    "GARMIN/Activity.",
    "",
    "Enter reads the files and lists the",
    "activities; nothing is posted before",
    "you choose. Esc goes back to the",
    "Functions Menu.",
    "",
    "The folder of the last import is kept",
    "for this computer's user in",
    "~/.local/state/rwc/last-import, not",
    "on the data disk.",
    "",
    "Esc closes this help.",
    "",
    "",
};
static_assert(screen::EveryLineFitsIn(kAskHelp, kHelpTextWidth));

constexpr std::array<std::string_view, 45> kListHelp{
    "Each row is one activity: the day it",
    "happened, the sport, the distance and",
    "moving time in the participant's unit,",
    "the pace or speed, and where it goes.",
    "",
    "An activity in the record's current",
    "week goes onto its day; a later one",
    "begins its week as Begin does in Log",
    "an Event; one of the previous week",
    "goes onto that week's day; an older",
    "one counts in the year and lifetime",
    "only. One after the current year needs",
    "Begin a New Year first. A long event",
    "takes the activity's own date.",
    "",
    "Space chooses the pointed activity or",
    "leaves it out (√ marks the chosen). An",
    "activity of another sport is posted",
    "only when you choose it. One already",
    "in the history is never posted again.",
    "",
    "G picks the gear of the pointed",
    "activity: one of the participant's gear",
    "in use, or no gear. The row below the",
    "list names the gear the pointed one",
    "gets; without a pick it is the current",
    "gear (marked *), as in Log an Event.",
    "The Gear screen then counts the",
    "activity towards the gear it got.",
    "",
    "Enter posts the chosen activities, each",
    "as one event with its line in the",
    "history, and says how many were",
    "posted, skipped and refused. Esc leaves",
    "without posting anything.",
    "",
    "Up, Down, PgUp, PgDn, Home and End move",
    "the pointer.",
    "",
    "Esc closes this help.",
    "",
    "",
    "",
    "",
    "",
};
static_assert(screen::EveryLineFitsIn(kListHelp, kHelpTextWidth));

// UTF-8 cut or padded to width characters of the screen.
std::string Fitted(std::string_view utf8, size_t width) {
  std::string text = platform::cp437::FromUtf8(utf8);
  if (text.size() > width) text.resize(width);
  text.resize(width, ' ');
  return platform::cp437::ToUtf8(text);
}

// A path too long for its place keeps its end, where the file's name is.
std::string PathText(const std::string& path, size_t width) {
  std::string text = platform::cp437::FromUtf8(path);
  if (text.size() > width) text = "..." + text.substr(text.size() - (width - 3));
  return platform::cp437::ToUtf8(text);
}

std::string DateText(std::chrono::year_month_day date) {
  return screen::TwoDigits(static_cast<int>(unsigned(date.month()))) + "-" +
         screen::TwoDigits(static_cast<int>(unsigned(date.day()))) + "-" +
         screen::IntegerText(static_cast<int32_t>(static_cast<int>(date.year())));
}

std::string TimeText(const PlannedActivity& p) {
  return std::to_string(p.hours) + ":" + screen::TwoDigits(p.minutes) + ":" +
         screen::TwoDigits(p.seconds);
}

// Pace in minutes and seconds per unit, the seconds to the nearest (ties to even); speed in units
// per hour with one decimal; as History shows them.
std::string RateText(const PlannedActivity& p, char activity) {
  const double distance = static_cast<double>(p.distance);
  const double seconds = p.hours * 3600.0 + p.minutes * 60.0 + p.seconds;
  if (distance <= 0 || seconds <= 0) return "";
  if (frame::IsCycler(activity)) {
    return TrimBlanks(screen::FormatNumber("####.#", distance * 3600.0 / seconds));
  }
  const auto pace = static_cast<int64_t>(screen::NearestWhole(seconds / distance));
  if (pace >= 100 * 60) return "";
  return std::to_string(pace / 60) + ":" + screen::TwoDigits(static_cast<int>(pace % 60));
}

// What the list holds: the files read, the plan, and the user's choices.
struct ImportPage {
  ImportPage(MeruState& state, int record_number) : s(state), n(record_number) {}

  MeruState& s;
  int n;
  frame::ParticipantRecord record;
  std::vector<frame::journal::Entry> history;
  ReadFiles read;
  std::optional<std::chrono::year_month_day> stated_week;
  std::vector<Choice> choices;
  // Per activity in the order given: the gear picked with G (empty: none), or nothing picked.
  std::vector<std::optional<std::string>> gear;
  // The participant's gear in use, in the list's order, and the name of the current one.
  std::vector<std::string> gear_in_use;
  std::string current_gear;
  ImportPlan plan;
  size_t at = 0;
  size_t top = 0;
  // The message line holds the whole of the pointed refusal, whose row cuts it short.
  bool refusal_said = false;

  void Plan() {
    plan = PlanImport({record, history, Today(), read.activities, stated_week, choices});
  }
  // Rows: the activities in the order they happened, then the refusals.
  size_t Rows() const { return plan.planned.size() + read.refusals.size(); }
  char unit() const { return frame::InKilometres(record.UnitsCode) ? 'k' : 'm'; }
  // The pointed activity when it is posted, or can be chosen to be: the one that G gives gear.
  const PlannedActivity* Pointed() const {
    if (at >= plan.planned.size()) return nullptr;
    const PlannedActivity& planned = plan.planned[at];
    const bool can = Posts(planned.placement) || planned.placement == Placement::kLeftOut ||
                     planned.placement == Placement::kOtherSport;
    return can ? &planned : nullptr;
  }
  // The gear an activity is posted with, as the screen knows it now.
  std::string GearOf(const PlannedActivity& planned) const {
    return gear[planned.activity].value_or(current_gear);
  }
};

void DrawHeader(MeruState& s, const frame::ParticipantRecord& r) {
  screen::PrintBytes(s.ui, kNameRow, kNameColumn, frame::DisplayName(r), ValueColor(s));
  screen::Print(s.ui, kNameRow, kKindColumn,
                std::string(frame::ActivityTitle(r.ActivityCode)) + ", " +
                    std::string(frame::UnitPlural(r.UnitsCode)),
                BackgroundColor(s));
}

// ---- The question: which file or folder ----

struct Offer {
  std::string label;
  fs::path folder;
};

void DrawAsk(MeruState& s, const frame::ParticipantRecord& r, const TextField& field,
             const std::vector<Offer>& offers, size_t at) {
  DrawScreen(s, kTitle);
  DrawHeader(s, r);
  screen::Print(s.ui, kAskLabelRow, kPathColumn, kAskLabel, BackgroundColor(s));
  DrawField(s.ui, field, FieldColor(s));
  if (!offers.empty()) {
    screen::Print(s.ui, kOffersLabelRow, kPathColumn, kOffersLabel, BackgroundColor(s));
  }
  for (size_t i = 0; i < offers.size(); ++i) {
    const int row = kFirstOfferRow + static_cast<int>(i);
    const bool pointed = at == i + 1;
    const auto attr = pointed ? PointedColor(s) : ValueColor(s);
    screen::Print(s.ui, row, kPointerColumn, pointed ? screen::kPointer : " ",
                  pointed ? attr : BackgroundColor(s));
    screen::Print(s.ui, row, kOfferColumn,
                  Fitted(offers[i].label + PathText(offers[i].folder.string(),
                                                    kOfferWidth - offers[i].label.size()),
                         kOfferWidth),
                  attr);
  }
  DrawKeyBar(s, kAskKeys);
}

std::vector<Offer> Offers() {
  std::vector<Offer> offers;
  if (const auto file = LastImportFile()) {
    if (const auto last = ReadLastImport(*file)) {
      offers.push_back({std::string(kLastImport), *last});
    }
  }
  const auto roots = MountRoots();
  for (const fs::path& folder : DeviceFolders(roots)) {
    const bool known = std::any_of(offers.begin(), offers.end(),
                                   [&](const Offer& o) { return o.folder == folder; });
    if (!known && offers.size() < static_cast<size_t>(kMostOffers)) {
      offers.push_back({std::string(kDevice), folder});
    }
  }
  return offers;
}

// The path chosen, or nothing on Esc.
std::optional<fs::path> AskPath(MeruState& s, const frame::ParticipantRecord& r) {
  const std::vector<Offer> offers = Offers();
  Field field = TextField{kPathRow, kPathColumn, kPathWidth, AnyCharacter, ""};
  size_t at = 0;  // 0 the field, 1 and on the offers
  DrawAsk(s, r, std::get<TextField>(field), offers, at);
  for (;;) {
    if (at == 0) {
      const FieldExit exit = EditField(s.ui, field, FieldColor(s), false);
      ClearMessage(s);
      switch (exit) {
        case FieldExit::kEsc:
          return std::nullopt;
        case FieldExit::kHelp:
          ShowHelpBox(s, kAskHelp);
          break;
        case FieldExit::kNext:
        case FieldExit::kFull:
          if (!offers.empty()) at = 1;
          break;
        case FieldExit::kPrevious:
          if (!offers.empty()) at = offers.size();
          break;
        case FieldExit::kNone:
        case FieldExit::kCtrlR:
        case FieldExit::kCtrlRight:
          break;
        case FieldExit::kEnter: {
          const std::string typed =
              TrimBlanks(platform::cp437::ToUtf8(std::get<TextField>(field).text));
          if (!typed.empty()) return fs::path(typed);
          screen::Beep(s.ui);
          break;
        }
      }
      DrawAsk(s, r, std::get<TextField>(field), offers, at);
      continue;
    }
    const platform::Key key = screen::WaitKey(s.ui);
    ClearMessage(s);
    if (key.code == keys::kEsc) return std::nullopt;
    if (key.code == keys::kEnter) return offers[at - 1].folder;
    if (key.code == keys::kF1) {
      ShowHelpBox(s, kAskHelp);
    } else if (key.extended && key.code == keys::kUp) {
      --at;
    } else if ((key.extended && key.code == keys::kDown) || key.code == keys::kTab) {
      at = at < offers.size() ? at + 1 : 0;
    } else {
      screen::Beep(s.ui);
      continue;
    }
    DrawAsk(s, r, std::get<TextField>(field), offers, at);
  }
}

// ---- Reading, with a bar once it takes more than a moment ----

ReadFiles ReadWithProgress(MeruState& s, const fs::path& path) {
  const double began = s.machine.device.Now();
  bool shown = false;
  const import::Progress progress = [&](size_t done, size_t total) {
    if (total == 0) return true;
    if (!shown && s.machine.device.Now() - began < kMoment) return true;
    shown = true;
    const int filled = static_cast<int>(done * kBarWidth / total);
    std::string bar;
    for (int i = 0; i < kBarWidth; ++i) bar += i < filled ? kBarFull : kBarEmpty;
    DrawBox(
        s, kReadingTop, kReadingInner,
        {"Reading " + std::to_string(done) + " of " + std::to_string(total) + " activity files ...",
         "", bar});
    s.machine.device.Present();
    return true;
  };
  const fs::path paths[] = {path};
  return ReadActivityFiles(paths, progress);
}

// ---- The week, when nothing tells ----

std::optional<std::chrono::year_month_day> AskWeek(MeruState& s,
                                                   const frame::ParticipantRecord& r) {
  Field field = TextField{0, 0, kWeekFieldWidth, Digits, ""};
  for (;;) {
    DrawScreen(s, kTitle);
    DrawHeader(s, r);
    const int column = DrawBox(s, kWeekBoxTop, kWeekBoxInner,
                               {std::string(kWeekQuestion[0]), std::string(kWeekQuestion[1]), "",
                                "", "", "Esc leaves without importing."});
    auto& text = std::get<TextField>(field);
    text.row = kWeekBoxTop + kWeekFieldLine;
    text.column = column;
    DrawKeyBar(s, " Esc Back   ◄─┘ This week");
    const FieldExit exit = EditField(s.ui, field, FieldColor(s));
    if (exit == FieldExit::kEsc) return std::nullopt;
    if (exit != FieldExit::kEnter && exit != FieldExit::kFull) continue;
    const std::string& t = text.text;
    if (t.size() == 8) {
      const auto date = ParseDate(t.substr(4, 4) + "-" + t.substr(0, 2) + "-" + t.substr(2, 2));
      if (date) return date;
    }
    s.Fail("Type the date as eight digits, such as 12242026 for December 24, 2026.");
  }
}

// ---- The list ----

// A refusal's words after its row's two columns of marks: the file's name and why.
std::string RefusalText(const ImportPage& p, size_t row) {
  const auto& refused = p.read.refusals[row - p.plan.planned.size()];
  return fs::path(refused.file).filename().string() + " " + std::string(kRefused) + refused.reason;
}

std::string ActivityLine(const ImportPage& p, size_t row) {
  if (row >= p.plan.planned.size()) return Fitted("  " + RefusalText(p, row), kLineWidth);
  const PlannedActivity& planned = p.plan.planned[row];
  std::string line = std::string(Posts(planned.placement) ? kChosenMark : " ") + " ";
  line += DateText(planned.date) + " ";
  line += Fitted(p.read.sports[planned.activity], kSportWidth) + " ";
  line += RightAligned(screen::FormatNumber("####.#", static_cast<double>(planned.distance)),
                       kDistanceWidth) +
          " ";
  line += RightAligned(TimeText(planned), kTimeWidth) + " ";
  line += RightAligned(RateText(planned, p.record.ActivityCode), kRateWidth) + " ";
  line += Fitted(planned.where, kWhereWidth);
  return line;
}

void DrawList(ImportPage& p) {
  auto& ui = p.s.ui;
  const bool any = DrawListLines(p.s, p.top, p.at, p.Rows(), kNothingRead, [&](size_t k) {
    const bool posts = k < p.plan.planned.size() && Posts(p.plan.planned[k].placement);
    return ListLine{ActivityLine(p, k), posts ? ValueColor(p.s) : ui.Role(screen::kEmphasisColors)};
  });
  if (!any) return;
  const auto chosen = std::count_if(p.plan.planned.begin(), p.plan.planned.end(),
                                    [](const PlannedActivity& a) { return Posts(a.placement); });
  screen::Print(ui, list_box::kPositionRow, list_box::kLineColumn,
                ListPosition(p.top, p.Rows()) + "   " + std::to_string(chosen) + " chosen",
                BackgroundColor(p.s));
  // A refusal cut short on its row is said whole on the message line while it is pointed.
  const bool long_refusal = p.at >= p.plan.planned.size() && p.at < p.Rows() &&
                            screen::TextColumns(RefusalText(p, p.at)) + 2 > kLineWidth;
  if (long_refusal) {
    p.s.Say(RefusalText(p, p.at));
    DrawMessage(p.s);
  } else if (p.refusal_said) {
    ClearMessage(p.s);
  }
  p.refusal_said = long_refusal;
  if (const PlannedActivity* pointed = p.Pointed()) {
    const std::string name = p.GearOf(*pointed);
    const std::string shown = name.empty()
                                  ? std::string(kNoGear)
                                  : TrimBlanks(Fitted(name, frame::gear::kNameWidth)) +
                                        std::string(name == p.current_gear ? kCurrentGear : "");
    screen::Print(ui, list_box::kPositionRow, kGearColumn, std::string(kGearLabel) + shown,
                  BackgroundColor(p.s));
  }
}

std::string WeekText(const ImportPage& p) {
  if (!p.plan.week.monday) return "The record's current week is not known.";
  const std::chrono::sys_days monday{*p.plan.week.monday};
  return "Current week " + DateText(*p.plan.week.monday) + " to " +
         DateText(std::chrono::year_month_day{monday + std::chrono::days(6)}) + ", " +
         std::string(WeekSourceText(p.plan.week.source)) + ".";
}

void DrawListScreen(ImportPage& p) {
  auto& ui = p.s.ui;
  DrawScreen(p.s, kTitle);
  DrawHeader(p.s, p.record);
  screen::Print(ui, kWeekRow, kNameColumn, WeekText(p), BackgroundColor(p.s));
  DrawListFrame(p.s, kBoxTitle, frame::IsCycler(p.record.ActivityCode) ? kSpeedHeading : kHeading,
                frame::UnitPlural(p.unit()), kMarkNote);
  DrawList(p);
  DrawKeyBar(p.s, kListKeys);
}

// Space on the pointed row: an activity to be posted is left out; one left out, or of another
// sport than the participant's, is chosen; the others cannot be posted.
bool Toggle(ImportPage& p) {
  if (p.at >= p.plan.planned.size()) return false;
  const PlannedActivity& planned = p.plan.planned[p.at];
  Choice& choice = p.choices[planned.activity];
  if (Posts(planned.placement)) {
    choice = Choice::kLeftOut;
  } else if (planned.placement == Placement::kLeftOut ||
             planned.placement == Placement::kOtherSport) {
    choice = Choice::kChosen;
  } else {
    return false;
  }
  // The list stays in the order the activities happened; where each goes may change.
  p.Plan();
  return true;
}

// The box of G over the list: the lines of gear from first, the pointed one at pointed (the last
// of options is no gear).
void DrawPick(ImportPage& p, const PlannedActivity& planned,
              const std::vector<std::string>& options, size_t pointed, size_t first) {
  const std::string heading =
      std::string(kPickFor) + DateText(planned.date) + ", " +
      TrimBlanks(Fitted(p.read.sports[planned.activity], kSportWidth)) + " " +
      TrimBlanks(screen::FormatNumber("####.#", static_cast<double>(planned.distance))) + ":";
  std::vector<std::string> lines{heading, ""};
  const size_t shown = std::min(options.size() - first, static_cast<size_t>(kPickRows));
  for (size_t i = first; i < first + shown; ++i) {
    const bool none = i + 1 == options.size();
    const std::string mark(!none && options[i] == p.current_gear ? kPickCurrentMark : " ");
    lines.push_back(
        "  " + mark + " " +
        (none ? std::string(kPickNoGear) : Fitted(options[i], frame::gear::kNameWidth)));
  }
  lines.emplace_back("");
  const int height = static_cast<int>(lines.size()) + 2;
  const int row_pointed = list_box::kFirstRow + static_cast<int>(p.at - p.top);
  int top = kPickTop;
  if (row_pointed + height < list_box::kBottom) {
    top = row_pointed + 1;
  } else if (row_pointed - height >= kPickHighest) {
    top = row_pointed - height;
  }
  const int column = DrawBox(p.s, top, kPickInner, lines);
  auto& ui = p.s.ui;
  const int width = kPickInner - 2;
  if (first > 0) {
    screen::Print(ui, top + 1 + kPickFirstLine, column + width - 1, kMoreAbove, DialogColor(p.s));
  }
  if (first + shown < options.size()) {
    screen::Print(ui, top + kPickFirstLine + static_cast<int>(shown), column + width - 1,
                  kMoreBelow, DialogColor(p.s));
  }
  const int row = top + 1 + kPickFirstLine + static_cast<int>(pointed - first);
  std::string text = platform::cp437::FromUtf8(lines[kPickFirstLine + (pointed - first)]);
  text.resize(static_cast<size_t>(width - 2), ' ');
  screen::Print(ui, row, column, screen::kPointer, PointedColor(p.s));
  screen::PrintBytes(ui, row, column + 1, text.substr(1), PointedColor(p.s));
  DrawKeyBar(p.s, kPickKeys);
}

// G on the pointed activity: the gear it is to be posted with, picked in a box. False when the
// pointed row takes no gear.
bool PickGear(ImportPage& p) {
  const PlannedActivity* planned = p.Pointed();
  if (planned == nullptr) return false;
  if (p.gear_in_use.empty()) {
    p.s.Fail(std::string(kNoGearInUse));
    DrawMessage(p.s);
    return true;
  }
  std::vector<std::string> options = p.gear_in_use;
  options.emplace_back();  // no gear
  const std::string now = p.GearOf(*planned);
  size_t pointed = options.size() - 1;
  for (size_t i = 0; i + 1 < options.size(); ++i) {
    if (options[i] == now) pointed = i;
  }
  const size_t rows = static_cast<size_t>(kPickRows);
  size_t first = pointed >= rows ? pointed - rows + 1 : 0;
  for (;;) {
    DrawPick(p, *planned, options, pointed, first);
    const platform::Key key = screen::WaitKey(p.s.ui);
    if (key.code == keys::kEsc) break;
    if (key.code == keys::kF1) {
      ShowHelpBox(p.s, kListHelp);
      DrawListScreen(p);
      continue;
    }
    if (key.code == keys::kEnter) {
      p.gear[planned->activity] = options[pointed];
      break;
    }
    if (key.extended && key.code == keys::kUp && pointed > 0) {
      --pointed;
    } else if (key.extended && key.code == keys::kDown && pointed + 1 < options.size()) {
      ++pointed;
    } else if (key.extended && key.code == keys::kHome) {
      pointed = 0;
    } else if (key.extended && key.code == keys::kEnd) {
      pointed = options.size() - 1;
    } else {
      screen::Beep(p.s.ui);
      continue;
    }
    if (pointed < first) first = pointed;
    if (pointed >= first + rows) first = pointed - rows + 1;
  }
  DrawListScreen(p);
  return true;
}

bool Move(ImportPage& p, uint8_t code) {
  if (p.Rows() == 0) return code == keys::kUp || code == keys::kDown;
  if (!MovePointer(code, p.Rows(), kRows, p.at, p.top)) return false;
  DrawList(p);
  return true;
}

// The participant's gear that G offers: those in use, in the list's order. A list that cannot be
// read offers none, and says why.
void ReadGearInUse(ImportPage& p, const fs::path& path) {
  const frame::gear::List list = frame::gear::Read(path);
  if (!list.error.empty()) {
    p.s.Fail("rwc.gea cannot be read (" + list.error + "): G has no gear to offer.");
    return;
  }
  for (const frame::gear::Gear& g : list.gear) {
    if (g.record == p.n && !g.retired) p.gear_in_use.push_back(g.name);
  }
  if (const frame::gear::Gear* current = frame::gear::CurrentOf(list, p.n)) {
    p.current_gear = current->name;
  }
}

// What a posting that failed leaves, in words for the message line.
std::string FailureWords(const PostingResult& r) {
  switch (r.posting) {
    case Posting::kPosted:
      break;
    case Posting::kDiskError:
      return " The last was posted, but the disk reported an error: check the disk.";
    case Posting::kHistoryMissed:
      return " The last was posted, but the history missed it; the next import adds its line.";
    case Posting::kNotPosted:
      return " The next could not be written (" + r.error + "): it and the rest were not posted.";
    case Posting::kUncertain:
      return " The next may not have reached rwc.db2: check the disk; the next import posts it "
             "once.";
    case Posting::kChangedMeanwhile:
      return " Another program changed the record meanwhile: import again for the rest.";
    case Posting::kInUse:
      return " The record is in use by another program: the rest were not posted.";
  }
  return "";
}

// Posts the chosen activities one by one; the message line says how it went.
void PostChosen(ImportPage& p, const frame::RecordFile& file, const ImportFiles& files) {
  size_t posted = 0, skipped = 0, refused = p.read.refusals.size();
  frame::ParticipantRecord current = p.record;
  std::string failure;
  bool stopped = false;
  for (const PlannedActivity& planned : p.plan.planned) {
    if (!Posts(planned.placement)) {
      const bool cannot = planned.placement == Placement::kNewYearFirst ||
                          planned.placement == Placement::kAfterToday ||
                          planned.placement == Placement::kWeekUnknown;
      ++(cannot ? refused : skipped);
      continue;
    }
    if (stopped) {
      ++skipped;
      continue;
    }
    const PostingResult r =
        PostActivity(file, p.n, files, planned, p.read.activities[planned.activity], current,
                     screen::InUseWait(p.s.ui), p.gear[planned.activity]);
    if (r.posting == Posting::kPosted) {
      current = r.record;
      ++posted;
      continue;
    }
    const bool in_record = r.posting == Posting::kDiskError || r.posting == Posting::kHistoryMissed;
    ++(in_record ? posted : skipped);
    failure = FailureWords(r);
    stopped = true;
  }
  const std::string text = "Import: " + std::to_string(posted) + " posted, " +
                           std::to_string(skipped) + " skipped, " + std::to_string(refused) +
                           " refused." + failure;
  if (failure.empty()) {
    p.s.Say(text);
  } else {
    p.s.Fail(text);
  }
}

}  // namespace

void ImportScreen(MeruState& s, int n) {
  const auto db2 = s.DataPath("rwc.db2");
  const auto journal_path = s.DataPath(frame::journal::kFileName);
  const auto gear_path = s.DataPath(frame::gear::kFileName);
  if (!db2 || !journal_path || !gear_path) {
    s.Fail("Drive B: is not ready: insert the data disk.");
    return;
  }
  frame::RecordFile file;
  if (file.Open(*db2, frame::OpenMode::kReadWrite) != frame::IoStatus::kOk) {
    s.Fail("rwc.db2 cannot be opened for writing: nothing can be imported.");
    return;
  }
  const ImportFiles files{*journal_path, *gear_path};
  ImportPage p(s, n);
  if (file.Read(n, p.record) != frame::IoStatus::kOk) {
    s.Fail("Record " + std::to_string(n) + " cannot be read: nothing can be imported.");
    return;
  }
  const auto path = AskPath(s, p.record);
  if (!path) return;

  std::string error;
  switch (RecoverPending(file, n, files, screen::InUseWait(s.ui), error)) {
    case Recovery::kFailed:
      s.Fail("An import cut short cannot be finished yet (" + error + "): nothing was imported.");
      return;
    case Recovery::kUnknown:
      s.Fail("An import cut short left " + error +
             "; the record changed since, so whether it is in it cannot be told. Check, then "
             "remove that file. Nothing was imported.");
      return;
    default:
      break;
  }
  // The record and its history as they are now, after whatever was finished.
  if (file.Read(n, p.record) != frame::IoStatus::kOk) {
    s.Fail("Record " + std::to_string(n) + " cannot be read: nothing was imported.");
    return;
  }
  const frame::journal::Reading history = RecordHistory(*journal_path, n);
  if (!history.error.empty()) {
    s.Fail("rwc.jnl cannot be read (" + history.error +
           "), so the activities imported before cannot be told: nothing was imported.");
    return;
  }
  p.history = history.entries;
  p.read = ReadWithProgress(s, *path);
  if (p.read.activities.empty() && p.read.refusals.empty()) {
    s.Fail(std::string(kNoActivities));
    return;
  }
  std::error_code kind_error;
  const fs::path folder = fs::is_directory(*path, kind_error) ? *path : path->parent_path();
  if (const auto last = LastImportFile(); last && folder.is_absolute()) {
    WriteLastImport(*last, folder);
  } else if (last && !folder.empty()) {
    WriteLastImport(*last, fs::absolute(folder, kind_error));
  }
  p.choices.assign(p.read.activities.size(), Choice::kAsPlanned);
  p.gear.assign(p.read.activities.size(), std::nullopt);
  ReadGearInUse(p, *gear_path);
  p.Plan();
  const bool week_needed =
      std::any_of(p.plan.planned.begin(), p.plan.planned.end(),
                  [](const PlannedActivity& a) { return a.placement == Placement::kWeekUnknown; });
  if (week_needed) {
    p.stated_week = AskWeek(s, p.record);
    if (!p.stated_week) return;
    p.Plan();
  }

  DrawListScreen(p);
  for (;;) {
    const platform::Key key = screen::WaitKey(s.ui);
    ClearMessage(s);
    if (key.code == keys::kEsc) {
      s.Say("Nothing was imported.");
      return;
    }
    if (key.code == keys::kF1) {
      ShowHelpBox(s, kListHelp);
      DrawListScreen(p);
    } else if (key.code == keys::kEnter) {
      PostChosen(p, file, files);
      s.Reload();
      return;
    } else if (!key.extended && (key.code == 'g' || key.code == 'G')) {
      // The Home key shares the code of G: only the letter picks gear.
      if (!PickGear(p)) screen::Beep(s.ui);
    } else if (!key.extended && key.code == ' ') {
      if (Toggle(p)) {
        DrawList(p);
      } else {
        screen::Beep(s.ui);
      }
    } else if (!Move(p, key.code)) {
      screen::Beep(s.ui);
    }
  }
}

}  // namespace rwc::meru
