// The PC's overtype entry field, behind every number the recorder and the print-setup dialog
// read: typing replaces the cell under the cursor, and the field is left on its last cell.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "screen/conventions.h"

namespace rwc::screen {

// What the field does with a key it has no use of its own for: leave with the exit given, or
// nothing (the key is taken and the editing goes on).
using OtherKey = std::function<std::optional<FieldExit>(Key key)>;

struct OvertypeEdit {
  std::string text;  // the field's cells as they were left, code page 437
  FieldExit exit;    // kFull: its last cell typed; kNext: Tab, or Right on its last cell; kEnter
};

// Edits the width cells from (row, column), starting from what the screen shows there, in attr.
// accepts tells which typed characters go into the field; Backspace blanks the cell before the
// cursor (the first cell at the start), Del draws the rest one cell left, End blanks the rest,
// Left at the start rings the bell. Every other key goes to other_key.
OvertypeEdit EditOvertype(Ui& ui, int row, int column, int width, Attr attr,
                          bool (*accepts)(uint8_t code), const OtherKey& other_key);

}  // namespace rwc::screen
