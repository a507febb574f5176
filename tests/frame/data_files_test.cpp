// rwc.ovl and rwc.cnf: reading rules, the exact hand-off line, defaults and the colour tables.
#include "frame/data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>

#include "platform/file_io.h"
#include "tests/frame/strange_files.h"
#include "tests/support/bench.h"

namespace rwc::frame {
namespace {

// Commas and line ends part the items, quotes keep a comma inside one, and a 0x1a ends the
// reading, so "7\x1a,8" gives just "7". An empty line adds nothing, but after a comma one more
// item is due: "a,\r\nb" has an empty item between a and b.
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
  // Strings stand in quotes and numbers bare, with no line end: 3 + 3 + 3 + 2 + 3 + 1 characters
  // and five commas make 20.
  EXPECT_EQ(HandoffLine(*state).size(), 20u);
  state->HandoffNumber6 = -2;
  EXPECT_EQ(HandoffLine(*state), "\"A\",\"w\",\"y\",12,\"B\",-2");
}

TEST(Handoff, MissingOrBrokenFilesAreReported) {
  testing::TestBench bench;
  std::string error;
  EXPECT_FALSE(ReadHandoff(bench.File("rwc.ovl"), error));
  EXPECT_NE(error.find("not found"), std::string::npos);
  // Four items where six are needed. The next content has six, but its record number, 40000, is
  // above 32767, the top of the 16-bit range.
  bench.WriteText("rwc.ovl", "\"A\",\"w\",\"n\",12\r\n");
  EXPECT_FALSE(ReadHandoff(bench.File("rwc.ovl"), error));
  bench.WriteText("rwc.ovl", "\"A\",\"w\",\"n\",40000,\"B\",3\r\n");
  EXPECT_FALSE(ReadHandoff(bench.File("rwc.ovl"), error));
}

TEST(Handoff, IsReplacedWholeKeepingItsPermissions) {
  testing::TestBench bench;
  bench.WriteText("rwc.ovl", "old");
  // The rewrite puts a new file in the place of this one, so the mode does not stay by itself: it
  // has to be carried over from the old file to the new.
  ASSERT_EQ(::chmod(bench.File("rwc.ovl").c_str(), 0640), 0);
  HandoffState state;
  state.HandoffText1 = "A";
  state.ModuleCode = "e";
  state.UpdatedFlag = "y";
  state.RecordNumber = 1;
  ASSERT_EQ(WriteHandoff(bench.File("rwc.ovl"), state), WriteResult::kWritten);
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
    // The fourth and fifth items carry the two settings, and the first character of each counts,
    // so "12" is read as '1'. An item that is there but empty gives a blank and not the default.
    // With three items both settings fall back, even though the third is "2".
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
  // kTable goes by role, while FillColorRoles gives one set across the roles, so the two indexes
  // are swapped: columns[0][6] must be 12, the first number of row 6.
  for (size_t role = 0; role < kTable.size(); ++role) {
    for (size_t set = 0; set < 3; ++set) {
      EXPECT_EQ(columns[set][role], kTable[role][set]) << "role " << role << ", column " << set;
    }
  }
  // '3', '4' and a blank share the monochrome column, so an empty colour item in rwc.cnf, which is
  // read as a blank, ends up there too.
  EXPECT_EQ(FillColorRoles('3'), columns[2]);
  EXPECT_EQ(FillColorRoles(' '), columns[2]);
}

// Both ends of the range are tried from either side: 32767 and -32768 are values, and one step
// beyond gives no value rather than a wrapped or clipped one. Blanks around the number and a plus
// sign are accepted; a lone sign or a trailing letter is not.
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

// directory_iterator gives the names in no set order, so they are sorted to be compared with a
// fixed list. Names that start with a dot are included, so a hidden temporary file shows up.
std::vector<std::string> Entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class StrangeSmallFile : public ::testing::TestWithParam<testing::Strange> {};

// Opening a FIFO that nobody writes to would normally wait, and reading /dev/zero to its end would
// not finish, so both readers have to judge the file before they read it whole. The hand-off
// reports a message; the config falls back to its defaults without one.
TEST_P(StrangeSmallFile, StopsTheHandoffWithAMessageAndGivesTheConfigDefaults) {
  testing::TestBench bench;
  ASSERT_TRUE(testing::MakeStrange(bench.File("rwc.ovl"), GetParam()));
  ASSERT_TRUE(testing::MakeStrange(bench.File("rwc.cnf"), GetParam()));
  std::string error;
  EXPECT_FALSE(ReadHandoff(bench.File("rwc.ovl"), error));
  // The FIFO and the device are refused for their kind. The sparse file and the one just too long
  // are regular files and are refused for their size.
  const bool regular =
      GetParam() != testing::Strange::kFifo && GetParam() != testing::Strange::kDevZero;
  EXPECT_EQ(error, regular ? "File too large: rwc.ovl" : "Not a regular file: rwc.ovl");
  const DisplayConfig config = ReadDisplayConfig(bench.File("rwc.cnf"));
  EXPECT_EQ(config.ColorSet, '3');
  EXPECT_EQ(config.SoundSwitch, '1');
  EXPECT_EQ(config.items, (DisplayConfig{}.items));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StrangeSmallFile,
                         ::testing::Values(testing::Strange::kFifo, testing::Strange::kDevZero,
                                           testing::Strange::kHugeSparse,
                                           testing::Strange::kJustTooLong),
                         [](const auto& kind) { return testing::StrangeName(kind.param); });

TEST(SmallFile, ALinkToARegularFileAndAFileAtTheLimitAreRead) {
  testing::TestBench bench;
  std::string line = "\"a\",\"b\",\"c\",\"2\",\"0\"\r\n";
  // Blanks fill the file to exactly the limit, so the largest accepted size is the one tested, and
  // they do not disturb the five items before them.
  line.resize(kSmallFileLimit, ' ');
  bench.WriteText("shared.cnf", line);
  std::filesystem::create_symlink("shared.cnf", bench.File("rwc.cnf"));
  EXPECT_EQ(ReadDisplayConfig(bench.File("rwc.cnf")).ColorSet, '2');
  bench.WriteText("rwc.ovl", "\"A\",\"w\",\"n\",1,\"B\",3\r\n");
  std::string error;
  ASSERT_TRUE(ReadHandoff(bench.File("rwc.ovl"), error)) << error;
  ASSERT_EQ(::chmod(bench.File("rwc.ovl").c_str(), 0), 0);
  // Root may read a file whatever its mode bits say, so the refusal can be checked just for other
  // users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(ReadHandoff(bench.File("rwc.ovl"), error));
    EXPECT_EQ(error, "Cannot read rwc.ovl: Permission denied");
  }
}

TEST(ReplaceFile, AFailedFlushSaysWhatTheFileHolds) {
  struct Case {
    std::string what;
    // The new file is flushed, renamed over the old one, and then the folder is flushed. With 0
    // the first flush fails and the old line stands. With 1 the rename is already done, so the new
    // line stands although the result is kDiskError. With -1 no failure is injected.
    int fail_after;  // flushes that succeed first: the new file's, then its folder's
    int interruptions;
    WriteResult result;
    bool replaced;
  } cases[] = {
      {"the new file's flush fails", 0, 0, WriteResult::kNotWritten, false},
      {"the folder's flush fails after the rename", 1, 0, WriteResult::kDiskError, true},
      {"both flushes are interrupted once", -1, 2, WriteResult::kWritten, true},
  };
  for (const auto& c : cases) {
    testing::TestBench bench;
    const std::string old_line = "\"A\",\"w\",\"n\",1,\"B\",3\r\n";
    bench.WriteText("rwc.ovl", old_line);
    HandoffState state;
    state.ModuleCode = "w";
    state.UpdatedFlag = "y";
    state.RecordNumber = 1;
    if (c.fail_after >= 0) platform::io::InjectFlushFailures(1, EIO, c.fail_after);
    platform::io::InjectFlushInterruptions(c.interruptions);
    EXPECT_EQ(WriteHandoff(bench.File("rwc.ovl"), state), c.result) << c.what;
    // Clears what was injected, so that an unused failure cannot hit the next case or a later
    // test. The check above is an EXPECT, which does not return from the test and so lets this
    // run.
    platform::io::InjectFlushFailures(0, 0);
    platform::io::InjectFlushInterruptions(0);
    EXPECT_EQ(bench.ReadText("rwc.ovl"), c.replaced ? HandoffLine(state) + "\r\n" : old_line)
        << c.what;
    EXPECT_EQ(Entries(bench.dir()), std::vector<std::string>{"rwc.ovl"}) << c.what;
  }
}

TEST(ReplaceFile, ASymlinkedConfigIsWrittenAtItsTarget) {
  testing::TestBench bench;
  std::filesystem::create_directories(bench.File("club"));
  std::filesystem::create_directories(bench.File("data"));
  bench.WriteText("club/Shared.cnf", "old");
  ASSERT_EQ(::chmod(bench.File("club/Shared.cnf").c_str(), 0640), 0);
  // The relative target counts from the link's own folder, data, and not from the working
  // directory, so it leads to club/Shared.cnf.
  std::filesystem::create_symlink("../club/Shared.cnf", bench.File("data/rwc.cnf"));
  EXPECT_EQ(ReplaceFile(bench.File("data/rwc.cnf"), "new", Link::kWriteThrough),
            WriteResult::kWritten);
  EXPECT_TRUE(std::filesystem::is_symlink(bench.File("data/rwc.cnf")));
  EXPECT_EQ(bench.ReadText("club/Shared.cnf"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(bench.File("club/Shared.cnf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(bench.File("club")), std::vector<std::string>{"Shared.cnf"});
  EXPECT_EQ(Entries(bench.File("data")), std::vector<std::string>{"rwc.cnf"});
}

TEST(ReplaceFile, WritesThroughNoLinkToNothingOrToADevice) {
  testing::TestBench bench;
  const struct {
    std::string what;
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"a link to a missing file",
       [&](const auto& p) { std::filesystem::create_symlink(bench.File("gone.cnf"), p); }},
      {"a link to a device",
       [](const auto& p) { std::filesystem::create_symlink("/dev/null", p); }},
      {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const auto& c : cases) {
    const auto path = bench.File("rwc.cnf");
    // remove takes away a link and not what it points to, so /dev/null stays. On the first pass
    // there is nothing to remove, and it just returns false.
    std::filesystem::remove(path);
    c.make(path);
    EXPECT_EQ(ReplaceFile(path, "new", Link::kWriteThrough), WriteResult::kNotWritten) << c.what;
    // gone.cnf must not appear here: the write may not create the missing target of the link, nor
    // leave a temporary file beside it.
    EXPECT_EQ(Entries(bench.dir()), std::vector<std::string>{"rwc.cnf"}) << c.what;
  }
}

TEST(RemoveLeftovers, TakesOnlyOurOldTemporaryFiles) {
  testing::TestBench bench;
  const std::time_t now = std::time(nullptr);
  const auto age = [&](const std::string& name, std::time_t seconds) {
    const utimbuf times{now - seconds, now - seconds};
    ASSERT_EQ(::utime(bench.File(name).c_str(), &times), 0) << name;
  };
  // Only the first two are temporary files of a rewrite; the others are a user's own, or look
  // like what earlier versions named theirs.
  for (const std::string name :
       {".rwc.ovl.tmp-Ab3xYz", ".RWC.CNF.tmp-q9Z0aa", ".rwc.cnf.tmp-recent", ".rwc.cnf.backup",
        ".RWC.OVL.stuvwx", ".rwc.ovl.Ab3xYz", ".rwc.ovl.TMP-Ab3xYz", ".Rwc.Ovl.tmp-Ab3xYz",
        ".rwc.db2.tmp-Ab3xYz", ".rwc.ovl.tmp-Ab3xY", ".rwc.ovl.tmp-Ab-xYz", "rwc.ovl"}) {
    // A name qualifies as a dot, rwc.ovl or rwc.cnf wholly in small or in capital letters, then
    // ".tmp-" in small letters and six letters or digits. Age decides next: 3600 seconds is old
    // enough to go, 5 is not.
    bench.WriteText(name, "x");
    age(name, name == ".rwc.cnf.tmp-recent" ? 5 : 3600);
  }
  std::filesystem::create_directory(bench.File(".rwc.ovl.tmp-dir123"));
  std::filesystem::create_symlink("rwc.ovl", bench.File(".rwc.cnf.tmp-link12"));
  RemoveLeftovers(bench.dir(), now - kLeftoverAge);
  EXPECT_EQ(
      Entries(bench.dir()),
      (std::vector<std::string>{".RWC.OVL.stuvwx", ".Rwc.Ovl.tmp-Ab3xYz", ".rwc.cnf.backup",
                                ".rwc.cnf.tmp-link12", ".rwc.cnf.tmp-recent", ".rwc.db2.tmp-Ab3xYz",
                                ".rwc.ovl.Ab3xYz", ".rwc.ovl.TMP-Ab3xYz", ".rwc.ovl.tmp-Ab-xYz",
                                ".rwc.ovl.tmp-Ab3xY", ".rwc.ovl.tmp-dir123", "rwc.ovl"}));
}

// A link in a shared folder that someone else planted, or that leads to someone else's file, is
// not written through: rwc.cnf becomes a file of its own. Changing owners needs root, as the
// test command runs.
TEST(ReplaceFile, ALinkOfAnotherUserGetsAFileOfItsOwn) {
  ASSERT_EQ(::geteuid(), 0u) << "this test gives files to another user, which needs root";
  constexpr uid_t kOther = 4242;
  for (const bool link_is_theirs : {true, false}) {
    testing::TestBench bench;
    bench.WriteText("elsewhere.cnf", "theirs");
    std::filesystem::create_symlink(bench.File("elsewhere.cnf"), bench.File("rwc.cnf"));
    if (link_is_theirs) {
      // lchown changes the link itself where chown follows it, so one pass gives away just the
      // link and the other just the file behind it.
      ASSERT_EQ(::lchown(bench.File("rwc.cnf").c_str(), kOther, kOther), 0);
    } else {
      ASSERT_EQ(::chown(bench.File("elsewhere.cnf").c_str(), kOther, kOther), 0);
    }
    // Starts at the opposite of the expected value, so the check fails if ReplaceFile leaves it
    // alone. The last part of the test starts from true for the same reason.
    bool own_file = false;
    EXPECT_EQ(ReplaceFile(bench.File("rwc.cnf"), "new", Link::kWriteThrough, &own_file),
              WriteResult::kWritten);
    EXPECT_TRUE(own_file);
    EXPECT_FALSE(std::filesystem::is_symlink(bench.File("rwc.cnf")));
    EXPECT_EQ(bench.ReadText("rwc.cnf"), "new");
    EXPECT_EQ(bench.ReadText("elsewhere.cnf"), "theirs");
  }
  // The user's own link to their own file is written through, and says nothing.
  testing::TestBench bench;
  bench.WriteText("mine.cnf", "old");
  std::filesystem::create_symlink(bench.File("mine.cnf"), bench.File("rwc.cnf"));
  bool own_file = true;
  EXPECT_EQ(ReplaceFile(bench.File("rwc.cnf"), "new", Link::kWriteThrough, &own_file),
            WriteResult::kWritten);
  EXPECT_FALSE(own_file);
  EXPECT_EQ(bench.ReadText("mine.cnf"), "new");
}

}  // namespace
}  // namespace rwc::frame
