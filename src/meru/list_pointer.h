// The pointer of a list that shows some of its rows at a time (the Gear and Import screens).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/key.h"

namespace rwc::meru {

// Moves the pointer at over count rows with Up, Down, PgUp, PgDn, Home or End, and the first row
// shown, top, so that the pointer stays among the rows shown. False for any other key, and for
// those keys on an empty list.
inline bool MovePointer(uint8_t code, size_t count, size_t rows, size_t& at, size_t& top) {
  if (count == 0) return false;
  switch (code) {
    case platform::keys::kUp:
      at = at > 0 ? at - 1 : 0;
      break;
    case platform::keys::kDown:
      at = std::min(at + 1, count - 1);
      break;
    case platform::keys::kPgUp:
      at = at > rows ? at - rows : 0;
      break;
    case platform::keys::kPgDn:
      at = std::min(at + rows, count - 1);
      break;
    case platform::keys::kHome:
      at = 0;
      break;
    case platform::keys::kEnd:
      at = count - 1;
      break;
    default:
      return false;
  }
  if (at < top) top = at;
  if (at >= top + rows) top = at - rows + 1;
  return true;
}

}  // namespace rwc::meru
