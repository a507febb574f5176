// Editing text and choice fields, and moving through a form.
#include "meru/fields.h"

#include "platform/cp437.h"
#include "platform/key.h"

namespace rwc::meru {
namespace {

namespace keys = platform::keys;
using screen::Attr;

// Shift+Tab, as the PC delivered it.
constexpr uint8_t kBackTab = 15;

// Both Edit loops ask this before handling a key themselves, so a key named here can never also
// edit a field. The extended flag decides how the code is read: 15 is Shift+Tab only as an
// extended key. Nothing means that the field keeps the key, as with Left and Right.
std::optional<FieldExit> LeavingKey(platform::Key key) {
  if (!key.extended) {
    if (key.code == keys::kEnter) return FieldExit::kEnter;
    if (key.code == keys::kTab) return FieldExit::kNext;
    if (key.code == keys::kEsc) return FieldExit::kEsc;
    return std::nullopt;
  }
  switch (key.code) {
    case keys::kDown:
      return FieldExit::kNext;
    case keys::kUp:
    case kBackTab:
      return FieldExit::kPrevious;
    case keys::kF1:
      return FieldExit::kHelp;
    default:
      return std::nullopt;
  }
}

// The copy is brought to exactly width cells: blanks wipe what a longer text left on the screen,
// and field.text itself stays unpadded.
void Draw(screen::Ui& ui, const TextField& field, Attr attr) {
  std::string shown = field.text;
  shown.resize(static_cast<size_t>(field.width), ' ');
  screen::PrintBytes(ui, field.row, field.column, shown, attr);
}

// The option becomes code page 437 before it is padded, so that one byte is one screen cell. index
// must lie within options.
void Draw(screen::Ui& ui, const ChoiceField& field, Attr attr) {
  std::string shown = platform::cp437::FromUtf8(field.options[static_cast<size_t>(field.index)]);
  shown.resize(static_cast<size_t>(field.width), ' ');
  screen::PrintBytes(ui, field.row, field.column, shown, attr);
}

// Each turn redraws the field first, so the branches below only change text and at. at is the
// place where the next character goes in, from 0 to text.size(), and starts behind the last
// character.
FieldExit Edit(screen::Ui& ui, TextField& field, Attr attr, bool entering) {
  size_t at = field.text.size();
  // A refused character does not end this: the flag is used up only by an accepted character,
  // Backspace or an extended key that stays in the field.
  bool replaces = entering && field.TakesFiguresOnly();
  for (;;) {
    Draw(ui, field, attr);
    // In a full field at can stand one past the last cell; the cursor is then held on the last.
    // With width 9 and at 9 it stands on the ninth cell, column + 8.
    const int cursor_column =
        field.column + static_cast<int>(std::min(at, static_cast<size_t>(field.width - 1)));
    screen::ShowCursorAt(ui, field.row, cursor_column);
    const platform::Key key = screen::WaitKey(ui);
    if (auto exit = LeavingKey(key)) {
      screen::HideCursor(ui);
      return *exit;
    }
    if (key.extended) {
      replaces = false;
      switch (key.code) {
        case keys::kLeft:
          if (at > 0) --at;
          break;
        case keys::kRight:
          if (at < field.text.size()) ++at;
          break;
        case keys::kHome:
          at = 0;
          break;
        case keys::kEnd:
          at = field.text.size();
          break;
        case keys::kDel:
          if (at < field.text.size()) field.text.erase(at, 1);
          break;
        default:
          break;  // a key with no use in a field
      }
      continue;
    }
    if (key.code == keys::kBackspace) {
      replaces = false;
      if (at > 0) {
        field.text.erase(--at, 1);
      } else {
        screen::Beep(ui);
      }
      continue;
    }
    // AnyCharacter is asked besides the field's own test, so control codes are refused whatever
    // accepts allows.
    if (!AnyCharacter(key.code) || !field.accepts(key.code)) {
      screen::Beep(ui);
      continue;
    }
    // This must come before the test for a full field: a value that fills all its cells could
    // otherwise not be typed over.
    if (replaces) {
      field.text.clear();
      at = 0;
      replaces = false;
    }
    if (field.text.size() >= static_cast<size_t>(field.width)) {
      screen::Beep(ui);
      continue;
    }
    field.text.insert(at++, 1, static_cast<char>(key.code));
    // Returning skips the drawing at the top of the loop, so the last figure is drawn here.
    if (field.TakesFiguresOnly() && field.text.size() == static_cast<size_t>(field.width)) {
      Draw(ui, field, attr);
      screen::HideCursor(ui);
      return FieldExit::kFull;
    }
  }
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// options must not be empty, since count divides below. The unnamed argument is there so that
// EditField can call both Edit functions alike.
FieldExit Edit(screen::Ui& ui, ChoiceField& field, Attr attr, bool) {
  const int count = static_cast<int>(field.options.size());
  for (;;) {
    Draw(ui, field, attr);
    screen::ShowCursorAt(ui, field.row, field.column);
    const platform::Key key = screen::WaitKey(ui);
    if (auto exit = LeavingKey(key)) {
      screen::HideCursor(ui);
      return *exit;
    }
    if (key.extended) {
      if (key.code == keys::kRight) field.index = (field.index + 1) % count;
      // Adding count first keeps the sum from going negative: from index 0 of 3, (0 + 3 - 1) % 3
      // gives 2, the last option.
      if (key.code == keys::kLeft) field.index = (field.index + count - 1) % count;
      continue;
    }
    if (key.code == ' ') {
      field.index = (field.index + 1) % count;
      continue;
    }
    bool picked = false;
    // The first option with the typed initial wins; a later one with the same initial is reached
    // by Left, Right or the space bar.
    for (int i = 0; i < count; ++i) {
      const auto option = field.options[static_cast<size_t>(i)];
      if (!option.empty() && Lower(option.front()) == Lower(static_cast<char>(key.code))) {
        field.index = i;
        picked = true;
        break;
      }
    }
    if (!picked) screen::Beep(ui);
  }
}

}  // namespace

bool AnyCharacter(uint8_t code) {
  return code >= 32 && code <= 254;
}
bool Digits(uint8_t code) {
  return code >= '0' && code <= '9';
}
bool DecimalCharacters(uint8_t code) {
  return Digits(code) || code == '.';
}
bool PaceCharacters(uint8_t code) {
  return DecimalCharacters(code) || code == ':';
}

void DrawField(screen::Ui& ui, const Field& field, Attr attr) {
  std::visit([&](const auto& f) { Draw(ui, f, attr); }, field);
}

FieldExit EditField(screen::Ui& ui, Field& field, Attr attr, bool entering) {
  return std::visit([&](auto& f) { return Edit(ui, f, attr, entering); }, field);
}

// fields must hold at least one field and first must be a valid index. The fields are edited in
// place, so after Esc they still hold what was typed.
bool RunForm(screen::Ui& ui, std::vector<Field>& fields, Attr attr, const FormHooks& hooks,
             int first) {
  const int last = static_cast<int>(fields.size()) - 1;
  int at = first;
  bool entering = true;
  for (auto& field : fields) DrawField(ui, field, attr);
  for (;;) {
    const FieldExit exit = EditField(ui, fields[static_cast<size_t>(at)], attr, entering);
    // Set before the switch, so the next field counts as newly entered, and so does the same field
    // when Up or Down cannot move.
    entering = true;
    switch (exit) {
      case FieldExit::kEsc:
        return false;
      case FieldExit::kHelp:
        if (hooks.help) hooks.help();
        for (auto& field : fields) DrawField(ui, field, attr);
        break;
      case FieldExit::kPrevious:
        if (at > 0) --at;
        break;
      case FieldExit::kNext:
        if (at < last) ++at;
        break;
      case FieldExit::kFull:
        // The last field stays, full, for Enter to save: a further figure is refused.
        if (at < last) {
          ++at;
        } else {
          // Were the field taken as newly entered, the next figure would clear the full value
          // instead of being refused.
          entering = false;
        }
        break;
      case FieldExit::kEnter:
        if (at < last) {
          ++at;
          break;
        }
        // Without a check hook the form finishes at once. A returned index is used as it is, so it
        // must be one of fields.
        if (auto wrong = hooks.check ? hooks.check() : std::nullopt) {
          at = *wrong;
          break;
        }
        return true;
      case FieldExit::kNone:  // meru's fields always end by a key of their own
      case FieldExit::kCtrlR:
      case FieldExit::kCtrlRight:
        break;
    }
  }
}

}  // namespace rwc::meru
