// The overtype field editor behind every number the recorder reads: the distance and time fields
// of the event area and the date parts of the long-event prompt.
#include <charconv>
#include <optional>

#include "evlog/recorder.h"
#include "screen/overtype_field.h"
#include "screen/whole_numbers.h"

namespace rwc::evlog {
namespace {

using screen::Attr;
namespace keys = platform::keys;

enum class Variant { kDistance, kTime, kDatePart };

// Where F1 finds the event's texts on the input line: distance, hours, minutes, seconds.
constexpr FieldPlace kHelpReadPlaces[] = {{14, 44, 5}, {14, 56, 2}, {14, 61, 2}, {14, 66, 2}};

Attr VariantColors(const Recorder& rec, Variant variant) {
  return variant == Variant::kDatePart ? rec.ui.RoleOrMono(screen::kDateFieldColors)
                                       : FieldColors(rec);
}

bool Digit(uint8_t code) {
  return code >= '0' && code <= '9';
}
bool DigitOrPoint(uint8_t code) {
  return Digit(code) || code == '.';
}

// The digits of a field's text with the blanks taken out, up to what cannot continue a number.
std::string NumberPart(std::string_view text) {
  std::string number;
  bool point = false;
  for (char c : text) {
    if (c == ' ') continue;
    if (c == '.' && !point) {
      point = true;
    } else if (c < '0' || c > '9') {
      break;
    }
    number += c;
  }
  return number;
}

void SetTimeValue(Recorder& rec, int field_index, int32_t value) {
  auto& s = rec.state;
  (field_index == 2 ? s.EventHours : field_index == 3 ? s.EventMinutes : s.EventSeconds) = value;
}

// F1 inside a distance or time field: help on the event, then the input line as it was.
void FieldHelp(Recorder& rec) {
  screen::HideCursor(rec.ui);
  std::string texts[4];
  for (int i = 0; i < 4; ++i) {
    const auto& place = kHelpReadPlaces[i];
    texts[i] = screen::ScreenText(rec.ui, place.row, place.column, place.width);
  }
  rec.state.EventDistance = FieldSingle(texts[0]);
  for (int field = 2; field <= 4; ++field) SetTimeValue(rec, field, FieldWhole(texts[field - 1]));
  ShowHelp(rec, HelpPage::kEvent);
  DrawInputAreas(rec);
  for (int i = 0; i < 4; ++i) {
    const auto& place = kHelpReadPlaces[i];
    screen::PrintBytes(rec.ui, place.row, place.column, texts[i], FieldColors(rec));
  }
  DrawTopBar(rec);
  DrawEventLegend(rec);
}

struct Edited {
  std::string text;
  FieldExit exit;
};

// The keys an event field takes besides the editing ones: Esc leaves the event area, Ctrl+R
// posts a reversal, Ctrl+Right moves to the next area, F2 opens the unit menu and F1 the help.
std::optional<FieldExit> EventFieldKey(Recorder& rec, platform::Key key) {
  if (!key.extended) {
    if (key.code == keys::kCtrlR) return FieldExit::kCtrlR;
    if (key.code == keys::kEsc) {
      EraseAreaBoxes(rec);
      return FieldExit::kEsc;
    }
    return std::nullopt;
  }
  switch (key.code) {
    case keys::kCtrlRight:
      return FieldExit::kCtrlRight;
    case keys::kF2:
      screen::HideCursor(rec.ui);
      UnitMenu(rec);
      DrawEventLegend(rec);
      break;
    case keys::kF1:
      FieldHelp(rec);
      break;
    default:
      break;
  }
  return std::nullopt;
}

Edited EditField(Recorder& rec, int row, int column, int width, Variant variant) {
  rec.state.FieldExitKey = FieldExit::kNone;
  const bool event_field = variant != Variant::kDatePart;
  const screen::OvertypeEdit edit = screen::EditOvertype(
      rec.ui, row, column, width, VariantColors(rec, variant),
      variant == Variant::kDistance ? DigitOrPoint : Digit, [&](platform::Key key) {
        return event_field ? EventFieldKey(rec, key) : std::optional<FieldExit>{};
      });
  // A date part tells the prompt that Enter ended it; the event fields tell by what they return.
  if (!event_field && edit.exit == FieldExit::kEnter) rec.state.FieldExitKey = FieldExit::kEnter;
  return Edited{edit.text, edit.exit};
}

}  // namespace

float FieldSingle(std::string_view text) {
  const std::string number = NumberPart(text);
  float value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return value;
}

int32_t FieldWhole(std::string_view text) {
  // At most five characters wide, so the nearest whole number always fits.
  const std::string number = NumberPart(text);
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return screen::RoundToInt32(value).value_or(0);
}

FieldExit DistanceField(Recorder& rec) {
  const auto& place = kEventFieldTable[0];
  const Edited edited = EditField(rec, place.row, place.column, place.width, Variant::kDistance);
  rec.state.EventDistance = FieldSingle(edited.text);
  return edited.exit;
}

FieldExit TimeField(Recorder& rec, int field_index) {
  const auto& place = kEventFieldTable[field_index - 1];
  const Edited edited = EditField(rec, place.row, place.column, place.width, Variant::kTime);
  SetTimeValue(rec, field_index, FieldWhole(edited.text));
  return edited.exit;
}

int32_t DatePartField(Recorder& rec, int row, int column, int width) {
  return FieldWhole(EditField(rec, row, column, width, Variant::kDatePart).text);
}

}  // namespace rwc::evlog
