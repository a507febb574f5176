// Colour and glyph choice for the terminal device, and the painter that sends only what changed.
#include "platform/terminal_render.h"

#include <array>
#include <climits>
#include <cwchar>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace rwc::platform::terminal {
namespace {

// An unchanged gap longer than this always costs more to write over than a cursor movement.
constexpr int kLongestGap = 8;

// Plain-ASCII stand-ins, one character per code-page-437 byte: the control glyphs 0-31, then
// 128-255. Lines become - | + and = , shades and blocks #.
constexpr std::string_view kAsciiLow = " oo*****#o#mfdd*><|!PS_|^v><L-^v";
// Indexed by the byte less 128, sixteen entries to a source row: byte 196 (─) is entry 68, the
// fifth of the fifth row, '-'; byte 205 (═) is entry 77, '='.
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
// AsciiFor indexes both tables without a bounds check, so a character dropped or added while
// editing them has to fail the build here.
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

// The blank flag is left out on purpose: it decides which glyph is drawn, not which attributes or
// colours the terminal must be set to.
bool SameRendition(const CellLook& a, const CellLook& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.blink == b.blink &&
         a.reverse == b.reverse;
}

// Bold, blink and reverse are turned off by the reset string alone, so losing any one of them
// forces a reset, as does an unknown starting rendition. Gaining an attribute or changing a colour
// does not.
bool ResetNeeded(const std::optional<CellLook>& from, const CellLook& to) {
  return !from || (from->bold && !to.bold) || (from->blink && !to.blink) ||
         (from->reverse && !to.reverse);
}

// The rendition right after a reset: no attributes, the terminal's own colours (no colour number).
CellLook AfterReset(int colors) {
  CellLook look;
  // LookFor gives no colour the number -1, so after a reset the first real colour always differs
  // from this and is sent.
  if (colors > 0) look.fg = look.bg = -1;
  return look;
}

bool IsBlank(const Glyph& glyph) {
  return !glyph.line_drawing && glyph.ch == U' ';
}

char AsciiFor(uint8_t cp437) {
  if (cp437 < 32) return kAsciiLow[cp437];
  // Byte 127 is in neither table, and as a control character it must not reach the terminal as
  // itself.
  if (cp437 == 127) return '^';
  if (cp437 < 128) return static_cast<char>(cp437);
  return kAsciiHigh[cp437 - 128u];
}

}  // namespace

// The second field tells Emit whether the character is a line-drawing letter, to be sent with that
// set switched on. With kLineDrawing, byte 205 gives the letter 'q', while byte 1 has no letter
// and gives the ASCII 'o'.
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

// The conversion follows the C locale in force at the time of the call, so the program's locale
// must be set before this. An entry left empty means the locale cannot encode that character, or
// that it is plain ASCII; Painter::Appearance then picks another glyph.
LocaleGlyphs GlyphsOfLocale() {
  LocaleGlyphs glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t ch = cp437::ToUnicode(static_cast<uint8_t>(byte));
    if (ch < 0x80) continue;
    char bytes[MB_LEN_MAX];
    // A fresh state for each character keeps a failed conversion from affecting the next one.
    std::mbstate_t state{};
    const size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state);
    // wcrtomb returns size_t(-1) for a character the locale cannot encode; the entry then stays
    // empty.
    if (length != static_cast<size_t>(-1) && length > 0)
      glyphs[static_cast<size_t>(byte)].assign(bytes, length);
  }
  return glyphs;
}

// Takes the low three bits only, so brightness is lost here and callers add it back: 12, light
// red, becomes 4 and then curses red, 1.
int CursesColor(int pc_color) {
  // PC order: black blue green cyan red magenta brown white; curses: black red green yellow blue
  // magenta cyan white.
  static constexpr std::array<int, 8> kCurses = {0, 4, 2, 6, 1, 5, 3, 7};
  return kCurses[static_cast<size_t>(pc_color & 7)];
}

Palette PaletteFor(int terminal_colors, const char* colorterm, const char* rwc_palette) {
  if (rwc_palette != nullptr && std::string_view(rwc_palette) == "terminal") {
    return Palette::kTerminal;
  }
  const bool truecolor = colorterm != nullptr && (std::string_view(colorterm) == "truecolor" ||
                                                  std::string_view(colorterm) == "24bit");
  // The PC palette needs indices 16 to 255, so it is chosen for 256 colours or more, or when
  // COLORTERM claims true colour on a terminal with at least some colours. Eight colours with
  // "truecolor" thus give kPc; no colours give kTerminal whatever COLORTERM says.
  return terminal_colors >= 256 || (terminal_colors > 0 && truecolor) ? Palette::kPc
                                                                      : Palette::kTerminal;
}

namespace {

// Tries each index from 16 to 255 and keeps the one with the smallest squared RGB distance. Brown,
// 170/85/0, ends at index 130, which is 175/95/0 at distance 25 + 100 + 0 = 125; light grey, 170
// three times, ends on the grey ramp at 248, which is 168 three times.
int NearestPaletteIndex(int pc_color) {
  // The PC's text colours; brown is dark yellow with half its green.
  static constexpr std::array<uint32_t, 16> kPc = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const uint32_t rgb = kPc[static_cast<size_t>(pc_color & 15)];
  const int red = static_cast<int>(rgb >> 16);
  const int green = static_cast<int>(rgb >> 8 & 255);
  const int blue = static_cast<int>(rgb & 255);
  // Indices 16-231 are a 6 x 6 x 6 cube, 232-255 a grey ramp; 0-15 are the terminal's own, whose
  // look is not known.
  static constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  const auto distance = [&](int r, int g, int b) {
    return (r - red) * (r - red) + (g - green) * (g - green) + (b - blue) * (b - blue);
  };
  int best = 16;
  int best_distance = distance(0, 0, 0);
  for (int index = 16; index < 256; ++index) {
    int r, g, b;
    if (index < 232) {
      // The index less 16 is a three-digit number in base 6, red first: 130 - 16 = 114 = 3 * 36 +
      // 1 * 6 + 0, so levels 175, 95 and 0.
      r = kLevels[static_cast<size_t>((index - 16) / 36)];
      g = kLevels[static_cast<size_t>((index - 16) / 6 % 6)];
      b = kLevels[static_cast<size_t>((index - 16) % 6)];
    } else {
      r = g = b = 8 + 10 * (index - 232);
    }
    // The strict comparison keeps the lower index when two are equally near.
    if (const int d = distance(r, g, b); d < best_distance) {
      best = index;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

int PcPaletteIndex(int pc_color) {
  // Asked for every cell of every frame: worked out once for the sixteen colours.
  static const std::array<int, 16> kNearest = [] {
    std::array<int, 16> nearest{};
    for (int color = 0; color < 16; ++color) {
      nearest[static_cast<size_t>(color)] = NearestPaletteIndex(color);
    }
    return nearest;
  }();
  return kNearest[static_cast<size_t>(pc_color & 15)];
}

// Under the PC palette, curses 9 (bright red) becomes CursesColor(1) + 8 = 12, the PC's light red,
// and from there its nearest index, 203.
int TerminalColor(int curses_color, Palette palette) {
  if (palette == Palette::kTerminal) return curses_color;
  // Curses order back to the PC's: the mapping swaps red and blue, so it is its own inverse.
  const int pc = CursesColor(curses_color & 7) + (curses_color & 8);
  return PcPaletteIndex(pc);
}

// Turns a PC attribute into what this terminal can show. The foreground's low four bits are the
// colour and a value of 16 or more means blinking; the background has eight colours. Equal
// foreground and background make the text invisible, which is kept as the blank flag so that
// Appearance can draw a space instead.
CellLook LookFor(Attr attr, int colors) {
  CellLook look;
  look.blink = attr.fg >= 16;
  const int fg = attr.fg & 15;
  const int bg = attr.bg & 7;
  const bool bright = fg >= 8;
  look.blank = fg == bg;
  if (colors <= 0) {
    // No colours: a coloured background shows reversed, a bright foreground bold.
    look.fg = 7;
    look.bg = 0;
    look.reverse = bg != 0;
    look.bold = bright;
    return look;
  }
  look.bg = CursesColor(bg);
  if (look.blank) {
    // Gives the space a foreground that differs from its background: 0 on white, 7 on the others.
    look.fg = bg == 7 ? 0 : 7;
    return look;
  }
  // PC yellow, 14, becomes colour 11 on a terminal with sixteen colours, but colour 3 with bold on
  // one with eight.
  if (bright && colors >= 16) {
    look.fg = CursesColor(fg) + 8;
  } else {
    look.fg = CursesColor(fg);
    look.bold = bright;
  }
  return look;
}

// Decides whether a cell may be left as it is. Two blanks match when their visible colour does:
// the background, or, when reversed, the foreground together with bold. A space in white on blue
// can therefore stand for one in yellow on blue, except under the cursor, where the full rendition
// must agree.
bool LooksSame(const TermCell& shown, const TermCell& next, bool under_cursor) {
  if (shown.glyph == next.glyph && SameRendition(shown.look, next.look)) return true;
  if (under_cursor || !IsBlank(shown.glyph) || !IsBlank(next.glyph)) return false;
  const CellLook& a = shown.look;
  const CellLook& b = next.look;
  if (a.reverse != b.reverse || a.blink != b.blink) return false;
  return a.reverse ? a.fg == b.fg && a.bold == b.bold : a.bg == b.bg;
}

std::string RenditionChange(const std::optional<CellLook>& from, const CellLook& to,
                            const Renditions& renditions) {
  const bool reset = ResetNeeded(from, to);
  // Dereferencing from is sound because ResetNeeded is true whenever it is empty. Only the sign of
  // AfterReset's argument matters, so 1 stands for any number of colours.
  const CellLook base = reset ? AfterReset(renditions.foreground.empty() ? 0 : 1) : *from;
  std::string out;
  // The reset has to come first, since it wipes out whatever precedes it. Going from bold white on
  // blue to plain white on blue sends the reset and then both colours again.
  if (reset) out += renditions.reset;
  if (to.bold && !base.bold) out += renditions.bold;
  if (to.blink && !base.blink) out += renditions.blink;
  if (to.reverse && !base.reverse) out += renditions.reverse;
  // A number outside the table, including the -1 of the terminal's own colour, adds nothing.
  const auto color = [](const std::vector<std::string>& strings, int number) -> std::string {
    return number >= 0 && static_cast<size_t>(number) < strings.size()
               ? strings[static_cast<size_t>(number)]
               : std::string();
  };
  if (to.fg != base.fg) out += color(renditions.foreground, to.fg);
  if (to.bg != base.bg) out += color(renditions.background, to.bg);
  return MergeRenditionSequences(out);
}

// Joins neighbouring attribute sequences into one: ESC[0m ESC[1m ESC[34m becomes ESC[0;1;34m. The
// parameters keep their order, so a reset still acts before what follows it. The pending views
// point into bytes, and are flushed before the function returns.
std::string MergeRenditionSequences(std::string_view bytes) {
  std::string out;
  std::vector<std::string_view> pending;
  const auto flush = [&] {
    // A lone sequence goes out as it came, even with an empty list.
    if (pending.size() == 1) {
      out += "\x1b[";
      out += pending.front();
      out += 'm';
    } else if (!pending.empty()) {
      out += "\x1b[";
      for (size_t i = 0; i < pending.size(); ++i) {
        if (i > 0) out += ';';
        // An empty list means 0; beside others it must say so.
        out += pending[i].empty() ? std::string_view("0") : pending[i];
      }
      out += 'm';
    }
    pending.clear();
  };
  size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      // Only digits and semicolons are taken; a sequence with any other parameter character, or
      // ending in something other than m, is copied byte by byte below.
      while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';'))
        ++end;
      if (end < bytes.size() && bytes[end] == 'm') {
        pending.push_back(bytes.substr(i + 2, end - i - 2));
        i = end + 1;
        continue;
      }
    }
    // Whatever cannot be merged first pushes out what is pending, so that no byte overtakes a
    // rendition change meant to precede it.
    flush();
    out += bytes[i++];
  }
  flush();
  return out;
}

// Looks for ESC [ row ; column R anywhere in the bytes, since typed keys may surround the
// terminal's answer. In "a", ESC[12;40R, "b" it finds row 12, column 40, at offset 1 with length
// 8. A report cut off at the end gives nullopt.
std::optional<CursorReport> FindCursorReport(std::string_view bytes) {
  for (size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    const auto number = [&](int& value) {
      const size_t first = end;
      value = 0;
      // At most five digits are read, which keeps the value within an int; a sixth digit then
      // fails the separator check.
      while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9' && end - first < 5)
        value = value * 10 + (bytes[end++] - '0');
      return end > first;
    };
    CursorReport report;
    if (!number(report.row) || end >= bytes.size() || bytes[end++] != ';') continue;
    if (!number(report.column) || end >= bytes.size() || bytes[end++] != 'R') continue;
    report.at = at;
    report.length = end - at;
    return report;
  }
  return std::nullopt;
}

Painter::Painter(TerminalStrings strings, int colors, GlyphSet glyphs)
    : strings_(std::move(strings)), colors_(colors), glyphs_(glyphs) {
  // The string holds pairs of a VT100 letter and the character this terminal draws it with; an odd
  // character at the end is ignored. Letters without a pair stay 0 in the map, which Appearance
  // and LineDrawingStandIn read as not available.
  for (size_t i = 0; i + 1 < strings_.line_drawing_pairs.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(strings_.line_drawing_pairs[i]);
    if (letter < line_drawing_map_.size())
      line_drawing_map_[letter] = strings_.line_drawing_pairs[i + 1];
  }
  // Nothing is known of the terminal yet, so the first Update clears it and sends the whole
  // screen.
  Forget();
}

// Needed whenever the terminal may no longer show what shown_ says. The next Update then starts
// with ClearFor; row and column 0 mean that the cursor's place is unknown, which forces a full
// movement.
void Painter::Forget() {
  shown_valid_ = false;
  ForgetRendition();
  state_.row = state_.column = 0;
}

void Painter::ForgetRendition() {
  state_.rendition.reset();
  // The active set is unknown only if line drawing can be in use at all. Otherwise it counts as
  // known to be off, and Emit never sends a string to leave it.
  state_.line_drawing = glyphs_ == GlyphSet::kLineDrawing || !strings_.enter_line_drawing.empty()
                            ? std::nullopt
                            : std::optional(false);
}

// Chooses the glyph in order of preference: outside Unicode, first the locale's own character,
// then a line-drawing letter, then ASCII.
TermCell Painter::Appearance(const Cell& cell) const {
  const CellLook look = LookFor(cell.attr, colors_);
  const uint8_t ch = look.blank ? ' ' : cell.ch;
  if (glyphs_ != GlyphSet::kUnicode && !strings_.locale_glyphs[ch].empty())
    return {Glyph{cp437::ToUnicode(ch), false}, look};
  Glyph glyph = GlyphFor(look.blank ? ' ' : cell.ch, glyphs_);
  // The terminal has no character for this letter, so byte 205 for example is drawn as '=' rather
  // than as a stray 'q'.
  if (glyph.line_drawing && line_drawing_map_[glyph.ch & 0x7F] == 0) {
    glyph = GlyphFor(look.blank ? ' ' : cell.ch, GlyphSet::kAscii);
  }
  return {glyph, look};
}

// Keeps the record of the active character set true after a reset was sent. If the reset string
// contains the one that leaves line drawing, the set is off; if not, and it was on, it becomes
// unknown and the next Emit sends a switch whichever set it wants.
void Painter::NoteReset() {
  if (glyphs_ != GlyphSet::kLineDrawing && strings_.enter_line_drawing.empty()) return;
  const bool ends_set =
      !strings_.exit_line_drawing.empty() &&
      strings_.renditions.reset.find(strings_.exit_line_drawing) != std::string::npos;
  if (ends_set) {
    state_.line_drawing = false;
  } else if (state_.line_drawing == true) {
    state_.line_drawing.reset();
  }
}

CellLook Painter::BlankLook(const CellLook& wanted, bool under_cursor) const {
  // A blank shows its background only: the foreground and bold that are current will do, unless
  // the foreground is the terminal's own, which the next glyph would then have to replace.
  if (under_cursor || wanted.reverse || !state_.rendition || state_.rendition->reverse ||
      state_.rendition->fg < 0)
    return wanted;
  // With bright yellow on blue current, a space wanted in white on blue keeps the yellow and sends
  // no rendition at all. Blink is taken from the wanted look because LooksSame compares it for
  // blanks too.
  CellLook kept = *state_.rendition;
  kept.bg = wanted.bg;
  kept.blink = wanted.blink;
  kept.blank = wanted.blank;
  return kept;
}

void Painter::SetRendition(std::string& out, const CellLook& look) {
  if (state_.rendition && SameRendition(*state_.rendition, look)) return;
  // Worked out before the state changes and by the same test RenditionChange uses, so NoteReset
  // runs exactly when the reset string goes out.
  const bool reset = ResetNeeded(state_.rendition, look);
  out += RenditionChange(state_.rendition, look, strings_.renditions);
  if (reset) NoteReset();
  state_.rendition = look;
}

void Painter::AppendGlyph(std::string& out, Glyph glyph) const {
  if (glyphs_ != GlyphSet::kUnicode && glyph.ch >= 0x80) {
    // A character of the locale's own set.
    const auto byte = cp437::FromUnicode(glyph.ch);
    const std::string& bytes = strings_.locale_glyphs[byte ? *byte : 0];
    // The fallback still fills one column, so the cursor tracking in Emit stays right.
    out += bytes.empty() ? "?" : bytes;
    return;
  }
  cp437::AppendUtf8(out, glyph.ch);
}

// Writes one cell at the cursor and returns it as really written, which may carry another
// foreground than asked for when BlankLook kept the current one. Callers must store that result in
// shown_, or later comparisons would be against a look the terminal never got.
TermCell Painter::Emit(std::string& out, const TermCell& cell, bool under_cursor) {
  const CellLook look = IsBlank(cell.glyph) ? BlankLook(cell.look, under_cursor) : cell.look;
  // The rendition goes before the character set, because a reset inside it may end line drawing.
  SetRendition(out, look);
  if (cell.glyph.line_drawing) {
    // The comparison with true also holds when the set is unknown, so the switch is sent then as
    // well; the same goes for false below.
    if (state_.line_drawing != true) out += strings_.enter_line_drawing;
    state_.line_drawing = true;
    out += line_drawing_map_[cell.glyph.ch & 0x7F];
  } else {
    if (state_.line_drawing != false) out += strings_.exit_line_drawing;
    state_.line_drawing = false;
    AppendGlyph(out, cell.glyph);
  }
  // After the last column the cursor waits to wrap (xenl) or has wrapped already (am without
  // xenl, TERM=ansi): where it is, is not known, and the next movement is a whole one.
  if (state_.column == 0 || state_.column >= kColumns) {
    state_.row = state_.column = 0;
  } else {
    ++state_.column;
  }
  return {cell.glyph, look};
}

void Painter::MoveTo(std::string& out, int row, int column) {
  // On such a terminal the cursor may not move with attributes on, so they are reset first and the
  // record follows; the next Emit sets them again.
  if (strings_.reset_before_move && state_.rendition &&
      (state_.rendition->bold || state_.rendition->blink || state_.rendition->reverse)) {
    out += strings_.renditions.reset;
    NoteReset();
    state_.rendition = AfterReset(colors_);
  }
  // The console's positions are the window's less the place the console has in it.
  const int window_column = column + strings_.viewport.column_offset;
  std::string shortest = strings_.move(row + strings_.viewport.row_offset, window_column);
  // These movements start from the present place and are right only while it is known. Moving
  // right counts a difference, so the viewport's offset drops out of it.
  if (state_.row == row && state_.column > 0) {
    // Along the row a shorter movement may do.
    const auto consider = [&](std::string other) {
      if (!other.empty() && other.size() < shortest.size()) shortest = std::move(other);
    };
    if (strings_.move_to_column) consider(strings_.move_to_column(window_column));
    if (strings_.move_right && column > state_.column)
      consider(strings_.move_right(column - state_.column));
  }
  out += shortest;
  state_.row = row;
  state_.column = column;
}

void Painter::HomeAfterClear() {
  // The clear leaves the cursor at the window's home, which is a console cell only when the
  // console starts there.
  state_.row = strings_.clear.empty() ? 0 : 1 - strings_.viewport.row_offset;
  // With a column offset of 10 this gives -9, which matches no console column, so the first cell
  // is reached by a full movement.
  state_.column = strings_.clear.empty() ? 0 : 1 - strings_.viewport.column_offset;
}

bool Painter::Erases() const {
  // Without colours an erased cell shows the terminal's own look, which is the normal one.
  return strings_.erase_in_background || colors_ == 0;
}

// Clears the terminal and records what that leaves behind. When the clear gives predictable cells,
// shown_ is filled with them and Update skips every blank that already matches; otherwise
// shown_valid_ stays false and Update sends each cell it can write. It must run after wanted_ is
// filled, which decides the background.
void Painter::ClearFor(std::string& out, const std::array<TermCell, kRows * kColumns>& wanted) {
  out += strings_.renditions.reset;
  NoteReset();
  state_.rendition = AfterReset(colors_);
  if (strings_.clear.empty() || !Erases()) {
    out += strings_.clear;
    HomeAfterClear();
    return;
  }
  if (colors_ > 0) {
    // Cleared in the background most of the screen's blanks show, which then need not be sent.
    std::array<int, 16> blanks{};
    for (const TermCell& cell : wanted) {
      // Counts only blanks that an erase can reproduce: reversed or blinking ones have to be
      // written anyway.
      if (IsBlank(cell.glyph) && !cell.look.reverse && !cell.look.blink && cell.look.bg >= 0 &&
          cell.look.bg < 16)
        ++blanks[static_cast<size_t>(cell.look.bg)];
    }
    int background = 0;
    // With 1200 blanks on colour 4 and 500 on colour 0, the screen is cleared in 4. Equal counts
    // keep the lower number.
    for (int color = 1; color < 16; ++color) {
      if (blanks[static_cast<size_t>(color)] > blanks[static_cast<size_t>(background)])
        background = color;
    }
    CellLook look = *state_.rendition;
    look.bg = background;
    SetRendition(out, look);
  }
  out += strings_.clear;
  HomeAfterClear();
  shown_.fill(TermCell{Glyph{}, *state_.rendition});
  shown_valid_ = true;
}

size_t Painter::LineDrawingStandIn(TermCell& repeated) const {
  if (glyphs_ != GlyphSet::kUnicode) return 0;
  const char32_t ch = repeated.glyph.ch;
  const char letter = ch == U'\u2500' ? 'q' : ch == U'\u2592' ? 'a' : 0;
  if (letter == 0 || line_drawing_map_[static_cast<size_t>(letter)] == 0 ||
      strings_.enter_line_drawing.empty())
    return 0;
  repeated.glyph = Glyph{static_cast<char32_t>(letter), true};
  return strings_.enter_line_drawing.size() + strings_.exit_line_drawing.size();
}

// A full block looks like a space on a background of the block's colour, and a space is one byte
// that can be repeated. Sixteen colours are required so that a bright foreground, too, is a number
// usable as a background. The output arguments change only when it returns true.
bool Painter::BlocksAsBlanks(const TermCell& cell, int count, size_t& best, std::string& sequence,
                             TermCell& repeated) const {
  if (cell.glyph != Glyph{U'\u2588', false} || colors_ < 16 || cell.look.reverse ||
      cell.look.blink || cell.look.bold || cell.look.fg < 0)
    return false;
  CellLook on_color = cell.look;
  on_color.bg = cell.look.fg;
  const CellLook blank_look = BlankLook(on_color, false);
  std::string repeat = strings_.repeat(count - 1);
  const size_t there = RenditionChange(state_.rendition, blank_look, strings_.renditions).size();
  // The way back to the block's own look is counted as well, since writing the blocks plainly
  // would have ended in it. With 5 bytes for each of there, back, plain and the repeat, twenty
  // three-byte blocks compare 16 with 5 + 60.
  const size_t back = RenditionChange(blank_look, cell.look, strings_.renditions).size();
  const size_t plain = RenditionChange(state_.rendition, cell.look, strings_.renditions).size();
  if (repeat.empty() || there + 1 + repeat.size() + back >= plain + best) return false;
  best = there + 1 + repeat.size() + back - plain;
  sequence = std::move(repeat);
  repeated = TermCell{Glyph{}, on_color};
  return true;
}

void Painter::WriteRepeat(std::string& out, size_t first, int column, int last,
                          const TermCell& repeated, const std::string& sequence) {
  const TermCell& cell = wanted_[first];
  // Emit writes the first copy; the sequence, built for one less than the run, adds the others.
  TermCell written = Emit(out, repeated, false);
  // The same glyph, whichever set drew it; blocks drawn as blanks on their colour.
  if (IsBlank(repeated.glyph) && !IsBlank(cell.glyph)) written = cell;
  written.glyph = cell.glyph;
  out += sequence;
  for (int c = column; c <= last; ++c) shown_[first + static_cast<size_t>(c - column)] = written;
  // Some terminals (libvterm among them) wait to wrap after a repeat that ends one short of
  // the last column, as if it had filled the row: the cursor is then not known either.
  const int count = last - column + 1;
  if (column + count >= kColumns) {
    state_.row = state_.column = 0;
  } else {
    state_.column = column + count;
  }
}

void Painter::WriteErase(std::string& out, size_t first, int column, int end,
                         const std::string& sequence) {
  const TermCell& cell = wanted_[first];
  // Erased cells take the current colours and no attributes; any foreground will do.
  CellLook look = cell.look;
  // With neither reverse nor blink in force, only the background may need changing. The cell's own
  // look, used otherwise, has neither, as SendRun checked.
  if (state_.rendition && !state_.rendition->reverse && !state_.rendition->blink) {
    look = *state_.rendition;
    look.bg = cell.look.bg;
  }
  SetRendition(out, look);
  out += sequence;
  CellLook erased = *state_.rendition;
  // Recorded as the terminal shows them, without attributes. The cursor's record is left alone,
  // because erasing does not move it.
  erased.bold = erased.blink = erased.reverse = false;
  for (int c = column; c <= end; ++c)
    shown_[first + static_cast<size_t>(c - column)] = TermCell{Glyph{}, erased};
}

// Picks the cheapest way to send a run of like cells, in bytes. The cursor must already be at its
// first cell. False means that nothing was written and the caller should send that cell singly.
bool Painter::SendRun(std::string& out, int row, int column, int last, bool to_end,
                      bool more_on_row) {
  const size_t first = static_cast<size_t>((row - 1) * kColumns + (column - 1));
  const TermCell& cell = wanted_[first];
  const int count = last - column + 1;
  size_t glyph_bytes = 1;
  if (!cell.glyph.line_drawing) {
    std::string glyph;
    AppendGlyph(glyph, cell.glyph);
    glyph_bytes = glyph.size();
  }
  enum class Way { kOneByOne, kRepeat, kEraseCells, kEraseLine } way = Way::kOneByOne;
  size_t best = glyph_bytes * static_cast<size_t>(count);
  std::string sequence;
  // A repeat repeats one byte's character, as terminfo has it: some terminals (tmux) repeat no
  // other.
  TermCell repeated = cell;
  const size_t switching = glyph_bytes > 1 ? LineDrawingStandIn(repeated) : 0;
  if (strings_.repeat && count > 1 && (glyph_bytes == 1 || repeated.glyph.line_drawing)) {
    std::string repeat = strings_.repeat(count - 1);
    const size_t cost = (repeated.glyph.line_drawing ? 1 + switching : glyph_bytes) + repeat.size();
    if (!repeat.empty() && cost < best) {
      best = cost;
      way = Way::kRepeat;
      sequence = std::move(repeat);
    }
  }
  if (strings_.repeat && count > 1 && glyph_bytes > 1 && way == Way::kOneByOne &&
      BlocksAsBlanks(cell, count, best, sequence, repeated)) {
    way = Way::kRepeat;
  }
  const bool erasable = Erases() && IsBlank(cell.glyph) && !cell.look.reverse && !cell.look.blink;
  if (erasable && strings_.erase_cells) {
    // The cursor stays where the erase began: moving on costs a movement.
    std::string erase = strings_.erase_cells(count);
    const size_t cost = erase.size() + (more_on_row ? strings_.move(row, last + 1).size() : 0);
    if (!erase.empty() && cost < best) {
      best = cost;
      way = Way::kEraseCells;
      sequence = std::move(erase);
    }
  }
  // Allowed only when the rest of the row looks the same, so no movement on this row has to be
  // added to the price.
  if (erasable && to_end && !strings_.erase_line.empty() && strings_.erase_line.size() < best) {
    way = Way::kEraseLine;
    sequence = strings_.erase_line;
  }
  switch (way) {
    case Way::kOneByOne:
      return false;
    case Way::kRepeat:
      WriteRepeat(out, first, column, last, repeated, sequence);
      return true;
    case Way::kEraseCells:
    case Way::kEraseLine:
      // Erasing the line also covers cells beyond last, and shown_ must say so up to the final
      // column.
      WriteErase(out, first, column, way == Way::kEraseLine ? kColumns : last, sequence);
      return true;
  }
  return false;
}

// Tries both ways of getting to the cell on separate strings and keeps the shorter. MoveTo and
// Emit both change state_, so it is saved before the trial and set to match whichever string is
// sent.
void Painter::Reach(std::string& out, int row, int column) {
  const size_t index = static_cast<size_t>((row - 1) * kColumns + (column - 1));
  const State before = state_;
  std::string moved;
  MoveTo(moved, row, column);
  const State after_move = state_;
  state_ = before;
  // Writing the unchanged cells in between again may be cheaper than moving over them.
  const int gap = column - state_.column;
  if (state_.row == row && gap > 0 && gap <= kLongestGap) {
    std::string written;
    std::array<TermCell, kLongestGap> rewritten;
    for (int i = 0; i < gap; ++i) {
      // With the cursor at column 10 and the target at 13, the gap is 3 and i = 0 gives index - 3,
      // the cell at column 10.
      rewritten[static_cast<size_t>(i)] =
          Emit(written, shown_[index - static_cast<size_t>(gap - i)], false);
    }
    // The written bytes include any rendition changes, so a gap in other colours often loses to
    // the movement.
    if (written.size() <= moved.size()) {
      out += written;
      // shown_ is updated only once the rewrite is chosen, as Emit may have given blanks another
      // foreground.
      for (int i = 0; i < gap; ++i)
        shown_[index - static_cast<size_t>(gap - i)] = rewritten[static_cast<size_t>(i)];
      return;
    }
  }
  out += moved;
  state_ = after_move;
}

// Works out the wanted screen, sends the cells that differ from shown_ and leaves the cursor where
// asked. It returns the bytes without writing them; since shown_ and state_ are already advanced,
// the caller must send all of them in order, or call Forget.
std::string Painter::Update(const Console& next, std::optional<std::pair<int, int>> cursor) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column)
      wanted_[static_cast<size_t>((row - 1) * kColumns + (column - 1))] =
          Appearance(next.At(row, column));
  }
  std::string out;
  if (!shown_valid_) ClearFor(out, wanted_);
  const bool runs = static_cast<bool>(strings_.repeat) ||
                    (Erases() && (strings_.erase_cells || !strings_.erase_line.empty()));
  const auto at_cursor = [&](int row, int column) {
    return cursor && cursor->first == row && cursor->second == column;
  };
  // Writing this cell would scroll the whole screen, so it is left out of single cells and runs
  // alike.
  const auto unwritable = [&](int row, int column) {
    return strings_.bottom_right_scrolls && row == kRows && column == kColumns;
  };
  const auto changed = [&](int row, int column) {
    const size_t index = static_cast<size_t>((row - 1) * kColumns + (column - 1));
    // The cell under the cursor is compared strictly, so it may be sent for a foreground that
    // would not matter elsewhere.
    return !shown_valid_ || !LooksSame(shown_[index], wanted_[index], at_cursor(row, column));
  };
  for (int row = strings_.viewport.first_row; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const size_t index = static_cast<size_t>((row - 1) * kColumns + (column - 1));
      const TermCell& wanted = wanted_[index];
      const bool under_cursor = at_cursor(row, column);
      if (!changed(row, column) || unwritable(row, column)) continue;
      // After an Emit the cursor is already on the next column, so neighbouring changes need no
      // movement.
      if (state_.row != row || state_.column != column) Reach(out, row, column);
      if (runs && !under_cursor) {
        // The like cells from here on, up to the last of them that needs sending.
        int last = column;
        for (int c = column + 1; c <= kColumns; ++c) {
          const size_t i = index + static_cast<size_t>(c - column);
          if (at_cursor(row, c) || unwritable(row, c) || !LooksSame(wanted, wanted_[i], false))
            break;
          // Unchanged cells inside the run are sent along with it: if columns 5 to 12 are alike
          // and 5, 6 and 9 changed, last is 9.
          if (changed(row, c)) last = c;
        }
        bool more_on_row = false;
        bool to_end = true;
        for (int c = last + 1; c <= kColumns; ++c) {
          const size_t i = index + static_cast<size_t>(c - column);
          more_on_row = more_on_row || (changed(row, c) && !unwritable(row, c));
          to_end = to_end && !at_cursor(row, c) && LooksSame(wanted, wanted_[i], false);
          if (more_on_row && !to_end) break;  // neither can change any more
        }
        if (SendRun(out, row, column, last, to_end, more_on_row)) {
          // The loop's own increment then goes on with the cell after the run.
          column = last;
          continue;
        }
      }
      shown_[index] = Emit(out, wanted, under_cursor);
    }
  }
  // Also true when the last write left the cursor's place unknown, so a movement is sent then too.
  // Without a cursor position it stays where the writing ended.
  if (cursor && (state_.row != cursor->first || state_.column != cursor->second)) {
    MoveTo(out, cursor->first, cursor->second);
  }
  // Set only after the cells have gone through: until then, on a terminal whose clear could not be
  // relied on, changed must report every cell.
  shown_valid_ = true;
  return out;
}

}  // namespace rwc::platform::terminal
