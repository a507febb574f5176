// rwc.ovl and rwc.cnf: reading rules, the exact hand-off line, defaults and the colour tables.
#include "frame/data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/bench.h"

namespace rwc::frame {
namespace {

TEST(SplitItems, FollowsTheReadingRules) {
  struct Case {
    std::string content;
    std::vector<std::string> items;
  } cases[] = {
      {"\"A\",\"w\",\"y\",12,\"B\",3\r\n", {"A", "w", "y", "12", "B", "3"}},
      {"  \"a, b\" ,  x y ,-4\n", {"a, b", "x y", "-4"}},
      {"one\r\ntwo\n\nthree", {"one", "two", "three"}},
      {"\"\",,z", {"", "", "z"}},
      {"a,\r\nb", {"a", "", "b"}},
      {"\"A\",12\r\n\x1a", {"A", "12"}},  // the DOS end-of-file mark
      {"7\x1a,8", {"7"}},
      {"\"a\",\"b\",", {"a", "b", ""}},  // a comma at the very end of the file
      // A tab before or after an item is a blank: skipped, and not part of the item.
      {"\t\"A\",\t12,\tx y\t\r\n", {"A", "12", "x y"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& item : SplitItems(c.content)) got.push_back(item.text);
    EXPECT_EQ(got, c.items) << c.content;
  }
}

TEST(Handoff, ReadsTheSixItemsAndWritesTheExactLine) {
  testing::TestBench bench;
  bench.WriteText("rwc.ovl", "\"A\",\"w\",\"n\",12,\"B\",3\r\n");
  std::string error;
  auto state = ReadHandoff(bench.File("rwc.ovl"), error);
  ASSERT_TRUE(state) << error;
  EXPECT_EQ(state->HandoffText1, "A");
  EXPECT_EQ(state->ModuleCode, "w");
  EXPECT_EQ(state->RecordNumber, 12);
  EXPECT_EQ(state->HandoffNumber6, 3);
  state->UpdatedFlag = "y";
  EXPECT_EQ(HandoffLine(*state), "\"A\",\"w\",\"y\",12,\"B\",3");
  EXPECT_EQ(HandoffLine(*state).size(), 20u);
  state->HandoffNumber6 = -2;
  EXPECT_EQ(HandoffLine(*state), "\"A\",\"w\",\"y\",12,\"B\",-2");
}

TEST(Handoff, MissingOrBrokenFilesAreReported) {
  testing::TestBench bench;
  std::string error;
  EXPECT_FALSE(ReadHandoff(bench.File("rwc.ovl"), error));
  EXPECT_NE(error.find("not found"), std::string::npos);
  bench.WriteText("rwc.ovl", "\"A\",\"w\",\"n\",12\r\n");
  EXPECT_FALSE(ReadHandoff(bench.File("rwc.ovl"), error));
  bench.WriteText("rwc.ovl", "\"A\",\"w\",\"n\",40000,\"B\",3\r\n");
  EXPECT_FALSE(ReadHandoff(bench.File("rwc.ovl"), error));
}

TEST(Handoff, IsReplacedWholeKeepingItsPermissions) {
  testing::TestBench bench;
  bench.WriteText("rwc.ovl", "old");
  ASSERT_EQ(::chmod(bench.File("rwc.ovl").c_str(), 0640), 0);
  HandoffState state;
  state.HandoffText1 = "A";
  state.ModuleCode = "e";
  state.UpdatedFlag = "y";
  state.RecordNumber = 1;
  ASSERT_TRUE(WriteHandoff(bench.File("rwc.ovl"), state));
  EXPECT_EQ(bench.ReadText("rwc.ovl"), "\"A\",\"e\",\"y\",1,\"\",0\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(bench.File("rwc.ovl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Nothing but the file itself is left in the directory.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(bench.dir())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(DisplayConfig, DefaultsAndFirstCharacters) {
  testing::TestBench bench;
  auto missing = ReadDisplayConfig(bench.File("rwc.cnf"));
  EXPECT_EQ(missing.ColorSet, '3');
  EXPECT_EQ(missing.SoundSwitch, '1');
  struct Case {
    std::string content;
    char color_set, sound;
  } cases[] = {
      {"\"a\",\"b\",\"c\",\"2\",\"0\"\r\n", '2', '0'},
      {"\"a\",\"b\",\"c\",\"12\",\"1\"\r\n", '1', '1'},
      {"\"a\",\"b\",\"c\",\"4\",\"1\"\r\n", '4', '1'},
      {"\"a\",\"b\",\"2\"\r\n", '3', '1'},  // only three items: all defaults
      {"\"a\",\"b\",\"c\",\"\",\"\"\r\n", ' ', ' '},
  };
  for (const auto& c : cases) {
    bench.WriteText("rwc.cnf", c.content);
    auto config = ReadDisplayConfig(bench.File("rwc.cnf"));
    EXPECT_EQ(config.ColorSet, c.color_set) << c.content;
    EXPECT_EQ(config.SoundSwitch, c.sound) << c.content;
  }
}

TEST(ColorRoles, TheThreeColumnsWhole) {
  // Role: set 1, set 2, monochrome.
  constexpr std::array<std::array<int, 3>, kColorRoleCount> kTable = {{
      {0, 0, 0},    {1, 1, 0},    {3, 3, 0},   {11, 11, 0}, {9, 9, 0}, {7, 7, 0},
      {12, 1, 0},   {4, 1, 0},    {15, 15, 0}, {14, 14, 0}, {2, 0, 0}, {23, 23, 16},
      {20, 17, 16}, {16, 16, 16}, {1, 4, 7},   {3, 6, 7},   {7, 7, 7}, {0, 0, 7},
      {4, 1, 7},    {6, 6, 7},    {2, 2, 7},   {5, 5, 7},
  }};
  const ColorRoles columns[] = {FillColorRoles('1'), FillColorRoles('2'), FillColorRoles('4')};
  for (size_t role = 0; role < kTable.size(); ++role) {
    for (size_t set = 0; set < 3; ++set) {
      EXPECT_EQ(columns[set][role], kTable[role][set]) << "role " << role << ", column " << set;
    }
  }
  EXPECT_EQ(FillColorRoles('3'), columns[2]);
  EXPECT_EQ(FillColorRoles(' '), columns[2]);
}

TEST(ParseInteger, TheSixteenBitRangeAndNoMore) {
  struct Case {
    std::string text;
    std::optional<int16_t> value;
  } cases[] = {
      {"32767", 32767},
      {"-32768", -32768},
      {"+12", 12},
      {" 7 ", 7},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"99999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << "\"" << c.text << "\"";
}

}  // namespace
}  // namespace rwc::frame
