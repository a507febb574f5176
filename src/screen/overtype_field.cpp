// The overtype entry field's keys.
#include "screen/overtype_field.h"

namespace rwc::screen {

// Edits a fixed-width field in memory and on the screen together. Each pass shows the cursor at p,
// waits for a key and redraws what changed. Between passes p stays within 0 to width - 1 and the
// text keeps its length, so width must be at least 1. Every exit goes through leave, which hides
// the cursor and returns the text as edited, whatever the key.
OvertypeEdit EditOvertype(Ui& ui, int row, int column, int width, Attr attr,
                          bool (*accepts)(uint8_t code), const OtherKey& other_key) {
  namespace keys = platform::keys;
  std::string text = ScreenText(ui, row, column, width);
  const auto w = static_cast<size_t>(width);
  size_t p = 0;
  const auto redraw_from = [&](size_t from) {
    PrintBytes(ui, row, column + static_cast<int>(from), text.substr(from), attr);
  };
  const auto leave = [&](FieldExit exit) {
    HideCursor(ui);
    return OvertypeEdit{text, exit};
  };
  for (;;) {
    ShowCursorAt(ui, row, column + static_cast<int>(p));
    const Key key = WaitKey(ui);
    std::optional<FieldExit> exit;
    // accepts is asked first, so a character it takes never acts as an editing key.
    if (!key.extended && accepts(key.code)) {
      text[p] = static_cast<char>(key.code);
      PrintBytes(ui, row, column + static_cast<int>(p), text.substr(p, 1), attr);
      if (++p == w) return leave(FieldExit::kFull);
    } else if (!key.extended && key.code == keys::kTab) {
      return leave(FieldExit::kNext);
    } else if (!key.extended && key.code == keys::kEnter) {
      return leave(FieldExit::kEnter);
    } else if (!key.extended && key.code == keys::kBackspace) {
      if (p > 0) --p;
      text[p] = ' ';
      redraw_from(p);
    } else if (key.extended && key.code == keys::kLeft) {
      if (p == 0) {
        Beep(ui);
      } else {
        --p;
      }
    } else if (key.extended && key.code == keys::kRight) {
      if (p == w - 1) return leave(FieldExit::kNext);
      ++p;
    } else if (key.extended && key.code == keys::kDel) {
      // The added blank keeps the width: Del at p = 1 turns "1234" into "134 ".
      text.erase(p, 1);
      text += ' ';
      redraw_from(p);
    } else if (key.extended && key.code == keys::kEnd) {
      text.replace(p, w - p, w - p, ' ');
      redraw_from(p);
    } else if (other_key && (exit = other_key(key))) {
      return leave(*exit);
    }
  }
}

}  // namespace rwc::screen
