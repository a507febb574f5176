// Screen conventions shared by all programs.
#include "screen/conventions.h"

#include "platform/cp437.h"

namespace rwc::screen {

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

std::string DoubleTop(int inner) {
  return "╔" + Repeat("═", inner) + "╗";
}
std::string DoubleBottom(int inner) {
  return "╚" + Repeat("═", inner) + "╝";
}
std::string DoubleSide(int inner) {
  return "║" + std::string(static_cast<size_t>(inner), ' ') + "║";
}

void DrawTemplate(Ui& ui, std::span<const TemplateLine> lines, int first_row, int column,
                  ClassColors colors) {
  int row = first_row;
  for (const auto& line : lines) Print(ui, row++, column, line.text, colors(ui, line.code));
}

void KeyBar(Ui& ui, std::string_view utf8, bool switches_in_mono) {
  Print(ui, 25, 1, utf8, switches_in_mono ? ui.RoleOrMono(0, 16) : ui.Role(0, 16));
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

Key WaitKey(Ui& ui) {
  return ui.device.WaitKey();
}

void Beep(Ui& ui) {
  ui.device.Bell();
}

std::string Padded(std::string_view word, size_t width) {
  std::string out(word.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace rwc::screen
