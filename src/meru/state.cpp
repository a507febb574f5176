// meru's state, its colours, the common frame of its screens and the message line.
#include "meru/state.h"

#include <algorithm>
#include <ctime>

#include "meru/help_box.h"
#include "platform/cp437.h"
#include "platform/key.h"

namespace rwc::meru {
namespace {

using screen::Attr;

// Draws what the screens have in common: the title bar, the cleared body, the message rows, dialog
// boxes and the key bar, all through the Ui held in MeruState. Say and Fail store a text and its
// tone without drawing it; it reaches the screen when DrawMessage runs, which DrawScreen does as
// its last step. Text comes in as UTF-8 and is turned into CP437 before it is measured, cut or
// padded, because there one byte fills one column.
constexpr int kMessageRow = 23;
constexpr int kMessageRows = 2;                        // rows 23 and 24; row 25 holds the keys
constexpr int kMessageWidth = platform::kColumns - 2;  // a blank on either side
constexpr std::string_view kHelpTag = "F1-Help";
constexpr int kHelpTagColumn = 3;
constexpr std::string_view kYesNo = "Y  Yes          N or Esc  No";
constexpr std::string_view kYesNoBar = "    Y  Yes          N  No          Esc  No";
constexpr std::string_view kYesNoHelpBar = " F1 Help   Y  Yes          N  No          Esc  No";

int Utf8Length(std::string_view text) {
  return static_cast<int>(platform::cp437::FromUtf8(text).size());
}

}  // namespace

// Colour set '3' holds until ApplyConfig brings the configured one, so a screen can be drawn
// before then. The state keeps a reference to m, which must outlive it.
MeruState::MeruState(platform::Machine& m)
    : machine(m), ui{m.console, m.device, frame::FillColorRoles('3'), '3', '1'} {}

std::optional<std::filesystem::path> MeruState::DataPath(std::string_view name) const {
  return frame::DataFilePath(machine.drives, OnFloppy, name);
}

void MeruState::ApplyConfig(const frame::DisplayConfig& new_config) {
  config = new_config;
  ui.roles = frame::FillColorRoles(config.ColorSet);
  ui.color_set = config.ColorSet;
  ui.sound_switch = config.SoundSwitch;
}

void MeruState::Say(std::string text) {
  message = std::move(text);
  message_tone = Tone::kInfo;
}

// The bell rings at once, but the text does not show until DrawMessage or DrawScreen runs, so a
// caller that stays on its screen draws the message itself.
void MeruState::Fail(std::string text) {
  message = std::move(text);
  message_tone = Tone::kError;
  screen::Beep(ui);
}

Attr BackgroundColor(const MeruState& s) {
  return s.ui.Role(screen::kLabelColors);
}
Attr ValueColor(const MeruState& s) {
  return s.ui.Role(screen::kValueColors);
}
Attr HeadingColor(const MeruState& s) {
  return s.ui.Role(screen::kHeadingColors);
}
Attr FieldColor(const MeruState& s) {
  return s.ui.RoleOrMono(screen::kBoxColors);
}
Attr PointedColor(const MeruState& s) {
  return s.ui.Role(screen::kBoxColors);
}
Attr DialogColor(const MeruState& s) {
  return s.ui.Role(screen::kAlertColors);
}

void DrawScreen(MeruState& s, std::string_view title) {
  auto& ui = s.ui;
  screen::HideCursor(ui);
  screen::Blanks(ui, 1, 1, platform::kColumns, ui.Role(screen::kBarColors));
  screen::Print(ui, 1, kHelpTagColumn, kHelpTag, ui.Role(screen::kBarColors));
  screen::Print(ui, 1, (platform::kColumns - Utf8Length(title)) / 2 + 1, title,
                ui.Role(screen::kBarColors));
  for (int row = 2; row <= 24; ++row)
    screen::Blanks(ui, row, 1, platform::kColumns, ui.Role(screen::kLabelColors));
  DrawMessage(s);
}

void DrawMessage(MeruState& s) {
  auto& ui = s.ui;
  // Both rows are cleared even when there is no message, so nothing of an earlier two-row text
  // stays.
  for (int i = 0; i < kMessageRows; ++i) {
    screen::Blanks(ui, kMessageRow + i, 1, platform::kColumns, BackgroundColor(s));
  }
  if (s.message.empty()) return;
  const Attr attr =
      s.message_tone == MeruState::Tone::kError ? ui.Role(screen::kErrorColors) : HeadingColor(s);
  std::vector<std::string> lines = WrapText(s.message, kMessageWidth);
  if (lines.size() > kMessageRows) {
    // No message of meru's own is this long; a system error text might be.
    lines.resize(kMessageRows);
    std::string last = platform::cp437::FromUtf8(lines.back());
    // With a width of 78, a last row longer than 74 is cut to 74 and the four characters of " ..."
    // fill it up. Cutting in CP437 cannot split a UTF-8 sequence.
    if (last.size() + 4 > static_cast<size_t>(kMessageWidth)) last.resize(kMessageWidth - 4);
    lines.back() = platform::cp437::ToUtf8(last) + " ...";
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string text = platform::cp437::FromUtf8(lines[i]);
    const int column = (platform::kColumns - static_cast<int>(text.size()) - 2) / 2 + 1;
    screen::PrintBytes(ui, kMessageRow + static_cast<int>(i), column, " " + text + " ", attr);
  }
}

// Empty text gives no lines at all. Blanks before the first line's text are kept as an indent,
// those at a later break are dropped. A width below 1 counts as 1, so each round takes some text.
std::vector<std::string> WrapText(std::string_view utf8, int width) {
  const std::string text = platform::cp437::FromUtf8(utf8);
  const size_t most = static_cast<size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ' && !lines.empty()) ++at;
    if (at >= text.size()) break;
    size_t end = at + most;
    if (end >= text.size()) {
      end = text.size();
    } else if (text[end] != ' ') {
      // "one two three" at width 6 would end inside "two", so the line ends at the blank before it
      // and holds "one". A blank at the line's own start does not count: ending there would leave
      // the loop standing still.
      const size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;
    }
    std::string line = text.substr(at, end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(platform::cp437::ToUtf8(line));
    at = end;
  }
  return lines;
}

void ClearMessage(MeruState& s) {
  if (s.message.empty()) return;
  s.message.clear();
  DrawMessage(s);
}

int DrawBox(MeruState& s, int top, int inner_width, const std::vector<std::string>& lines) {
  auto& ui = s.ui;
  const Attr attr = DialogColor(s);
  // inner_width leaves out the two borders: 66 on 80 columns puts the frame at column 7 and the
  // text at 9.
  const int left = (platform::kColumns - inner_width - 2) / 2 + 1;
  screen::Print(ui, top, left, screen::DoubleTop(inner_width), attr);
  int row = top + 1;
  for (const auto& line : lines) {
    std::vector<std::string> parts = WrapText(line, inner_width - 2);
    // WrapText returns nothing for an empty line; one empty part keeps it as a blank row in the
    // box.
    if (parts.empty()) parts.emplace_back();
    for (const auto& part : parts) {
      screen::Print(ui, row, left, screen::DoubleSide(inner_width), attr);
      screen::Print(ui, row, left + 2, part, attr);
      ++row;
    }
  }
  screen::Print(ui, row, left, screen::DoubleBottom(inner_width), attr);
  return left + 2;
}

int16_t CalendarYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return 0;
  return static_cast<int16_t>(local.tm_year + 1900);
}

void DrawKeyBar(MeruState& s, std::string_view utf8) {
  std::string bar = platform::cp437::FromUtf8(utf8);
  bar.resize(platform::kColumns, ' ');
  screen::PrintBytes(s.ui, 25, 1, bar, s.ui.RoleOrMono(screen::kBarColors));
}

bool AskYesNo(MeruState& s, int top, int inner_width, std::vector<std::string> lines,
              const QuestionHelp& help) {
  lines.emplace_back("");
  lines.emplace_back(kYesNo);
  const bool has_help = !help.lines.empty();
  auto draw = [&] {
    DrawBox(s, top, inner_width, lines);
    DrawKeyBar(s, has_help ? kYesNoHelpBar : kYesNoBar);
  };
  draw();
  for (;;) {
    const platform::Key key = screen::WaitKey(s.ui);
    if (key.code == platform::keys::kEsc) return false;
    if (key.code == platform::keys::kF1 && has_help) {
      ShowHelpBox(s, help.lines);
      // What lies beneath is restored before the question is drawn over it; the other way round
      // the question would be painted out.
      if (help.redraw_below) help.redraw_below();
      draw();
      continue;
    }
    // An extended key can carry the same code as a letter, so it must not count as an answer.
    if (!key.extended && (key.code == 'y' || key.code == 'Y')) return true;
    if (!key.extended && (key.code == 'n' || key.code == 'N')) return false;
    screen::Beep(s.ui);
  }
}

}  // namespace rwc::meru
