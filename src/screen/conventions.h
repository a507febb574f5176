// The conventions every screen shares: colours by role, positioned printing, frames, key bars,
// the cursor, waiting for keys and the bell.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frame/data_files.h"
#include "frame/program.h"
#include "platform/console.h"
#include "platform/device.h"
#include "platform/key.h"
#include "platform/printer.h"
#include "screen/role_pairs.h"

namespace rwc::screen {

using platform::Attr;
using platform::Key;

// What a screen needs of the frame: the PC and the display configuration.
struct Ui {
  platform::Console& console;
  platform::Device& device;
  frame::ColorRoles roles;
  char color_set = '3';
  char sound_switch = '1';
  // A notice on the key bar: the row it covers and the row as it shows the notice.
  struct KeyBarNotice {
    std::array<platform::Cell, platform::kColumns> covered;
    std::array<platform::Cell, platform::kColumns> shown;
  };
  std::optional<KeyBarNotice> notice{};

  static Ui From(frame::FrameState& frame);
  // A pair of the table of role pairs (screen/role_pairs.h), in this colour set.
  Attr Role(RolePair pair) const {
    return Attr{roles[static_cast<size_t>(pair.fg_role)], roles[static_cast<size_t>(pair.bg_role)]};
  }
  // The value "3" itself switches a few elements to grey on black.
  bool Mono() const { return color_set == '3'; }
  // The pair normally, 7 on 0 when the colour set is "3".
  Attr RoleOrMono(RolePair pair) const { return Mono() ? Attr{7, 0} : Role(pair); }
};

// Texts in this program's source are UTF-8; the screen holds code page 437.
void Print(Ui& ui, int row, int column, std::string_view utf8, Attr attr);
// Text that already is code page 437, such as a name from rwc.db2.
void PrintBytes(Ui& ui, int row, int column, std::string_view cp437, Attr attr);
void Blanks(Ui& ui, int row, int column, int count, Attr attr);
// The count characters shown from (row, column), as code page 437.
std::string ScreenText(const Ui& ui, int row, int column, int count);

// n copies of one (UTF-8) character or string.
std::string Repeat(std::string_view text, int n);
// "╔", n × "═", "╗" and the like for a double frame n + 2 wide.
std::string DoubleTop(int inner);
std::string DoubleBottom(int inner);
std::string DoubleSide(int inner);  // "║", n blanks, "║"
inline constexpr std::string_view kEnterSymbol = "◄─┘";
inline constexpr std::string_view kPointer = "►";
inline constexpr std::string_view kScrollHint = "[ ↑↓ Scroll ]";

// A line of a screen template: a one-letter colour class and its text.
struct TemplateLine {
  char code;
  std::string_view text;
};

// The screen columns a UTF-8 text fills: one for each character.
constexpr size_t TextColumns(std::string_view utf8) {
  size_t columns = 0;
  for (const char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}
constexpr std::string_view LineText(std::string_view text) {
  return text;
}
constexpr std::string_view LineText(const TemplateLine& line) {
  return line.text;
}
// Whether every line of a template, of texts or of TemplateLine, fills exactly width columns.
// Each template is checked beside its table when the program is built:
//   static_assert(screen::EveryLineFills(kTemplate, 80));
template <typename Lines>
constexpr bool EveryLineFills(const Lines& lines, size_t width) {
  for (const auto& line : lines) {
    if (TextColumns(LineText(line)) != width) return false;
  }
  return true;
}
// The same for texts that a box pads: none wider than width.
template <typename Lines>
constexpr bool EveryLineFitsIn(const Lines& lines, size_t width) {
  for (const auto& line : lines) {
    if (TextColumns(LineText(line)) > width) return false;
  }
  return true;
}

using ClassColors = Attr (*)(const Ui& ui, char code);
// Draws lines on consecutive rows from first_row at column.
void DrawTemplate(Ui& ui, std::span<const TemplateLine> lines, int first_row, int column,
                  ClassColors colors);

// Row 25: key bars are role 0 on role 16; those that switch go to 7 on 0 when the set is "3".
void KeyBar(Ui& ui, std::string_view utf8, bool switches_in_mono);

// The cursor shows only inside entry fields, as an underline of scan lines 6 to 7.
void ShowCursorAt(Ui& ui, int row, int column);
void HideCursor(Ui& ui);

// Waits for the next key; what is on the console is shown first. A notice on the key bar goes
// with that key, and the key then acts on the screen as it was under the notice.
Key WaitKey(Ui& ui);
// A one-line notice on the key bar (row 25) until the next key; the screen under it is unchanged.
void ShowNotice(Ui& ui, std::string_view utf8, Attr attr);
// After a report: where it went, or why it was not printed. Nothing when nothing was printed.
void ShowPrintNotice(Ui& ui, const platform::PrintOutcome& outcome);
// The notice ShowPrintNotice shows, fitted to the key bar.
std::string PrintNoticeText(const platform::PrintOutcome& outcome);
// A line of code page 437 as a printer takes it: the glyphs the PC shows for control codes
// (arrows, pointers, faces) are codes a printer obeys instead of printing, and become printable
// look-alikes ("->" for an arrow right, "^" for an arrow up); every other character is kept. A
// look-alike wider than its glyph takes its room from the blanks after it where there are some.
std::string PrintableText(std::string_view cp437);
// The system bell, after every rejected key or input.
void Beep(Ui& ui);

// A text cut or blank-padded to width characters.
std::string Padded(std::string_view word, size_t width);

// How an entry field, an area of a screen or a dialog was left: kNone while it was not, or by
// no key of its own; kNext by Tab (or moving past its end), kPrevious by moving before its start,
// kFull by its last character typed.
enum class FieldExit { kNone, kEnter, kEsc, kNext, kPrevious, kFull, kHelp, kCtrlR, kCtrlRight };

}  // namespace rwc::screen
