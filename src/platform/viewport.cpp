// Placing the 80 x 25 screen in the terminal window.
#include "platform/viewport.h"

#include <string_view>

#include "platform/cp437.h"

namespace rwc::platform {
namespace {

// Words of text laid into lines of at most width characters; a word longer than a line is the
// only thing ever cut.
std::vector<std::string> Wrap(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  const auto limit = static_cast<size_t>(width > 0 ? width : 1);
  while (!text.empty()) {
    const size_t space = text.find(' ');
    std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    while (line.size() > limit) {
      lines.push_back(line.substr(0, limit));
      line.erase(0, limit);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

Viewport ViewportFor(int window_rows, int window_columns) {
  Viewport viewport;
  viewport.window_rows = window_rows;
  viewport.window_columns = window_columns;
  viewport.fits = window_rows >= kShortRows && window_columns >= kColumns;
  if (!viewport.fits) return viewport;
  viewport.column_offset = (window_columns - kColumns) / 2;
  if (window_rows == kShortRows) {
    // The top bar only repeats the screen's title and the F1 and F2 that the key bar and the
    // help name as well; everything else moves up one row.
    viewport.first_row = 2;
    viewport.row_offset = -1;
  } else {
    viewport.row_offset = (window_rows - kRows) / 2;
  }
  return viewport;
}

std::vector<std::string> SizeMessageLines(int window_rows, int window_columns) {
  const std::string size = std::to_string(window_columns) + " x " + std::to_string(window_rows);
  const std::string needed = std::to_string(kColumns) + " x " + std::to_string(kShortRows);
  // The longest wording that fits the window, down to the one thing the user must know.
  const std::string wordings[] = {
      "This screen needs " + needed + " or more; the terminal is " + size +
          ". Please enlarge the window or press Ctrl+C to quit.",
      "This screen needs " + needed + "; the terminal is " + size +
          ". Enlarge it or press Ctrl+C to quit.",
      "Needs " + needed + ". Enlarge the window or press Ctrl+C to quit.",
      "Too small. Ctrl+C quits.",
  };
  std::vector<std::string> lines;
  for (const auto& wording : wordings) {
    lines = Wrap(wording, window_columns);
    if (static_cast<int>(lines.size()) <= window_rows) break;
  }
  if (window_rows >= 0 && static_cast<int>(lines.size()) > window_rows) {
    lines.resize(static_cast<size_t>(window_rows));
  }
  return lines;
}

std::vector<std::string> WindowText(const Console& console, const Viewport& viewport) {
  const auto width = static_cast<size_t>(viewport.window_columns > 0 ? viewport.window_columns : 0);
  std::vector<std::string> rows(
      static_cast<size_t>(viewport.window_rows > 0 ? viewport.window_rows : 0));
  if (!viewport.fits) {
    const auto message = SizeMessageLines(viewport.window_rows, viewport.window_columns);
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i] = i < message.size() ? message[i] : "";
      rows[i].resize(width, ' ');
    }
    return rows;
  }
  for (int row = 1; row <= viewport.window_rows; ++row) {
    const int console_row = row - viewport.row_offset;
    std::string& line = rows[static_cast<size_t>(row - 1)];
    if (console_row < viewport.first_row || console_row > kRows) {
      line.assign(width, ' ');
      continue;
    }
    const auto left = static_cast<size_t>(viewport.column_offset);
    line.assign(left, ' ');
    line += cp437::ToUtf8(console.Text(console_row, 1, kColumns));
    line.append(width - left - kColumns, ' ');
  }
  return rows;
}

}  // namespace rwc::platform
