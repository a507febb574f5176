// meru's entry fields: text typed in place on the screen, and choices among a few words; and a
// form that moves between them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "screen/conventions.h"

namespace rwc::meru {

enum class FieldExit { kEnter, kNext, kPrevious, kEsc, kHelp };

// Which typed characters (code page 437) a field takes.
using Accepts = bool (*)(uint8_t code);
bool AnyCharacter(uint8_t code);  // the printable characters 32 to 254
bool Digits(uint8_t code);
bool DecimalCharacters(uint8_t code);  // digits and "."
bool PaceCharacters(uint8_t code);     // digits, "." and ":"

struct TextField {
  int row = 0, column = 0, width = 0;
  Accepts accepts = AnyCharacter;
  std::string text;  // code page 437, at most width characters
};

struct ChoiceField {
  int row = 0, column = 0, width = 0;
  std::vector<std::string_view> options;  // UTF-8; the first letter of each picks it
  int index = 0;
};

using Field = std::variant<TextField, ChoiceField>;

void DrawField(screen::Ui& ui, const Field& field, screen::Attr attr);
// Edits until a key leaves the field. Printable characters the field does not take, control
// characters and characters typed into a full field are refused with the bell.
FieldExit EditField(screen::Ui& ui, Field& field, screen::Attr attr);

struct FormHooks {
  // F1 in a field: show help, then redraw the form (fields are redrawn by the form).
  std::function<void()> help;
  // Enter in the last field: the index of a field to correct (after saying why), or nothing when
  // the form may be saved.
  std::function<std::optional<int>()> check;
};
// Runs the form from field first: Enter, Tab and Down go on, Up goes back, Enter in the last
// field finishes when check agrees. True when finished, false on Esc.
bool RunForm(screen::Ui& ui, std::vector<Field>& fields, screen::Attr attr, const FormHooks& hooks,
             int first = 0);

}  // namespace rwc::meru
