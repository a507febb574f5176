// Golden files and the text forms of a screen that they hold.
#include "tests/support/golden.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rwc::testing {

namespace {

// A final newline closes the last row instead of opening an empty one: "a\nb" and "a\nb\n" both
// give two rows, while "a\n\n" gives two with the second empty. Empty text gives no rows.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(at));
      break;
    }
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The position in the table is the colour number: 10 gives A, 16 gives g and 31 gives v. A number
// outside 0 to 31 gives a question mark, so it shows up in the text instead of indexing past the
// table.
char ColorLetter(int color) {
  static constexpr std::string_view kLetters = "0123456789ABCDEFghijklmnopqrstuv";
  return color >= 0 && color < static_cast<int>(kLetters.size())
             ? kLetters[static_cast<size_t>(color)]
             : '?';
}

// Just the exact value 1 switches to writing; unset, empty or 0 leaves the comparison on.
bool Updating() {
  const char* value = std::getenv("RWC_UPDATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

std::string ScreenText(const platform::Console& console) {
  std::string text;
  for (int row = 1; row <= platform::kRows; ++row) text += console.RowUtf8(row) + "\n";
  return text;
}

std::string ScreenText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

std::string ScreenColors(const platform::Console& console) {
  std::string text;
  for (int row = 1; row <= platform::kRows; ++row) {
    std::string fg, bg;
    for (int column = 1; column <= platform::kColumns; ++column) {
      const platform::Attr attr = console.At(row, column).attr;
      fg += ColorLetter(attr.fg);
      bg += ColorLetter(attr.bg);
    }
    text += fg + " " + bg + "\n";
  }
  return text;
}

::testing::AssertionResult MatchesGolden(std::string_view actual,
                                         const std::filesystem::path& file) {
  if (Updating()) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << actual;
    // Closing flushes what is still buffered, so a write that fails only at that point is caught
    // by the check of the stream below.
    out.close();
    if (!out) return ::testing::AssertionFailure() << "could not write " << file.string();
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << file.string() << " (RWC_UPDATE_GOLDEN=1 writes it)";
  }
  std::ostringstream content;
  content << in.rdbuf();
  const std::string expected = content.str();
  if (expected == actual) return ::testing::AssertionSuccess();

  const std::vector<std::string> want = Lines(expected);
  const std::vector<std::string> got = Lines(actual);
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "differs from " << file.string() << " (RWC_UPDATE_GOLDEN=1 rewrites it)\n";
  // Counting to the longer of the two reports surplus rows on either side, with (none) for the
  // side that has run out.
  const size_t rows = std::max(want.size(), got.size());
  for (size_t i = 0; i < rows; ++i) {
    const bool has_want = i < want.size();
    const bool has_got = i < got.size();
    if (has_want && has_got && want[i] == got[i]) continue;
    // The bars make blanks at the end of a row visible.
    failure << "row " << i + 1 << "\n  expected: " << (has_want ? "|" + want[i] + "|" : "(none)")
            << "\n  actual:   " << (has_got ? "|" + got[i] + "|" : "(none)") << "\n";
  }
  // Rows alike yet the texts not: only the end of the text differs.
  const bool ends_differ =
      (expected.empty() || expected.back() == '\n') != (actual.empty() || actual.back() == '\n');
  // Without this, "a" against "a\n" would fail with no reason given, since both split into the
  // same single row. Empty text counts as ending with a newline.
  if (ends_differ) failure << "the last row ends with a newline in one and not in the other\n";
  return failure;
}

}  // namespace rwc::testing
