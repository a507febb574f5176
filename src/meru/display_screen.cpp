// Display: the colour set and the sound switch, written to rwc.cnf for meru and the programs.
#include <array>
#include <filesystem>
#include <string_view>

#include "frame/data_files.h"
#include "meru/fields.h"
#include "meru/help_box.h"
#include "meru/screens.h"

namespace rwc::meru {
namespace {

constexpr std::string_view kTitle = "D I S P L A Y";
constexpr std::string_view kKeys =
    " F1 Help   Esc Cancel   ↑↓ Tab Move   Space Change   ◄─┘ Next; in the last: Save";
static_assert(screen::TextColumns(kKeys) <= 80);  // DrawKeyBar pads it to the width
constexpr int kLabelColumn = 5;
constexpr int kFieldColumn = 20;
constexpr int kHintColumn = 38;
constexpr int kColorRow = 5;
constexpr int kSoundRow = 7;
constexpr int kNoteRow = 10;
constexpr std::string_view kColorLabel = "Colours";
constexpr std::string_view kSoundLabel = "Sound";
constexpr std::string_view kColorHint = "1, 2 or 3; Space changes";
constexpr std::string_view kSoundHint = "Space changes";
constexpr std::string_view kNote = "The programs use the new settings the next time they start.";

constexpr std::array<std::string_view, 3> kColorChoices{"1  Colour set 1", "2  Colour set 2",
                                                        "3  Monochrome"};
// These run parallel to the choices above: the index picked on the form selects the text written
// to the file, so index 2, Monochrome, is stored as "3". The sound arrays below pair up the same
// way, with Off stored as "0".
constexpr std::array<std::string_view, 3> kColorItems{"1", "2", "3"};
constexpr std::array<std::string_view, 2> kSoundChoices{"On", "Off"};
constexpr std::array<std::string_view, 2> kSoundItems{"1", "0"};
// Items 1 to 3 of a new rwc.cnf; the programs do not use them.
constexpr std::array<std::string_view, 3> kNewFileItems{"1", "2", "3"};

constexpr std::array<std::string_view, 16> kHelp{
    "Colour set 1 and colour set 2 are the",
    "two colour schemes of the programs;",
    "Monochrome shows black on grey, for",
    "screens without colour.",
    "",
    "Sound on lets the percent tracking bars",
    "of weekstat and the chart of lifestat",
    "play their tones; off lets them run",
    "silently.",
    "",
    "The settings are kept in rwc.cnf beside",
    "the participant file. Enter in the last",
    "field saves; Esc leaves them as they",
    "were.",
    "",
    "",
};
static_assert(screen::EveryLineFitsIn(kHelp, kHelpTextWidth));

// Paints the fixed parts only; the two fields are left to RunForm. It is also used to restore the
// screen after the help box.
void Draw(MeruState& s) {
  DrawScreen(s, kTitle);
  auto& ui = s.ui;
  screen::Print(ui, kColorRow, kLabelColumn, kColorLabel, BackgroundColor(s));
  screen::Print(ui, kColorRow, kHintColumn, kColorHint, BackgroundColor(s));
  screen::Print(ui, kSoundRow, kLabelColumn, kSoundLabel, BackgroundColor(s));
  screen::Print(ui, kSoundRow, kHintColumn, kSoundHint, BackgroundColor(s));
  screen::Print(ui, kNoteRow, kLabelColumn, kNote, BackgroundColor(s));
  DrawKeyBar(s, kKeys);
}

// The first three items of the rwc.cnf there is, or of a new one.
std::array<std::string, 3> KeptItems(const std::filesystem::path& path) {
  // The defaults are replaced all together or not at all: an unreadable file, or one with only two
  // items, gives "1", "2", "3". Saving can therefore also start a new rwc.cnf.
  std::array<std::string, 3> kept{std::string(kNewFileItems[0]), std::string(kNewFileItems[1]),
                                  std::string(kNewFileItems[2])};
  const frame::SmallFile file = frame::ReadSmallFile(path);
  if (file.status != frame::SmallFile::Status::kOk) return kept;
  const auto items = frame::SplitItems(file.content);
  if (items.size() < 3) return kept;
  for (size_t i = 0; i < 3; ++i) kept[i] = items[i].text;
  return kept;
}

}  // namespace

void DisplayScreen(MeruState& s) {
  // Any code other than '1' or '2' is shown as Monochrome, and below any sound switch other than
  // '1' as Off. A stored "4" thus starts at index 2.
  const int color = s.config.ColorSet == '1' ? 0 : s.config.ColorSet == '2' ? 1 : 2;
  const int sound = s.config.SoundSwitch == '1' ? 0 : 1;
  // The starting state stays unchanged beside the edited copy, so that saving can tell which
  // settings the user really changed.
  const std::vector<Field> before{
      ChoiceField{kColorRow, kFieldColumn, 15, {kColorChoices.begin(), kColorChoices.end()}, color},
      ChoiceField{kSoundRow, kFieldColumn, 3, {kSoundChoices.begin(), kSoundChoices.end()}, sound}};
  std::vector<Field> fields = before;
  auto index = [&](const std::vector<Field>& f, size_t i) {
    return std::get<ChoiceField>(f[i]).index;
  };
  FormHooks hooks;
  hooks.help = [&] {
    ShowHelpBox(s, kHelp);
    Draw(s);
  };
  Draw(s);
  int first = 0;
  for (;;) {
    // A false return leaves the screen before anything is written or applied.
    if (!RunForm(s.ui, fields, FieldColor(s), hooks, first)) return;
    // The path is looked up again on each attempt, so a disk inserted after the message below is
    // found on the next Enter.
    const auto path = s.DataPath("rwc.cnf");
    if (path) {
      // The first three items are read from the file just before it is replaced, while a setting
      // left alone comes from the loaded configuration. With a stored "4", moving to another
      // colour and back to Monochrome gives index 2 again, so "4" is kept.
      const auto kept = KeptItems(*path);
      // A setting left alone keeps the text it had, such as a colour set "4".
      std::array<std::string, 5> items{
          kept[0], kept[1], kept[2],
          index(fields, 0) == index(before, 0)
              ? s.config.items[3]
              : std::string(kColorItems[static_cast<size_t>(index(fields, 0))]),
          index(fields, 1) == index(before, 1)
              ? s.config.items[4]
              : std::string(kSoundItems[static_cast<size_t>(index(fields, 1))])};
      bool own_file = false;
      // Only kNotWritten leaves the switch for the retry below; the other two results end the
      // screen, because the new settings are in the file.
      switch (frame::ReplaceFile(*path, frame::DisplayConfigLine(items), frame::Link::kWriteThrough,
                                 &own_file)) {
        case frame::WriteResult::kWritten:
          // The file is read back instead of copying the form's values, so the running program
          // holds what the file now says.
          s.ApplyConfig(frame::ReadDisplayConfig(*path));
          if (own_file) {
            s.Say(
                "Display settings saved in a file of rwc.cnf's own: it linked to another "
                "user's file.");
          } else {
            s.Say("Display settings saved in rwc.cnf.");
          }
          return;
        case frame::WriteResult::kDiskError:
          // The new settings are in the file: saving them again would change nothing.
          s.ApplyConfig(frame::ReadDisplayConfig(*path));
          s.Fail("Display settings saved, but the disk reported an error: check the disk.");
          return;
        case frame::WriteResult::kNotWritten:
          break;
      }
      // The edited fields are kept, so the user can try again without entering them anew.
      s.Fail("rwc.cnf could not be written: the display settings were not changed.");
    } else {
      s.Fail("Drive B: is not ready: insert the data disk and press Enter again.");
    }
    DrawMessage(s);
    // Reopens the form on the sound field. As it is the last one, a single Enter tries the save
    // again.
    first = 1;
  }
}

}  // namespace rwc::meru
