// Names for the cases of parameterised tests, so that ctest lists and reports each case by what
// it is about rather than by its bytes.
#pragma once

#include <string>
#include <string_view>

namespace rwc::testing {

// A description made into a name gtest accepts: letters and digits are kept, a minus sign that
// starts a number becomes "minus", and every other run of characters becomes one "_".
inline std::string CaseName(std::string_view description) {
  std::string name;
  bool gap = false;
  for (size_t i = 0; i < description.size(); ++i) {
    const char c = description[i];
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (alnum) {
      if (gap && !name.empty()) name += '_';
      gap = false;
      name += c;
    } else if (c == '-' && (name.empty() || gap) && i + 1 < description.size() &&
               description[i + 1] >= '0' && description[i + 1] <= '9') {
      if (!name.empty()) name += '_';
      name += "minus";
      gap = true;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "unnamed" : name;
}

}  // namespace rwc::testing
