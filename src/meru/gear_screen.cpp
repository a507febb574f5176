// The Gear screen of one participant: a list of their shoes, bikes and other gear with how far each
// has gone, and the form that adds or edits one.
#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "frame/record.h"
#include "meru/fields.h"
#include "meru/gear.h"
#include "meru/help_box.h"
#include "meru/list_box.h"
#include "meru/records.h"
#include "meru/screens.h"
#include "platform/cp437.h"
#include "platform/key.h"
#include "screen/number_format.h"
#include "screen/whole_numbers.h"

namespace rwc::meru {
namespace {

namespace gear = frame::gear;
namespace keys = platform::keys;

constexpr std::string_view kTitle = "G E A R";
constexpr std::string_view kKeys =
    " F1 Help  Esc Back  ↑↓ Move  A Add  E Edit  R Retire  ◄─┘ Current (again: none)";
static_assert(screen::TextColumns(kKeys) <= 80);  // DrawKeyBar pads it to the width

constexpr int kNameRow = 3;
constexpr int kNameColumn = 3;
constexpr int kKindColumn = 52;

using list_box::kRows;
constexpr std::string_view kBoxTitle = " Shoes, bikes and other gear ";
// A gear line: the current mark, the name, kind, distance so far, events, first and last use, and
// the retirement distance or "retired", one blank between.
constexpr std::string_view kHeading =
    "  Name                 Kind  Distance Events First use  Last use    Retire";
constexpr size_t kDistanceWidth = 8;
constexpr size_t kEventsWidth = 6;
constexpr size_t kDateWidth = 10;
constexpr size_t kRetireWidth = 7;
// The sum of a line's parts: mark 1, name 20, kind 5, distance 8, events 6, two dates of 10 and
// retirement 7 make 67, and the seven blanks between them 74. The assertion below checks only the
// heading; GearLine has to be kept in step by hand.
constexpr size_t kLineWidth = 74;
static_assert(screen::TextColumns(kHeading) == kLineWidth);
constexpr std::string_view kCurrentMark = "*";
constexpr std::string_view kRetired = "retired";
constexpr std::string_view kNoGear = "No gear yet: A adds a pair of shoes, a bike or other gear.";
constexpr std::string_view kMarkNote = "* the current gear; its events count towards it.";

constexpr std::array<std::string_view, 35> kHelp{
    "Gear keeps the participant's shoes,",
    "bikes and other gear, and how far each",
    "has gone: the distance it started with",
    "and every event posted with it.",
    "",
    "Enter makes the pointed gear current",
    "(marked *); Enter on the current gear",
    "leaves none current. evlog gives each",
    "event the gear current when it is",
    "posted; Import gives an activity the",
    "current gear, or the gear picked for",
    "it with G.",
    "",
    "A adds gear: a name, the kind, the",
    "distance it has gone already, and the",
    "distance at which to retire it. E edits",
    "the pointed gear. Once the current gear",
    "reaches its retirement distance, the",
    "Functions Menu says so.",
    "",
    "R retires the pointed gear: it stays in",
    "the list with its distance, and is no",
    "longer current. R again brings it back.",
    "",
    "Distances are in the participant's unit;",
    "History shows each event's gear (G) and",
    "the distance per gear (Tab).",
    "",
    "The list is kept in rwc.gea beside",
    "rwc.db2.",
    "",
    "Up, Down, PgUp, PgDn, Home and End move",
    "the pointer. Esc goes back to the",
    "Functions Menu.",
    "",
};
static_assert(screen::EveryLineFitsIn(kHelp, kHelpTextWidth));

// The form that adds or edits one gear.
constexpr std::string_view kAddTitle = "A D D   G E A R";
constexpr std::string_view kEditTitle = "E D I T   G E A R";
constexpr std::string_view kFormKeys =
    " F1 Help   Esc Cancel   Tab ↓ Next   ↑ Back   ◄─┘ Next field; in the last: Save";
static_assert(screen::TextColumns(kFormKeys) <= 80);
constexpr int kFormLabelColumn = 5;
constexpr int kFormFieldColumn = 30;
constexpr int kFormUnitColumn = 42;
constexpr int kFormNameRow = 6;
constexpr int kFormKindRow = 8;
constexpr int kFormStartRow = 10;
constexpr int kFormRetireRow = 12;
constexpr int kFormNoteRow = 15;
// Wider than the seven characters of 99999.9, so an ordinary figure does not fill the field and
// move on by itself.
constexpr int kFigureWidth = 9;
constexpr std::string_view kNameLabel = "Name";
constexpr std::string_view kKindLabel = "Kind";
constexpr std::string_view kStartLabel = "Distance gone already";
constexpr std::string_view kRetireLabel = "Retire at";
constexpr std::string_view kFormNote = "A blank or 0 retirement distance sets none.";
// In the order of gear::Kind: GearForm casts the kind to an index here and the chosen index back
// to a kind. The initials differ, so that each can be picked by its letter.
constexpr std::array<std::string_view, 3> kKindChoices = {"Shoes", "Bike", "Other"};
constexpr double kLargestFigure = 99999.9;

constexpr std::array<std::string_view, 18> kFormHelp{
    "The name tells the gear apart from the",
    "participant's others: up to 20",
    "characters, any a name may hold.",
    "",
    "The kind is Shoes, Bike or Other: type",
    "its first letter, or Left and Right.",
    "",
    "The distance gone already is what it",
    "had done before it joined the log; its",
    "events add to it. At the retirement",
    "distance the Functions Menu says that",
    "it is time to retire it.",
    "",
    "Enter in the last field saves; Esc",
    "leaves without saving. A gear renamed",
    "keeps the events it had.",
    "",
    "",
};
static_assert(screen::EveryLineFitsIn(kFormHelp, kHelpTextWidth));

std::string DateText(const std::optional<std::chrono::year_month_day>& date) {
  if (!date) return "";
  return screen::TwoDigits(static_cast<int>(unsigned(date->month()))) + "-" +
         screen::TwoDigits(static_cast<int>(unsigned(date->day()))) + "-" +
         screen::IntegerText(static_cast<int32_t>(static_cast<int>(date->year())));
}

// A figure as it is typed back in: "12.5", "" for 0.
std::string FigureText(double value) {
  // ParseFigure reads a blank as 0, so an unset figure passes through the form unchanged.
  if (value == 0) return "";
  return TrimBlanks(screen::FormatNumber("######.#", value));
}

// Digits with at most one decimal point, to a tenth; empty text is 0.
std::optional<double> ParseFigure(std::string_view text) {
  const std::string trimmed = TrimBlanks(std::string(text));
  if (trimmed.empty()) return 0.0;
  if (trimmed == ".") return std::nullopt;
  double value = 0;
  // The fixed format takes no exponent, and the number must reach the end of the text: "1.2.3"
  // stops after "1.2" and is refused.
  const auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value,
                                      std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != trimmed.data() + trimmed.size()) {
    return std::nullopt;
  }
  // Further decimals are rounded off: 12.34 becomes 123.4, then 123, then 12.3.
  return static_cast<double>(screen::NearestWhole(value * 10)) / 10;
}

// The name as the screen shows it: code page 437, cut to the name's width.
std::string ShownName(const std::string& utf8, size_t width) {
  // Cut after the conversion, where a byte is a character; cutting the UTF-8 could split one.
  std::string name = platform::cp437::FromUtf8(utf8);
  if (name.size() > width) name.resize(width);
  return name;
}

// What the screen knows during one visit. list holds the gear of all participants, and mine picks
// out this one's; at and top count in mine, so reaching a gear takes two steps,
// list.gear[mine[at]]. Read renews list, mine and uses together, and they must not be renewed
// singly, because the indexes would no longer agree.
struct GearPage {
  GearPage(MeruState& state, int record_number)
      : s(state),
        n(record_number),
        unit(frame::InKilometres(state.Record(record_number).UnitsCode) ? 'k' : 'm') {}

  MeruState& s;
  int n;
  // The unit the figures are shown and typed in, which need not be the unit a gear is stored in;
  // GearLine and GearForm convert.
  char unit;
  gear::List list;
  std::vector<size_t> mine;  // the indexes in list of the participant's gear
  // Runs parallel to list, not to mine.
  std::vector<GearUse> uses;
  size_t at = 0;  // the pointed gear, in mine
  // The first gear shown, in mine; at is kept within the kRows lines that begin here.
  size_t top = 0;

  // Reads the list and the journal again, keeping the pointer on the gear named keep.
  void Read(const std::string& keep = {}) {
    const auto path = GearPath(s);
    if (!path) {
      s.Fail("Drive B: is not ready: the gear list cannot be read.");
      // Emptied, so that gear from an earlier reading is not shown as if it were current.
      list = {};
    } else {
      list = gear::Read(*path);
      if (!list.error.empty()) s.Fail("rwc.gea cannot be read: " + list.error + ".");
    }
    mine.clear();
    for (size_t i = 0; i < list.gear.size(); ++i) {
      if (list.gear[i].record == n) mine.push_back(i);
    }
    uses = ParticipantGearUses(s, n, list);
    if (!keep.empty()) {
      // When no gear has the name, at keeps its old number, and the pointer stays about where it
      // was.
      for (size_t i = 0; i < mine.size(); ++i) {
        if (list.gear[mine[i]].name == keep) at = i;
      }
    }
    // The list may have become shorter: at 3 with three gear left becomes 2, and an empty list
    // gives 0.
    if (at >= mine.size()) at = mine.empty() ? 0 : mine.size() - 1;
    // The window moves only as far as needed: up until the pointed line is its first, or down
    // until it is its last.
    if (at < top) top = at;
    if (at >= top + kRows) top = at - kRows + 1;
  }
  // The pointer leads into list and is void after the next Read, so a caller that needs the name
  // later copies it first.
  const gear::Gear* Pointed() const { return mine.empty() ? nullptr : &list.gear[mine[at]]; }
};

// index is a place in the whole list, not in mine.
std::string GearLine(const GearPage& p, size_t index) {
  const gear::Gear& g = p.list.gear[index];
  const GearUse& use = p.uses[index];
  // Gear can be stored in the other unit than the page's, so both distances in the line are
  // converted for display.
  const double so_far = GearDistanceIn(DistanceSoFar(g, use), g.unit, p.unit);
  // The name is padded as code page 437, where a byte is a column, and only then turned into
  // UTF-8. Padding the UTF-8 would leave a name with accented letters short and shift the columns
  // after it.
  std::string name = ShownName(g.name, gear::kNameWidth);
  name.resize(gear::kNameWidth, ' ');
  std::string kind(gear::KindName(g.kind));
  kind.resize(5, ' ');
  std::string line = std::string(g.current && !g.retired ? kCurrentMark : " ") + " " +
                     platform::cp437::ToUtf8(name) + " " + kind + " ";
  line += RightAligned(screen::FormatNumber("#####.#", so_far), kDistanceWidth) + " ";
  line += RightAligned(screen::IntegerText(static_cast<int32_t>(use.events)), kEventsWidth) + " ";
  line += RightAligned(DateText(use.first), kDateWidth) + " ";
  line += RightAligned(DateText(use.last), kDateWidth) + " ";
  const double retire = GearDistanceIn(g.retire_distance, g.unit, p.unit);
  // "retired" takes the place of the retirement distance, and without such a distance the column
  // is blank. The distance is shown without decimals, which keeps it within the seven columns.
  line += RightAligned(g.retired    ? std::string(kRetired)
                       : retire > 0 ? TrimBlanks(screen::FormatNumber("######", retire))
                                    : std::string(),
                       kRetireWidth);
  return line;
}

// Draws the lines alone, so that a move of the pointer or a new current mark needs no full redraw.
// The callback is given a place in mine and turns it into one in list.
void DrawList(GearPage& p) {
  auto& ui = p.s.ui;
  const bool any = DrawListLines(p.s, p.top, p.at, p.mine.size(), kNoGear, [&](size_t k) {
    const size_t index = p.mine[k];
    return ListLine{GearLine(p, index), p.list.gear[index].retired
                                            ? ui.Role(screen::kEmphasisColors)
                                            : ValueColor(p.s)};
  });
  if (!any) return;
  screen::Print(ui, list_box::kPositionRow, list_box::kLineColumn,
                ListPosition(p.top, p.mine.size()), BackgroundColor(p.s));
}

void Draw(GearPage& p) {
  auto& ui = p.s.ui;
  DrawScreen(p.s, kTitle);
  const auto& r = p.s.Record(p.n);
  screen::PrintBytes(ui, kNameRow, kNameColumn, frame::DisplayName(r), ValueColor(p.s));
  screen::Print(ui, kNameRow, kKindColumn,
                std::string(frame::ActivityTitle(r.ActivityCode)) + ", " +
                    std::string(frame::UnitPlural(r.UnitsCode)),
                BackgroundColor(p.s));
  DrawListFrame(p.s, kBoxTitle, kHeading, frame::UnitPlural(p.unit), kMarkNote);
  DrawList(p);
  DrawKeyBar(p.s, kKeys);
}

// Writes a change of the list; the message line says what became of it.
bool Save(GearPage& p, const std::function<bool(gear::List&)>& change, const std::string& done) {
  // Both paths are needed before anything is attempted: the list's own and that of rwc.db2, which
  // gear::Change takes too.
  const auto path = GearPath(p.s);
  const auto db2 = p.s.DataPath("rwc.db2");
  if (!path || !db2) {
    p.s.Fail("Drive B: is not ready: the gear list was not changed.");
    return false;
  }
  std::string error;
  // change works on the list that gear::Change hands it, not on p.list. The callers therefore find
  // their gear again by record and name, because an index from the screen may no longer fit.
  switch (gear::Change(*path, *db2, change, error)) {
    case gear::ChangeResult::kWritten:
      p.s.Say(done);
      return true;
    case gear::ChangeResult::kDiskError:
      // The closing full stop of done is dropped to carry the sentence on: "Boots added." becomes
      // "Boots added, but ...". The result is still true, as the message reports the change as
      // made.
      p.s.Fail(done.substr(0, done.size() - 1) + ", but " + error + ": check the disk.");
      return true;
    case gear::ChangeResult::kRefused:
      // No message here: a change that refuses has already said why through Fail.
      return false;
    case gear::ChangeResult::kNotWritten:
      break;
  }
  p.s.Fail("Nothing was changed: " + error + ".");
  return false;
}

// Whether another gear of the participant has, or had, this name.
bool NameTaken(const gear::List& list, int n, const std::string& name, const std::string& own) {
  // Former names count as well, because journal entries keep the name they were posted under and
  // are matched through Answers. Were such a name given to a second gear, both would answer to it.
  // own leaves out the gear being edited, and is empty when one is added.
  for (const auto& g : list.gear) {
    if (g.record != n || g.name == own) continue;
    if (g.Answers(name)) return true;
  }
  return false;
}

// Draws everything but the fields themselves, which RunForm draws at its start and again after
// help.
void DrawForm(GearPage& p, bool adding) {
  auto& ui = p.s.ui;
  DrawScreen(p.s, adding ? kAddTitle : kEditTitle);
  screen::PrintBytes(ui, kNameRow, kFormLabelColumn, frame::DisplayName(p.s.Record(p.n)),
                     ValueColor(p.s));
  const std::string unit(frame::UnitPlural(p.unit));
  screen::Print(ui, kFormNameRow, kFormLabelColumn, kNameLabel, BackgroundColor(p.s));
  screen::Print(ui, kFormKindRow, kFormLabelColumn, kKindLabel, BackgroundColor(p.s));
  screen::Print(ui, kFormStartRow, kFormLabelColumn, kStartLabel, BackgroundColor(p.s));
  screen::Print(ui, kFormStartRow, kFormUnitColumn, unit, BackgroundColor(p.s));
  screen::Print(ui, kFormRetireRow, kFormLabelColumn, kRetireLabel, BackgroundColor(p.s));
  screen::Print(ui, kFormRetireRow, kFormUnitColumn, unit, BackgroundColor(p.s));
  screen::Print(ui, kFormNoteRow, kFormLabelColumn, kFormNote, BackgroundColor(p.s));
  DrawKeyBar(p.s, kFormKeys);
}

// Adds gear (editing: nothing) or edits the pointed one.
void GearForm(GearPage& p, const gear::Gear* editing) {
  // The form works on copies. p.list stays as it is until Read at the end, and the change itself
  // is made inside Save.
  const bool adding = editing == nullptr;
  gear::Gear shown;
  if (editing) {
    shown = *editing;
  } else {
    // A new gear starts with the likelier kind for the participant's activity; the other defaults
    // are those of Gear.
    shown.kind =
        frame::IsCycler(p.s.Record(p.n).ActivityCode) ? gear::Kind::kBike : gear::Kind::kShoes;
  }
  // The name before editing, by which the gear is found again in Save.
  const std::string own = editing ? editing->name : std::string();
  // The places in this vector matter: text() and check use 0 for the name, 2 for the start and 3
  // for the retirement distance, and the kind is read from 1. A field put in between would shift
  // them all.
  std::vector<Field> fields{
      TextField{kFormNameRow, kFormFieldColumn, gear::kNameWidth, AnyCharacter,
                ShownName(shown.name, gear::kNameWidth)},
      ChoiceField{kFormKindRow,
                  kFormFieldColumn,
                  5,
                  {kKindChoices.begin(), kKindChoices.end()},
                  static_cast<int>(shown.kind)},
      TextField{kFormStartRow, kFormFieldColumn, kFigureWidth, DecimalCharacters,
                FigureText(GearDistanceIn(shown.start_distance, shown.unit, p.unit))},
      TextField{kFormRetireRow, kFormFieldColumn, kFigureWidth, DecimalCharacters,
                FigureText(GearDistanceIn(shown.retire_distance, shown.unit, p.unit))}};
  auto text = [&](size_t i) { return std::get<TextField>(fields[i]).text; };
  std::string name;
  std::optional<double> start, retire;
  FormHooks hooks;
  hooks.help = [&] {
    ShowHelpBox(p.s, kFormHelp);
    DrawForm(p, adding);
  };
  // Besides judging the fields, this leaves the converted name and figures in the variables above.
  // Save can use start and retire without testing them, because RunForm returns true only after
  // this has returned nothing.
  hooks.check = [&]() -> std::optional<int> {
    name = platform::cp437::ToUtf8(Trimmed(text(0)));
    start = ParseFigure(text(2));
    retire = ParseFigure(text(3));
    // Field 0, the name, is where both complaints about the name lead; the figures set their own.
    int back = 0;
    if (name.empty()) {
      p.s.Fail("Give the gear a name.");
    } else if (NameTaken(p.list, p.n, name, own)) {
      p.s.Fail("Another gear of this participant has or had that name: choose another.");
    } else if (!start || *start > kLargestFigure) {
      p.s.Fail("Type the distance gone already as a number up to 99999.9, or leave it blank.");
      back = 2;
    } else if (!retire || *retire > kLargestFigure) {
      p.s.Fail("Type the retirement distance as a number up to 99999.9, or leave it blank.");
      back = 3;
    } else {
      return std::nullopt;
    }
    // Drawn at once, since RunForm goes straight back to the field without redrawing the screen.
    DrawMessage(p.s);
    return back;
  };
  DrawForm(p, adding);
  // Esc ends here, before anything is written.
  if (!RunForm(p.s.ui, fields, FieldColor(p.s), hooks)) return;
  const auto kind = static_cast<gear::Kind>(std::get<ChoiceField>(fields[1]).index);
  const int n = p.n;
  const char unit = p.unit;
  Save(
      p,
      [&](gear::List& list) {
        // Asked a second time, on the list about to be written: another program may have taken the
        // name while the form was open.
        if (NameTaken(list, n, name, own)) {
          p.s.Fail("Another gear of this participant took that name meanwhile: nothing changed.");
          return false;
        }
        if (adding) {
          gear::Gear g;
          g.record = n;
          g.name = name;
          g.kind = kind;
          g.unit = unit;
          g.start_distance = *start;
          g.retire_distance = *retire;
          list.gear.push_back(std::move(g));
          return true;
        }
        for (auto& g : list.gear) {
          if (g.record != n || g.name != own) continue;
          // The old name is kept so that events posted under it still count for this gear.
          if (name != own) g.former_names.push_back(own);
          // Covers a return to an earlier name: "Boots" renamed "Trail" and then "Boots" again
          // keeps only "Trail" as a former name, not its present one.
          std::erase(g.former_names, name);
          g.name = name;
          g.kind = kind;
          // The figures were shown and typed in the participant's unit, so that unit is stored
          // with them. Gear kept in miles and edited under kilometres is in kilometres from then
          // on.
          g.unit = unit;
          g.start_distance = *start;
          g.retire_distance = *retire;
          return true;
        }
        p.s.Fail(own + " is no longer in the gear list: nothing changed.");
        return false;
      },
      (adding ? name + " added." : name + " saved."));
  // Read again whether or not the change was made, since the file may differ from what was shown.
  // After a save the pointer lands on the gear by its new name.
  p.Read(name);
}

void Retire(GearPage& p) {
  const gear::Gear* g = p.Pointed();
  if (g == nullptr) {
    screen::Beep(p.s.ui);
    return;
  }
  // Copied, because g points into p.list and the list is replaced below.
  const std::string name = g->name;
  const bool retiring = !g->retired;
  const int n = p.n;
  // Only retiring asks first; bringing gear back happens at once. After a No the page is redrawn,
  // as the question was put over it.
  if (retiring && !AskYesNo(p.s, 8, 56,
                            {"Retire " + name + "?",
                             "It stays in the list with its distance and is no longer current."})) {
    Draw(p);
    return;
  }
  Save(
      p,
      [&](gear::List& list) {
        for (auto& each : list.gear) {
          if (each.record != n || each.name != name) continue;
          each.retired = retiring;
          // Retired gear cannot stay current. Bringing it back does not make it current again;
          // that takes Enter.
          if (retiring) each.current = false;
          return true;
        }
        p.s.Fail(name + " is no longer in the gear list: nothing changed.");
        return false;
      },
      name + (retiring ? " retired." : " is back in use."));
  p.Read(name);
  Draw(p);
}

void ChooseCurrent(GearPage& p) {
  const gear::Gear* g = p.Pointed();
  if (g == nullptr) {
    screen::Beep(p.s.ui);
    return;
  }
  // Refused before the list is touched, so that gear is never current and retired at once through
  // this key.
  if (g->retired) {
    p.s.Fail(g->name + " is retired: R brings it back into use first.");
    DrawMessage(p.s);
    return;
  }
  const std::string name = g->name;
  // Enter works as a switch: on the gear already current it leaves none current.
  const bool none = g->current;
  const int n = p.n;
  Save(
      p,
      [&](gear::List& list) {
        // Found by name in the list about to be written. If it has gone, nothing is changed, not
        // even when the wish was to have no current gear.
        std::optional<size_t> index;
        for (size_t i = 0; i < list.gear.size(); ++i) {
          if (list.gear[i].record == n && list.gear[i].name == name) index = i;
        }
        if (!index) {
          p.s.Fail(name + " is no longer in the gear list: nothing changed.");
          return false;
        }
        gear::MakeCurrent(list, n, none ? std::nullopt : index);
        return true;
      },
      none ? "No gear is current now." : name + " is the current gear.");
  p.Read(name);
  // Only the marks and the message can have changed, so both are drawn alone, without the frame.
  DrawList(p);
  DrawMessage(p.s);
}

// False for a key that moves nothing.
bool Move(GearPage& p, uint8_t code) {
  // With no gear there is nowhere to move: Up and Down are taken in silence, and other keys get
  // the bell from GearScreen.
  if (p.mine.empty()) return code == keys::kUp || code == keys::kDown;
  if (!MovePointer(code, p.mine.size(), kRows, p.at, p.top)) return false;
  DrawList(p);
  return true;
}

}  // namespace

// The page p lives as long as the screen. The list and journal are read on entering and after each
// attempted change, not at each key, so moving the pointer works on what is in memory.
void GearScreen(MeruState& s, int n) {
  GearPage p(s, n);
  p.Read();
  Draw(p);
  for (;;) {
    const platform::Key key = screen::WaitKey(s.ui);
    // Cleared before the key is handled, so the outcome of one action stays readable until the
    // next key.
    ClearMessage(s);
    // Small letters count as capitals. An extended key gives 0, so that its code is not mistaken
    // for a letter.
    const uint8_t letter = key.extended ? 0
                                        : static_cast<uint8_t>(key.code >= 'a' && key.code <= 'z'
                                                                   ? key.code - 'a' + 'A'
                                                                   : key.code);
    if (key.code == keys::kEsc) return;
    if (key.code == keys::kF1) {
      ShowHelpBox(s, kHelp);
      Draw(p);
    } else if (letter == 'A' || (letter == 'E' && p.Pointed())) {
      // A passes no gear, which makes the form add one. E comes here only with a gear pointed at;
      // otherwise it falls through to Move.
      GearForm(p, letter == 'A' ? nullptr : p.Pointed());
      Draw(p);
    } else if (letter == 'R') {
      // Retire redraws the page itself, unlike GearForm, which leaves that to the caller.
      Retire(p);
    } else if (key.code == keys::kEnter) {
      ChooseCurrent(p);
    } else if (!Move(p, key.code)) {
      screen::Beep(s.ui);
    }
  }
}

}  // namespace rwc::meru
