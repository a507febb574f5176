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

// kFull: the last cell of a figure field was typed, which moves on as Tab does.
using screen::FieldExit;

// Which typed characters (code page 437) a field takes.
using Accepts = bool (*)(uint8_t code);
bool AnyCharacter(uint8_t code);  // the printable characters 32 to 254
bool Digits(uint8_t code);
bool DecimalCharacters(uint8_t code);  // digits and "."
bool PaceCharacters(uint8_t code);     // digits, "." and ":"

// A field that takes figures only (dates, years, goals) works as the entry fields of evlog,
// weekstat and lifestat do: what is typed on entering it replaces the value shown, and typing its
// last cell moves on to the next field. A name field takes any character and is edited in place.
struct TextField {
  int row = 0, column = 0, width = 0;
  Accepts accepts = AnyCharacter;
  std::string text;  // code page 437, at most width characters
  bool TakesFiguresOnly() const { return accepts != AnyCharacter; }
};

struct ChoiceField {
  int row = 0, column = 0, width = 0;
  std::vector<std::string_view> options;  // UTF-8; the first letter of each picks it
  int index = 0;
};

using Field = std::variant<TextField, ChoiceField>;

void DrawField(screen::Ui& ui, const Field& field, screen::Attr attr);
// Edits until a key leaves the field. Printable characters the field does not take, control
// characters and characters typed into a full field are refused with the bell. entering: the
// field was just entered, so that a figure typed first replaces the value it shows; a cursor or
// correcting key keeps the value for editing instead.
FieldExit EditField(screen::Ui& ui, Field& field, screen::Attr attr, bool entering = true);

struct FormHooks {
  // F1 in a field: show help, then redraw the form (fields are redrawn by the form).
  std::function<void()> help;
  // Enter in the last field: the index of a field to correct (after saying why), or nothing when
  // the form may be saved.
  std::function<std::optional<int>()> check;
};
// Runs the form from field first: Enter, Tab and Down go on, Up goes back, a figure field that
// is typed full goes on, Enter in the last field finishes when check agrees. True when finished,
// false on Esc.
bool RunForm(screen::Ui& ui, std::vector<Field>& fields, screen::Attr attr, const FormHooks& hooks,
             int first = 0);

}  // namespace rwc::meru
