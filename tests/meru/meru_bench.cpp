// Building expected screen rows.
#include "tests/meru/meru_bench.h"

#include "platform/cp437.h"

namespace rwc::testing {

// Turns texts into 80-cell rows and rows back into cells. Texts are placed in list order, so a
// later one overwrites an earlier one, and whatever runs past column 80 is dropped.
std::string RowOf(std::initializer_list<std::pair<int, std::string>> texts) {
  std::u32string cells(80, U' ');
  for (const auto& [column, text] : texts) {
    std::string_view rest = text;
    size_t at = static_cast<size_t>(column - 1);
    while (!rest.empty() && at < cells.size()) {
      char32_t ch = 0;
      const int length = platform::cp437::DecodeUtf8(rest, ch);
      // A length of 0 has to end the loop: nothing would be removed from rest, and it would never
      // empty.
      if (length == 0) break;
      cells[at++] = ch;
      rest.remove_prefix(static_cast<size_t>(length));
    }
  }
  std::string row;
  for (char32_t ch : cells) platform::cp437::AppendUtf8(row, ch);
  return row;
}

std::u32string Cells(const std::string& row) {
  std::u32string cells;
  std::string_view rest = row;
  while (!rest.empty()) {
    char32_t ch = 0;
    const int length = platform::cp437::DecodeUtf8(rest, ch);
    if (length == 0) break;
    cells.push_back(ch);
    rest.remove_prefix(static_cast<size_t>(length));
  }
  return cells;
}

}  // namespace rwc::testing
