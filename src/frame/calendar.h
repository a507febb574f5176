// The week as the programs count it: Monday to Sunday.
#pragma once

#include <chrono>

namespace rwc::frame {

// The Monday of the week day falls in; a Monday is its own.
inline std::chrono::sys_days MondayOf(std::chrono::sys_days day) {
  const auto from_monday = std::chrono::weekday(day).iso_encoding() - 1;  // 0 Monday ... 6 Sunday
  return day - std::chrono::days(static_cast<int>(from_monday));
}

}  // namespace rwc::frame
