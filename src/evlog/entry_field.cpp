// The overtype field editor behind every number the recorder reads: the distance and time fields
// of the event area and the date parts of the long-event prompt.
#include <charconv>

#include "evlog/recorder.h"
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

bool Accepted(Variant variant, uint8_t code) {
  return (code >= '0' && code <= '9') || (variant == Variant::kDistance && code == '.');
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

Edited EditField(Recorder& rec, int row, int column, int width, Variant variant) {
  auto& ui = rec.ui;
  const bool event_field = variant != Variant::kDatePart;
  const Attr colors = VariantColors(rec, variant);
  rec.state.FieldExitKey = FieldExit::kNone;
  // The field edits what the screen already shows there.
  std::string buffer = screen::ScreenText(ui, row, column, width);
  const auto w = static_cast<size_t>(width);
  size_t p = 0;
  auto redraw_from = [&](size_t from) {
    screen::PrintBytes(ui, row, column + static_cast<int>(from), buffer.substr(from), colors);
  };
  auto leave = [&](FieldExit exit) {
    screen::HideCursor(ui);
    return Edited{buffer, exit};
  };
  for (;;) {
    screen::ShowCursorAt(ui, row, column + static_cast<int>(p));
    const platform::Key key = screen::WaitKey(ui);
    if (!key.extended) {
      if (Accepted(variant, key.code)) {
        buffer[p] = static_cast<char>(key.code);
        screen::PrintBytes(ui, row, column + static_cast<int>(p), buffer.substr(p, 1), colors);
        if (++p == w) return leave(FieldExit::kFull);
        continue;
      }
      switch (key.code) {
        case keys::kTab:
          return leave(FieldExit::kNext);
        case keys::kEnter:
          if (!event_field) rec.state.FieldExitKey = FieldExit::kEnter;
          return leave(FieldExit::kEnter);
        case keys::kBackspace:
          if (p > 0) --p;
          buffer[p] = ' ';
          redraw_from(p);
          break;
        case keys::kCtrlR:
          if (event_field) return leave(FieldExit::kCtrlR);
          break;
        case keys::kEsc:
          if (!event_field) break;
          EraseAreaBoxes(rec);
          return leave(FieldExit::kEsc);
        default:
          break;
      }
      continue;
    }
    switch (key.code) {
      case keys::kLeft:
        if (p == 0) {
          screen::Beep(ui);
        } else {
          --p;
        }
        break;
      case keys::kRight:
        if (p == w - 1) return leave(FieldExit::kNext);
        ++p;
        break;
      case keys::kDel:
        buffer.erase(p, 1);
        buffer += ' ';
        redraw_from(p);
        break;
      case keys::kEnd:
        buffer.replace(p, w - p, w - p, ' ');
        redraw_from(p);
        break;
      case keys::kCtrlRight:
        if (event_field) return leave(FieldExit::kCtrlRight);
        break;
      case keys::kF2:
        if (!event_field) break;
        screen::HideCursor(ui);
        UnitMenu(rec);
        DrawEventLegend(rec);
        break;
      case keys::kF1:
        if (event_field) FieldHelp(rec);
        break;
      default:
        break;
    }
  }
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
