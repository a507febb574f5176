// The gear list rwc.gea: names kept exactly, lines it cannot read kept too, one writer at a time,
// and a crash or a failing disk leaving the old list or the new one.
#include "frame/gear.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/file_io.h"

namespace rwc::testing {
namespace {

namespace gear = frame::gear;
namespace fs = std::filesystem;

// Exercises the gear list through its read, change, current-item and file-text calls, mostly on
// real files in a scratch folder that the fixture makes and removes. A change goes through
// gear::Change, which hands the present list to a callback and writes back what the callback
// leaves there; the checks then read the file again as a list or as raw text. Injected flush
// failures, killed child processes and two competing writers test the same path under trouble. The
// fixture must put rwc.db2 in place first, since a change without it writes nothing.
class GearFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test programs running at the same moment out of each
    // other's folders. A folder left under the same name by an earlier run is removed first, so a
    // test never starts with an old list.
    dir_ = fs::temp_directory_path() /
           ("rwc_gear_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(db2()) << std::string(774, ' ');
  }
  void TearDown() override {
    // The injected failures belong to the process, not the fixture, so they are cleared here even
    // when an ASSERT leaves a test early. Otherwise a pending one could hit the next test's flush.
    platform::io::InjectFlushFailures(0, 0);
    fs::remove_all(dir_);
  }
  fs::path path() const { return dir_ / "rwc.gea"; }
  fs::path db2() const { return dir_ / "rwc.db2"; }
  std::string Text() const {
    std::ifstream in(path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Appends one item by a whole read, change and write cycle, so items added earlier must survive
  // it. The error text is copied out whatever the result, replacing what the caller's string held.
  gear::ChangeResult Add(const gear::Gear& g, std::string* error_out = nullptr) {
    std::string error;
    const auto result = gear::Change(
        path(), db2(),
        [&](gear::List& list) {
          list.gear.push_back(g);
          return true;
        },
        error);
    if (error_out) *error_out = error;
    return result;
  }
  fs::path dir_;
};

gear::Gear Shoes(int record, std::string name, double start = 0) {
  gear::Gear g;
  g.record = record;
  g.name = std::move(name);
  g.start_distance = start;
  return g;
}

TEST_F(GearFile, NamesAndFiguresReadBackExactly) {
  // These are the names a comma-separated line can spoil: separators, quotes, a lone quote, a lone
  // comma, outer blanks and letters beyond ASCII.
  const std::string names[] = {"Pegasus 39", "Trail, left & right", "The \"fast\" ones", "\"",
                               ",",          "Müller's ñ Señal",    "  blanks kept  ",   "a;b<c"};
  // One change per name means the list is read and rewritten each time: the first name goes
  // through seven further rewrites before it is checked, so an escaping error that grows with each
  // pass would show.
  for (const auto& name : names) {
    gear::Gear g = Shoes(3, name, 12.5);
    g.kind = gear::Kind::kBike;
    g.unit = 'k';
    g.retire_distance = 800;
    g.retired = true;
    g.former_names = {"old, \"one\"", "older"};
    ASSERT_EQ(Add(g), gear::ChangeResult::kWritten) << name;
  }
  const gear::List list = gear::Read(path());
  ASSERT_EQ(list.gear.size(), std::size(names));
  EXPECT_TRUE(list.unreadable.empty());
  for (size_t i = 0; i < std::size(names); ++i) {
    const auto& g = list.gear[i];
    EXPECT_EQ(g.name, names[i]);
    EXPECT_EQ(g.record, 3);
    EXPECT_EQ(g.kind, gear::Kind::kBike);
    EXPECT_EQ(g.unit, 'k');
    EXPECT_EQ(g.start_distance, 12.5);
    EXPECT_EQ(g.retire_distance, 800);
    EXPECT_TRUE(g.retired);
    EXPECT_FALSE(g.current);
    EXPECT_EQ(g.former_names, (std::vector<std::string>{"old, \"one\"", "older"}));
    EXPECT_TRUE(g.Answers("older"));
    EXPECT_TRUE(g.Answers(names[i]));
    // An empty name must match no gear.
    EXPECT_FALSE(g.Answers(""));
  }
  EXPECT_EQ(Text().substr(0, gear::Header().size() + 2), std::string(gear::Header()) + "\r\n");
  // The leading line end ties the match to the start of a line. Unit 'k' is written as km, the
  // comma forces quotes round the name, and y,n are retired and current.
  EXPECT_NE(Text().find("\r\n3,\"Trail, left & right\",bike,km,12.5,800,y,n,"), std::string::npos);
}

TEST_F(GearFile, LinesItCannotReadAreKeptThroughAChange) {
  // The quote is opened and never closed, so the line has no readable name. The other bad line
  // below fails on its record number, x, which leaves one readable item and two kept lines.
  const std::string damaged = "2,\"cut sho";
  std::ofstream(path(), std::ios::binary) << gear::Header() << "\r\n1,Pegasus,shoes,mi,0,,n,y,\r\n"
                                          << damaged << "\r\n"
                                          << "x,Bad record,shoes,mi,0,,n,n,\r\n";
  gear::List before = gear::Read(path());
  EXPECT_EQ(before.gear.size(), 1u);
  EXPECT_EQ(before.unreadable.size(), 2u);
  ASSERT_EQ(Add(Shoes(1, "Ghost")), gear::ChangeResult::kWritten);
  const gear::List after = gear::Read(path());
  ASSERT_EQ(after.gear.size(), 2u);
  // Compares the kept lines themselves, not just their number, so their text and order must both
  // come through the rewrite.
  EXPECT_EQ(after.unreadable, before.unreadable);
}

TEST_F(GearFile, OneCurrentPerParticipant) {
  gear::List list;
  list.gear = {Shoes(1, "A"), Shoes(2, "B"), Shoes(1, "C")};
  list.gear[1].current = true;
  // The last argument is an index into the whole list, not a count among the participant's own
  // gear: 0 is A and 2 is C, with B of participant 2 between them.
  gear::MakeCurrent(list, 1, 0);
  EXPECT_EQ(gear::CurrentOf(list, 1), &list.gear[0]);
  gear::MakeCurrent(list, 1, 2);
  EXPECT_EQ(gear::CurrentOf(list, 1), &list.gear[2]);
  EXPECT_FALSE(list.gear[0].current);
  EXPECT_EQ(gear::CurrentOf(list, 2), &list.gear[1]);  // another participant's is left alone
  // No index means that participant 1 ends with no current gear, and CurrentOf then gives null.
  gear::MakeCurrent(list, 1, std::nullopt);
  EXPECT_EQ(gear::CurrentOf(list, 1), nullptr);
  EXPECT_TRUE(list.gear[1].current);
}

TEST_F(GearFile, AFailingDiskLeavesTheOldListOrSaysTheNewOneMayNotLast) {
  ASSERT_EQ(Add(Shoes(1, "Old")), gear::ChangeResult::kWritten);
  const std::string old_text = Text();
  // The new file's flush fails: it is not renamed, the old list stays.
  platform::io::InjectFlushFailures(1, EIO);
  std::string error;
  EXPECT_EQ(Add(Shoes(1, "New"), &error), gear::ChangeResult::kNotWritten);
  EXPECT_NE(error.find("rwc.gea cannot be written"), std::string::npos) << error;
  EXPECT_EQ(Text(), old_text);
  // The folder's flush after the rename fails: the new list is in place, and said to be.
  platform::io::InjectFlushFailures(1, EIO, 1);
  // kDiskError differs from kNotWritten in that the change is already visible. A caller that took
  // it for a plain failure and tried again would add the item twice.
  EXPECT_EQ(Add(Shoes(1, "New"), &error), gear::ChangeResult::kDiskError);
  platform::io::InjectFlushFailures(0, 0);
  const auto list = gear::Read(path());
  // Old and the second New make two; a trace of the first, failed attempt would make three.
  ASSERT_EQ(list.gear.size(), 2u);
  EXPECT_EQ(list.gear[1].name, "New");
}

TEST_F(GearFile, AWriterKilledAtAnyMomentLeavesOneWholeList) {
  gear::List a, b;
  for (int i = 0; i < 200; ++i) a.gear.push_back(Shoes(1, "A" + std::to_string(i)));
  // The lists differ in length and in their names, so a cut or mixed file can equal neither text.
  for (int i = 0; i < 300; ++i) b.gear.push_back(Shoes(1, "B, \"" + std::to_string(i) + "\""));
  const std::string text_a = gear::FileText(a), text_b = gear::FileText(b);
  // The file starts as a whole list because the first kill may come before the child has finished
  // any change.
  std::ofstream(path(), std::ios::binary) << text_a;
  for (int round = 0; round < 5; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run on into the parent's checks or the
      // fixture's clean-up; the kill is what ends it.
      for (bool to_b = true;; to_b = !to_b) {
        std::string error;
        gear::Change(
            path(), db2(),
            [&](gear::List& list) {
              list = to_b ? b : a;
              return true;
            },
            error);
      }
    }
    // The waits are 20, 27, 34, 41 and 48 ms, so that the kills fall at different points of the
    // write cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string text = Text();
    EXPECT_TRUE(text == text_a || text == text_b) << "round " << round;
  }
  // The next change clears what a killed writer left beside the list.
  ASSERT_EQ(Add(Shoes(2, "After")), gear::ChangeResult::kWritten);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "rwc.gea" || name == "rwc.db2") << name;
  }
}

TEST_F(GearFile, WritersAtTheSameTimeLoseNothing) {
  constexpr int kEach = 40;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      for (int i = 0; i < kEach; ++i) {
        // _exit ends the child without returning to the test framework. A return would run
        // TearDown in the child and delete the folder while the other writer is still using it.
        if (Add(Shoes(c + 1, std::to_string(i))) != gear::ChangeResult::kWritten) ::_exit(1);
      }
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto list = gear::Read(path());
  // Both writers begin with no list at all and add 40 items each, so 80 must remain. If one wrote
  // back a list read before the other's change, the total would fall short.
  EXPECT_EQ(list.gear.size(), 2u * kEach);
}

TEST_F(GearFile, WithoutRwcDb2NothingIsWritten) {
  fs::remove(db2());
  std::string error;
  EXPECT_EQ(Add(Shoes(1, "A"), &error), gear::ChangeResult::kNotWritten);
  EXPECT_NE(error.find("rwc.db2"), std::string::npos) << error;
  // The refusal must come before the list is created, so not even an empty file may appear.
  EXPECT_FALSE(fs::exists(path()));
}

}  // namespace
}  // namespace rwc::testing
