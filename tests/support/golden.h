// Golden files: a screen or a page kept as text beside the tests that compare with it. A failure
// names each row that differs with what was expected and what was shown; RWC_UPDATE_GOLDEN=1 in
// the environment rewrites the files from what the tests see instead.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace rwc::testing {

// The 80 x 25 screen as UTF-8 text: each row followed by a newline.
std::string ScreenText(const platform::Console& console);
// The same from the rows a headless device kept when it waited for a key.
std::string ScreenText(const std::vector<std::string>& rows);

// The colours of the screen, one line per row: a letter for each cell's foreground, a blank, and a
// letter for each cell's background. Colours 0-15 are 0-9 and A-F, blinking 16-31 are g-v.
std::string ScreenColors(const platform::Console& console);

// Compares text with the golden file row by row, rows being the lines of both. Under
// RWC_UPDATE_GOLDEN=1 the file is written from the text and the comparison holds.
::testing::AssertionResult MatchesGolden(std::string_view actual,
                                         const std::filesystem::path& file);

}  // namespace rwc::testing

// The golden file of that name in the golden/ folder of the tests that use it; each test target
// names its folder as RWC_GOLDEN_DIR.
#define EXPECT_GOLDEN(actual, name) \
  EXPECT_TRUE(::rwc::testing::MatchesGolden(actual, std::filesystem::path(RWC_GOLDEN_DIR) / (name)))
