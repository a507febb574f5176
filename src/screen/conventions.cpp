// Screen conventions shared by all programs.
#include "screen/conventions.h"

#include <algorithm>

#include "platform/cp437.h"

namespace rwc::screen {

// Draws text, frames, the key bar and short notices on the console that a Ui takes from a frame.
// UTF-8 text is turned into CP437 before it is written, so that one byte fills one cell, and
// lengths that must fit the screen are counted in those bytes. A notice lies over the key bar in
// row 25: ShowNotice keeps the covered cells in ui.notice, and the next WaitKey puts them back.
// Programs therefore have to wait for keys through WaitKey here, as a key read straight from the
// device leaves the notice standing.
Ui Ui::From(frame::FrameState& frame) {
  return Ui{frame.machine.console, frame.machine.device, frame.roles, frame.ColorSet(),
            frame.SoundSwitch()};
}

void Print(Ui& ui, int row, int column, std::string_view utf8, Attr attr) {
  ui.console.Write(row, column, platform::cp437::FromUtf8(utf8), attr);
}

void PrintBytes(Ui& ui, int row, int column, std::string_view cp437, Attr attr) {
  ui.console.Write(row, column, cp437, attr);
}

void Blanks(Ui& ui, int row, int column, int count, Attr attr) {
  ui.console.Fill(row, column, ' ', count, attr);
}

std::string ScreenText(const Ui& ui, int row, int column, int count) {
  return ui.console.Text(row, column, count);
}

std::string Repeat(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The result is UTF-8 for Print: inner 3 gives 5 cells but 15 bytes, so its size() is not its
// width on the screen.
std::string DoubleTop(int inner) {
  return "╔" + Repeat("═", inner) + "╗";
}
std::string DoubleBottom(int inner) {
  return "╚" + Repeat("═", inner) + "╝";
}
// inner must be 0 or more: the cast would turn a negative count into a huge length.
std::string DoubleSide(int inner) {
  return "║" + std::string(static_cast<size_t>(inner), ' ') + "║";
}

void DrawTemplate(Ui& ui, std::span<const TemplateLine> lines, int first_row, int column,
                  ClassColors colors) {
  int row = first_row;
  for (const auto& line : lines) Print(ui, row++, column, line.text, colors(ui, line.code));
}

void KeyBar(Ui& ui, std::string_view utf8, bool switches_in_mono) {
  Print(ui, 25, 1, utf8, switches_in_mono ? ui.RoleOrMono(kBarColors) : ui.Role(kBarColors));
}

void ShowCursorAt(Ui& ui, int row, int column) {
  auto& cursor = ui.console.cursor();
  cursor.row = row;
  cursor.column = column;
  cursor.visible = true;
  cursor.first_scan = 6;
  cursor.last_scan = 7;
}

void HideCursor(Ui& ui) {
  ui.console.cursor().visible = false;
}

namespace {

constexpr int kKeyBarRow = 25;
// Notices start where the key bars' first key does and leave the last column blank.
constexpr std::string_view kNoticeIndent = "    ";
// 80 columns less the indent of 4 and the blank last column leave 75 for the text.
constexpr size_t kNoticeWidth = platform::kColumns - kNoticeIndent.size() - 1;
constexpr std::string_view kElided = "...";

std::array<platform::Cell, platform::kColumns> KeyBarCells(const Ui& ui) {
  std::array<platform::Cell, platform::kColumns> cells;
  for (int column = 1; column <= platform::kColumns; ++column) {
    cells[static_cast<size_t>(column - 1)] = ui.console.At(kKeyBarRow, column);
  }
  return cells;
}

// Writes the saved cells back with their own attributes and leaves the cursor as it was, whatever
// the fills do to it.
void PutKeyBarCells(Ui& ui, const std::array<platform::Cell, platform::kColumns>& cells) {
  const platform::Cursor cursor = ui.console.cursor();
  for (int column = 1; column <= platform::kColumns; ++column) {
    const platform::Cell& cell = cells[static_cast<size_t>(column - 1)];
    ui.console.Fill(kKeyBarRow, column, cell.ch, 1, cell.attr);
  }
  ui.console.cursor() = cursor;
}

size_t Glyphs(std::string_view utf8) {
  return platform::cp437::FromUtf8(utf8).size();
}

// A path that fits width characters: the end of it, from a folder on, after "...".
std::string FittedPath(const std::string& path, size_t width) {
  if (Glyphs(path) <= width) return path;
  const std::string bytes = platform::cp437::FromUtf8(path);
  const size_t keep = width > kElided.size() ? width - kElided.size() : 0;
  // No underflow here: the path has more than width glyphs, and keep is never above width.
  size_t from = bytes.size() - keep;
  const size_t slash = bytes.find('/', from);
  // With "/home/ann/report.txt" and width 15, keep is 12 and from is 8, inside "ann"; the slash at
  // 9 gives ".../report.txt". At width 10 no slash follows, so the name itself is cut to
  // "...ort.txt".
  if (slash != std::string::npos) from = slash;
  return std::string(kElided) + platform::cp437::ToUtf8(bytes.substr(from));
}

}  // namespace

Key WaitKey(Ui& ui) {
  // The key comes first, so the notice stays readable for as long as the program waits.
  const Key key = ui.device.WaitKey();
  if (ui.notice) {
    // Whatever drew over the notice meanwhile stays.
    if (KeyBarCells(ui) == ui.notice->shown) PutKeyBarCells(ui, ui.notice->covered);
    ui.notice.reset();
  }
  return key;
}

void ShowNotice(Ui& ui, std::string_view utf8, Attr attr) {
  // A second notice before any key still covers the key bar the first one covered.
  const auto covered = ui.notice ? ui.notice->covered : KeyBarCells(ui);
  const platform::Cursor cursor = ui.console.cursor();
  std::string text = platform::cp437::FromUtf8(utf8);
  // Cut after the conversion, so that a character of several UTF-8 bytes is never split.
  text.resize(std::min(text.size(), kNoticeWidth));
  std::string row(kNoticeIndent);
  row += text;
  row.resize(platform::kColumns, ' ');
  ui.console.Write(kKeyBarRow, 1, row, attr);
  ui.console.cursor() = cursor;
  // The row is read back from the console, so WaitKey compares with what really stands there; one
  // changed cell is enough to keep it from restoring the row.
  ui.notice = Ui::KeyBarNotice{covered, KeyBarCells(ui)};
}

std::string PrintNoticeText(const platform::PrintOutcome& outcome) {
  using Kind = platform::PrintOutcome::Kind;
  switch (outcome.kind) {
    case Kind::kQueue:
      if (outcome.where.empty()) return "Report sent to the printer spooler";
      return "Report sent to printer " + outcome.where;
    case Kind::kFile: {
      const std::string lead = "Report added to ";
      return lead + FittedPath(outcome.where, kNoticeWidth - lead.size());
    }
    case Kind::kFailed: {
      const std::string lead = "The report was not printed: ";
      const size_t reason = Glyphs(outcome.reason);
      const size_t room = kNoticeWidth - lead.size();
      if (outcome.where.empty()) return lead + outcome.reason;
      // The reason is kept whole and the path gives way: of 75 columns the lead takes 28, so a
      // reason of 20 leaves the path 27. Nothing is put between path and reason, so the reason
      // must bring its own separator.
      return lead + FittedPath(outcome.where, room > reason ? room - reason : 0) + outcome.reason;
    }
    case Kind::kNothing:
      break;
  }
  return "";
}

void ShowPrintNotice(Ui& ui, const platform::PrintOutcome& outcome) {
  // Leaving here keeps an empty notice from blanking the key bar.
  if (outcome.kind == platform::PrintOutcome::Kind::kNothing) return;
  // A report that went nowhere is said in the colours of the dialogs' error messages.
  const Attr attr = outcome.kind == platform::PrintOutcome::Kind::kFailed
                        ? ui.RoleOrMono(kAlertColors)
                        : ui.RoleOrMono(kBarColors);
  ShowNotice(ui, PrintNoticeText(outcome), attr);
}

std::string PrintableText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  // A look-alike of two or three characters takes its room from the next run of blanks, which
  // keeps a blank, so that the line keeps its width and a frame's right side its column.
  size_t owed = 0;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const char c = cp437[i];
    // "→" and two blanks before "x" become "->", one blank and "x", still four columns. A single
    // blank is never dropped, so words stay apart, and without a run of blanks the line grows.
    if (c == ' ' && owed > 0 && i + 1 < cp437.size() && cp437[i + 1] == ' ') {
      --owed;
      continue;
    }
    std::string_view look;
    switch (static_cast<unsigned char>(c)) {
      case 0x00:
        look = " ";
        break;
      case 0x10:  // ►
        look = ">";
        break;
      case 0x11:  // ◄
        look = "<";
        break;
      case 0x12:  // ↕
        look = "|";
        break;
      case 0x18:  // ↑
      case 0x1E:  // ▲
        look = "^";
        break;
      case 0x19:  // ↓
      case 0x1F:  // ▼
        look = "v";
        break;
      case 0x1A:  // →
        look = "->";
        break;
      case 0x1B:  // ←
        look = "<-";
        break;
      case 0x1D:  // ↔
        look = "<->";
        break;
      default:
        // The cast keeps bytes from 0x80 up, such as frame characters, from counting as negative
        // and turning into "?".
        look = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? "?" : std::string_view(&c, 1);
    }
    out += look;
    owed += look.size() - 1;
  }
  return out;
}

void Beep(Ui& ui) {
  ui.device.Bell();
}

// Cuts or fills to exactly width bytes, so word should hold one byte per character: "Report" at
// width 4 is "Repo", at 8 it gains two blanks.
std::string Padded(std::string_view word, size_t width) {
  std::string out(word.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace rwc::screen
