// Cell diffing, colour and glyph choice for the terminal device.
#include "platform/terminal_render.h"

#include <array>
#include <string_view>

#include "platform/cp437.h"

namespace rwc::platform::terminal {
namespace {

// Repositioning the cursor takes about as many bytes as this many cells written again.
constexpr int kMergeGap = 4;

// Plain-ASCII stand-ins, one character per code-page-437 byte: the control glyphs 0-31, then
// 128-255. Lines become - | + and = , shades and blocks #.
constexpr std::string_view kAsciiLow = " oo*****#o#mfdd*><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128);

// VT100 line-drawing letters for the glyphs the terminal's set has; the set has single lines only,
// so double lines take their single-line shape.
char LineDrawingLetter(uint8_t cp437) {
  switch (cp437) {
    case 179:  // │
    case 186:  // ║
      return 'x';
    case 196:  // ─
    case 205:  // ═
      return 'q';
    case 218:  // ┌
    case 201:  // ╔
    case 213:  // ╒
    case 214:  // ╓
      return 'l';
    case 191:  // ┐
    case 187:  // ╗
    case 184:  // ╕
    case 183:  // ╖
      return 'k';
    case 192:  // └
    case 200:  // ╚
    case 212:  // ╘
    case 211:  // ╙
      return 'm';
    case 217:  // ┘
    case 188:  // ╝
    case 190:  // ╛
    case 189:  // ╜
      return 'j';
    case 195:  // ├
    case 204:  // ╠
    case 198:  // ╞
    case 199:  // ╟
      return 't';
    case 180:  // ┤
    case 185:  // ╣
    case 181:  // ╡
    case 182:  // ╢
      return 'u';
    case 194:  // ┬
    case 203:  // ╦
    case 209:  // ╤
    case 210:  // ╥
      return 'w';
    case 193:  // ┴
    case 202:  // ╩
    case 207:  // ╧
    case 208:  // ╨
      return 'v';
    case 197:  // ┼
    case 206:  // ╬
    case 215:  // ╫
    case 216:  // ╪
      return 'n';
    case 176:  // ░
    case 177:  // ▒
      return 'a';
    case 178:  // ▓
      return 'h';
    case 219:  // █
      return '0';
    case 248:  // °
      return 'f';
    case 241:  // ±
      return 'g';
    case 249:  // ∙
    case 250:  // ·
      return '~';
    case 243:  // ≤
      return 'y';
    case 242:  // ≥
      return 'z';
    case 227:  // π
      return '{';
    case 156:  // £
      return '}';
    default:
      return 0;
  }
}

char AsciiFor(uint8_t cp437) {
  if (cp437 < 32) return kAsciiLow[cp437];
  if (cp437 == 127) return '^';
  if (cp437 < 128) return static_cast<char>(cp437);
  return kAsciiHigh[cp437 - 128u];
}

}  // namespace

std::vector<Run> ChangedRuns(const Console* shown, const Console& next) {
  std::vector<Run> runs;
  for (int row = 1; row <= kRows; ++row) {
    int start = 0;
    int last = 0;
    for (int column = 1; column <= kColumns; ++column) {
      if (shown != nullptr && shown->At(row, column) == next.At(row, column)) continue;
      if (start != 0 && column - last > kMergeGap + 1) {
        runs.push_back({row, start, last - start + 1});
        start = 0;
      }
      if (start == 0) start = column;
      last = column;
    }
    if (start != 0) runs.push_back({row, start, last - start + 1});
  }
  return runs;
}

Glyph GlyphFor(uint8_t cp437, GlyphSet set) {
  switch (set) {
    case GlyphSet::kUnicode:
      return {cp437::ToUnicode(cp437), false};
    case GlyphSet::kLineDrawing:
      if (char letter = LineDrawingLetter(cp437); letter != 0) {
        return {static_cast<char32_t>(letter), true};
      }
      return {static_cast<char32_t>(AsciiFor(cp437)), false};
    case GlyphSet::kAscii:
      break;
  }
  return {static_cast<char32_t>(AsciiFor(cp437)), false};
}

int CursesColour(int pc_colour) {
  // PC order: black blue green cyan red magenta brown white; curses: black red green yellow blue
  // magenta cyan white.
  static constexpr std::array<int, 8> kCurses = {0, 4, 2, 6, 1, 5, 3, 7};
  return kCurses[static_cast<size_t>(pc_colour & 7)];
}

CellLook LookFor(Attr attr, int colours) {
  CellLook look;
  look.blink = attr.fg >= 16;
  const int fg = attr.fg & 15;
  const int bg = attr.bg & 7;
  const bool bright = fg >= 8;
  look.blank = fg == bg;
  if (colours <= 0) {
    // No colours: a coloured background shows reversed, a bright foreground bold.
    look.fg = 7;
    look.bg = 0;
    look.reverse = bg != 0;
    look.bold = bright;
    return look;
  }
  look.bg = CursesColour(bg);
  if (look.blank) {
    look.fg = bg == 7 ? 0 : 7;
    return look;
  }
  if (bright && colours >= 16) {
    look.fg = CursesColour(fg) + 8;
  } else {
    look.fg = CursesColour(fg);
    look.bold = bright;
  }
  return look;
}

std::string SizeMessage(int rows, int columns) {
  return "This screen needs " + std::to_string(kColumns) + " x " + std::to_string(kRows) +
         "; the terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
         ". Please enlarge the window.";
}

}  // namespace rwc::platform::terminal
